/*
 * Lists the message templates in a grid of local number, name and subject, with an editor below
 * for the name, subject and body. Clicking a row or 编辑 loads that template and stores its local
 * number in m_localNo. 新建 and 取消 clear the editor and set m_localNo back to -1, so the next save
 * creates a template instead of overwriting one. save and deleteCurrent reload the grid after
 * calling the store. The toolbar's 退出 accepts the dialog.
 */
#include "TfrmMessagesTemplate.h"

#include "aftersale/LinkLabel.h"
#include "app/AppContext.h"
#include "app/Prompter.h"
#include "import/Placeholders.h"
#include "messages/MessageTemplates.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Character limits for the name's line edit, the subject box and the body editor.
constexpr int MaxName = 200;
constexpr int MaxSubject = 200;
constexpr int MaxBody = 2000;

// Creates a push button with the given object name under parent.
QPushButton *button(const QString &text, const char *name, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

TfrmMessagesTemplate::TfrmMessagesTemplate(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter) {
    setObjectName(QStringLiteral("TfrmMessagesTemplate"));
    setWindowTitle(QStringLiteral("自定义消息模板"));

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    connect(tools->addAction(QStringLiteral("新建")), &QAction::triggered, this, &TfrmMessagesTemplate::newTemplate);
    connect(tools->addAction(QStringLiteral("编辑")), &QAction::triggered, this, &TfrmMessagesTemplate::editCurrent);
    connect(tools->addAction(QStringLiteral("删除")), &QAction::triggered, this, &TfrmMessagesTemplate::deleteCurrent);
    connect(tools->addAction(QStringLiteral("退出")), &QAction::triggered, this, &QDialog::accept);

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("RzDBGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("模板名称"), QStringLiteral("模板主题")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 50);
    m_grid->setColumnWidth(1, 180);
    // cellClicked carries a row and a column, but editCurrent takes none and reads currentRow,
    // which the click has already moved to the clicked row.
    connect(m_grid, &QTableWidget::cellClicked, this, &TfrmMessagesTemplate::editCurrent);

    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("tempname"));
    m_name->setEditable(true);
    // The fixed names are only suggestions; the box is editable, so any name of up to MaxName
    // characters can be typed.
    for (const MessageTemplates::FixedName &fixed : MessageTemplates::fixedNames()) {
        m_name->addItem(fixed.name);
    }
    m_name->lineEdit()->setMaxLength(MaxName);
    // Nothing is preselected, so a new template does not start with the first fixed name.
    m_name->setCurrentIndex(-1);
    m_subject = new QLineEdit(this);
    m_subject->setObjectName(QStringLiteral("tempsubject"));
    m_subject->setMaxLength(MaxSubject);
    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("tempbody"));
    // setPlainText inside the handler fires textChanged again, but the second pass finds MaxBody
    // characters and stops. For example, pasting 2500 characters into an empty editor keeps the
    // first 2000 and leaves the cursor at the end.
    connect(m_body, &QPlainTextEdit::textChanged, this, [this] {
        // The editor holds at most as much as the column is meant for.
        if (m_body->toPlainText().size() > MaxBody) {
            m_body->setPlainText(m_body->toPlainText().left(MaxBody));
            m_body->moveCursor(QTextCursor::End);
        }
    });

    QLabel *nameHelpLink = MakeLinkLabel(QStringLiteral("名称说明"), "NameHelp", this);
    connect(nameHelpLink, &QLabel::linkActivated, this, [this] { m_prompter.inform(nameHelp()); });
    QLabel *placeholderLink = MakeLinkLabel(QStringLiteral("插入参数"), "PlaceholderHelp", this);
    connect(placeholderLink, &QLabel::linkActivated, this, [this] { m_prompter.inform(placeholderHelp()); });

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(nameHelpLink);
    auto *bodyLabel = new QVBoxLayout;
    bodyLabel->addWidget(new QLabel(QStringLiteral("模板内容"), this));
    bodyLabel->addWidget(placeholderLink);
    bodyLabel->addStretch();
    auto *bodyRow = new QHBoxLayout;
    bodyRow->addLayout(bodyLabel);
    bodyRow->addWidget(m_body, 1);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("模板名称"), nameRow);
    form->addRow(QStringLiteral("消息主题"), m_subject);

    QPushButton *saveButton = button(QStringLiteral("保存"), "RzBitBtn1", this);
    QPushButton *cancelButton = button(QStringLiteral("取消"), "RzBitBtn2", this);
    connect(saveButton, &QPushButton::clicked, this, &TfrmMessagesTemplate::save);
    connect(cancelButton, &QPushButton::clicked, this, &TfrmMessagesTemplate::clearBoxes);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(tools);
    layout->addWidget(m_grid, 2);
    layout->addLayout(form);
    layout->addLayout(bodyRow, 3);
    layout->addLayout(buttons);
    resize(720, 620);
    reload();
}

// One line per fixed name, such as "名称：<name>,说明：<explanation>", joined with newlines.
QString TfrmMessagesTemplate::nameHelp() {
    QStringList lines;
    for (const MessageTemplates::FixedName &fixed : MessageTemplates::fixedNames()) {
        lines << QStringLiteral("名称：") + fixed.name + QStringLiteral(",说明：") + fixed.explanation;
    }
    return lines.join(u'\n');
}

QString TfrmMessagesTemplate::placeholderHelp() {
    // A header line, then one "text:meaning" line per placeholder.
    QStringList lines{QStringLiteral(" 参数名称和含义")};
    for (const Placeholder &p : PlaceholderVocabulary()) {
        lines << p.text + u':' + p.meaning;
    }
    return lines.join(u'\n');
}

void TfrmMessagesTemplate::reload() {
    QString error;
    const QList<MessageTemplates::Template> templates = MessageTemplates(m_ctx.dm().database()).all(&error);
    // The error is reported, but the grid is still rebuilt from whatever all returned, which may
    // be empty.
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取模板失败：%1").arg(error));
    }
    // Dropping every row also deletes their items before the grid is rebuilt.
    m_grid->setRowCount(0);
    for (const MessageTemplates::Template &t : templates) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        // Column 0 holds the local number; editCurrent and deleteCurrent parse it back with
        // toLongLong to find the template.
        m_grid->setItem(row, 0, new QTableWidgetItem(QString::number(t.localNo)));
        m_grid->setItem(row, 1, new QTableWidgetItem(t.name));
        m_grid->setItem(row, 2, new QTableWidgetItem(t.subject));
    }
}

void TfrmMessagesTemplate::clearBoxes() {
    // -1 tells save that the editor holds a new template.
    m_localNo = -1;
    m_name->setCurrentIndex(-1);
    m_name->setEditText(QString());
    m_subject->clear();
    m_body->clear();
}

void TfrmMessagesTemplate::newTemplate() {
    clearBoxes();
}

void TfrmMessagesTemplate::editCurrent() {
    const int row = m_grid->currentRow();
    if (row < 0) {
        return;
    }
    QString error;
    // A template that cannot be found leaves the editor and m_localNo unchanged, with a message
    // only when there is error text.
    const auto t = MessageTemplates(m_ctx.dm().database()).byId(m_grid->item(row, 0)->text().toLongLong(), &error);
    if (!t) {
        if (!error.isEmpty()) {
            m_prompter.inform(QStringLiteral("读取模板失败：%1").arg(error));
        }
        return;
    }
    // Keeping the local number makes the next save update this template.
    m_localNo = t->localNo;
    m_name->setEditText(t->name);
    m_subject->setText(t->subject);
    m_body->setPlainText(t->body);
}

void TfrmMessagesTemplate::deleteCurrent() {
    const int row = m_grid->currentRow();
    // Nothing happens without a selected row or without the seller's confirmation.
    if (row < 0 || !m_prompter.confirm(QStringLiteral("你确认要删除选中的记录?"))) {
        return;
    }
    QString error;
    if (!MessageTemplates(m_ctx.dm().database()).remove(m_grid->item(row, 0)->text().toLongLong(), &error)) {
        m_prompter.inform(QStringLiteral("删除失败：%1").arg(error));
    }
    // This runs whether or not the removal succeeded, so the editor never keeps the local number
    // of a row that may be gone.
    clearBoxes();
    reload();
}

void TfrmMessagesTemplate::save() {
    QString error;
    // A negative return means failure; the editor then keeps its contents for correction. On
    // success it is cleared and m_localNo returns to -1, so saving a new template twice creates
    // two.
    if (MessageTemplates(m_ctx.dm().database())
            .save(m_localNo, m_name->currentText(), m_subject->text(), m_body->toPlainText(), &error) < 0) {
        m_prompter.inform(error);
        return;
    }
    clearBoxes();
    reload();
}
