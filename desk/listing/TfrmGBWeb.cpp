/*
 * Lists the stored description templates in a combo box and loads the chosen one's HTML into the
 * given DescriptionEditor. The manage button runs the template manager modally and then rebuilds
 * the list, keeping the earlier choice by its text.
 */
#include "TfrmGBWeb.h"

#include "app/AppContext.h"
#include "items/DescriptionTemplates.h"
#include "listing/DescriptionEditor.h"
#include "listing/TfrmTemplateManage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TfrmGBWeb::TfrmGBWeb(AppContext &ctx, Prompter &prompter, DescriptionEditor &editor, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_editor(editor) {
    setObjectName(QStringLiteral("TfrmGBWeb"));
    setWindowTitle(QStringLiteral("背景摸板"));
    m_templates = new QComboBox(this);
    m_templates->setObjectName(QStringLiteral("TemplateBox"));
    m_templates->setMinimumContentsLength(24);
    auto *load = new QPushButton(QStringLiteral("装载"), this);
    load->setObjectName(QStringLiteral("load"));
    connect(load, &QPushButton::clicked, this, &TfrmGBWeb::load);
    auto *manage = new QPushButton(QStringLiteral("增加自定义模板"), this);
    manage->setObjectName(QStringLiteral("manage"));
    manage->setFlat(true);
    manage->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    connect(manage, &QPushButton::clicked, this, &TfrmGBWeb::manage);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("选择模板"), m_templates);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(manage);
    buttons->addStretch();
    buttons->addWidget(load);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    refill();
}

void TfrmGBWeb::refill() {
    const QString current = m_templates->currentText();
    m_templates->clear();
    for (const DescriptionTemplate &t : DescriptionTemplates(m_ctx.dm().database()).list()) {
        m_templates->addItem(t.entry());
    }
    // An entry no longer listed makes findText return -1, and std::max turns that into the first
    // entry.
    m_templates->setCurrentIndex(std::max(0, m_templates->findText(current)));
}

void TfrmGBWeb::load() {
    // The id is read back from the entry text. A negative id or a failed read loads nothing and
    // shows no message.
    const qint64 id = DescriptionTemplates::idOfEntry(m_templates->currentText());
    QString html;
    if (id < 0 || !DescriptionTemplates(m_ctx.dm().database()).read(id, nullptr, &html)) {
        return;
    }
    m_editor.loadTemplate(html);
}

void TfrmGBWeb::manage() {
    // exec blocks until the manager closes, so refill sees the templates it added or changed.
    TfrmTemplateManage manager(m_ctx, m_prompter, this);
    manager.exec();
    refill();
}
