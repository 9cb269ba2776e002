/*
 * Builds and saves the reply dialog. The constructor maps the tag to a message source, loads the
 * base message through BuyerMessages and fills the buyer, subject and body fields from it. A
 * picked template goes in front of whatever is already in the body box. save() checks the body,
 * refuses when the base message was not found, then stages the reply through BuyerMessages and
 * keeps the returned id for stagedReply(). save() passes on the base that the constructor loaded,
 * so the load must come first.
 */
#include "TfrmReplyMessage.h"

#include "aftersale/TemplatePicker.h"
#include "app/AppContext.h"
#include "app/Prompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmReplyMessage::TfrmReplyMessage(AppContext &ctx, Prompter &prompter, int tag, qint64 localNo, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter),
      m_source(tag == 1 ? BuyerMessages::Source::Reply : BuyerMessages::Source::Question), m_localNo(localNo) {
    setObjectName(QStringLiteral("TfrmReplyMessage"));
    setWindowTitle(QStringLiteral("回复消息"));
    m_buyer = new QLineEdit(this);
    m_buyer->setObjectName(QStringLiteral("Edit1"));
    m_buyer->setReadOnly(true);
    m_subject = new QLineEdit(this);
    m_subject->setObjectName(QStringLiteral("Edit2"));
    m_subject->setMaxLength(500);
    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("Memo1"));
    m_templates = new TemplatePicker(ctx, prompter, this);
    // The picked template is not swapped in for the current text; TemplatePicker::prepend puts the
    // template body ahead of it.
    connect(m_templates, &TemplatePicker::picked, this, [this](const MessageTemplates::Template &t) {
        m_body->setPlainText(TemplatePicker::prepend(t.body, m_body->toPlainText()));
    });

    auto *save = new QPushButton(QStringLiteral("保存到回复列表"), this);
    save->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(save, &QPushButton::clicked, this, &TfrmReplyMessage::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("客人"), m_buyer);
    form->addRow(QStringLiteral("主题"), m_subject);
    form->addRow(QStringLiteral("模板"), m_templates);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("内容"), this));
    layout->addWidget(m_body, 1);
    layout->addLayout(buttons);
    resize(720, 560);

    QString error;
    m_base = BuyerMessages(ctx.dm().database()).load(m_source, localNo, &error);
    // A load error is only reported and the dialog still opens with whatever m_base holds; save()
    // later refuses through its found flag.
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取消息失败：%1").arg(error));
    }
    m_buyer->setText(m_base.senderId);
    m_subject->setText(m_base.subject);
    // A question opens with the buyer's text quoted by quotedQuestion, while a staged reply opens
    // with its own body for editing.
    m_body->setPlainText(m_source == BuyerMessages::Source::Question ? BuyerMessages::quotedQuestion(m_base)
                                                                     : m_base.body);
    // With everything selected, the first keystroke replaces the prefilled text.
    m_body->selectAll();
    m_body->setFocus();
}

void TfrmReplyMessage::save() {
    // The body rules live in BuyerMessages; a non-empty answer means nothing is staged and the
    // dialog stays open.
    const QString problem = BuyerMessages::replyBodyProblem(m_body->toPlainText());
    if (!problem.isEmpty()) {
        m_prompter.inform(problem);
        return;
    }
    // found was set by the constructor's load; when it is false there is nothing to reply to, so
    // nothing is written.
    if (!m_base.found) {
        m_prompter.inform(QStringLiteral("消息 %1 已经不存在，没有保存").arg(m_localNo));
        return;
    }
    QString error;
    m_staged = BuyerMessages(m_ctx.dm().database())
                   .stageReply(m_source, m_localNo, m_base, m_subject->text(), m_body->toPlainText(),
                               m_ctx.Session.UserName, QDateTime::currentDateTime(), &error);
    // A negative id means staging failed; the dialog stays open so the seller can try again.
    if (m_staged < 0) {
        m_prompter.inform(QStringLiteral("保存失败：%1").arg(error));
        return;
    }
    // Only a reply to a question gets the upload reminder; saving a reopened staged reply closes
    // without a message.
    if (m_source == BuyerMessages::Source::Question) {
        m_prompter.inform(QStringLiteral("保存完毕。\n消息将出现在回复栏目列表中，你需要把它们上传到ebay中"));
    }
    accept();
}
