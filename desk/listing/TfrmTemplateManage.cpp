/*
 * A dialog listing description templates beside an HTML preview. Each list entry is the template's
 * entry() text, and idOfEntry reads the id back out of that text. Add and change open
 * TfrmDefineGBWeb, with -1 or the selected id, and refill the list once it closes. Delete
 * confirms, removes the template and refills the list.
 */
#include "TfrmTemplateManage.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "items/DescriptionTemplates.h"
#include "listing/TfrmDefineGBWeb.h"
#include "main/HtmlView.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TfrmTemplateManage::TfrmTemplateManage(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter) {
    setObjectName(QStringLiteral("TfrmTemplateManage"));
    setWindowTitle(QStringLiteral("描述模板管理"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("TemplateList"));
    m_preview = new HtmlView(this);
    m_preview->setObjectName(QStringLiteral("WebBrowser1"));
    // A click on an entry shows its preview.
    connect(m_list, &QListWidget::itemClicked, this, &TfrmTemplateManage::preview);

    auto *split = new QSplitter(this);
    split->addWidget(m_list);
    split->addWidget(m_preview);
    // The preview takes three times the list's share of extra width.
    split->setStretchFactor(1, 3);

    auto *buttons = new QHBoxLayout;
    // Creates, connects and places each action button in one step, so the order of these calls is
    // the order on screen.
    const auto button = [&](const char *name, const QString &text, void (TfrmTemplateManage::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button("add", QStringLiteral("增加"), &TfrmTemplateManage::addTemplate);
    button("change", QStringLiteral("修改"), &TfrmTemplateManage::changeTemplate);
    button("remove", QStringLiteral("删除"), &TfrmTemplateManage::deleteTemplate);
    buttons->addStretch();
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    // 关闭 accepts rather than rejects.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(900, 600);
    refill();
}

// Cleared before reading. On a database error the seller is told, and whatever list came back is
// still shown.
void TfrmTemplateManage::refill() {
    m_list->clear();
    QString error;
    const QList<DescriptionTemplate> templates = DescriptionTemplates(m_ctx.dm().database()).list(&error);
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
    }
    for (const DescriptionTemplate &t : templates) {
        m_list->addItem(t.entry());
    }
}

qint64 TfrmTemplateManage::selectedId() const {
    const QListWidgetItem *item = m_list->currentItem();
    // The entry must be both current and selected. An entry that is current but deselected counts
    // as no selection and gives -1.
    return item && item->isSelected() ? DescriptionTemplates::idOfEntry(item->text()) : -1;
}

void TfrmTemplateManage::preview() {
    QString html;
    // With nothing selected the id is -1. Nothing is shown when read fails, and the previous page
    // then stays in view.
    if (DescriptionTemplates(m_ctx.dm().database()).read(selectedId(), nullptr, &html)) {
        m_preview->showPage(html, m_ctx.dm().home().file(QStringLiteral("temp0012.htm")));
    }
}

void TfrmTemplateManage::addTemplate() {
    // -1 opens the definer for a new template.
    TfrmDefineGBWeb define(m_ctx.dm().database(), m_prompter, -1, this);
    define.exec();
    refill();
}

void TfrmTemplateManage::changeTemplate() {
    const qint64 id = selectedId();
    if (id < 0) {
        return;
    }
    TfrmDefineGBWeb define(m_ctx.dm().database(), m_prompter, id, this);
    define.exec();
    // Refilled however the definer closed, so the list also reflects a change stored before a
    // cancel.
    refill();
}

void TfrmTemplateManage::deleteTemplate() {
    const qint64 id = selectedId();
    if (id < 0 || !m_prompter.confirm(QStringLiteral("你确认要删除选定的模板?"))) {
        return;
    }
    QString error;
    if (!DescriptionTemplates(m_ctx.dm().database()).remove(id, &error)) {
        m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
    }
    refill();
}
