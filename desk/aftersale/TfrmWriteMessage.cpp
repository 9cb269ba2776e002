/*
 * Stages a buyer message for each given order, as an eBay message, an e-mail, or both, and leaves
 * them waiting to be sent. The constructor lays out the subject and body with a template picker.
 * Picking a template fills the subject and adds the template text to the body. save() resolves the
 * mail sender only when e-mail is wanted, hands everything to BuyerMessages::stageOrderMessages,
 * and reports the counts it returns.
 */
#include "TfrmWriteMessage.h"

#include "aftersale/LinkLabel.h"
#include "aftersale/TemplatePicker.h"
#include "aftersale/TfrmMessagesTemplate.h"
#include "app/AppContext.h"
#include "app/Prompter.h"
#include "messages/BuyerMessages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmWriteMessage::TfrmWriteMessage(AppContext &ctx, Prompter &prompter, const QList<qint64> &orders, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_orders(orders) {
    setObjectName(QStringLiteral("TfrmWriteMessage"));
    setWindowTitle(QStringLiteral("发消息给买家"));
    m_subject = new QLineEdit(this);
    m_subject->setObjectName(QStringLiteral("Edit1"));
    m_subject->setMaxLength(200);
    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("Memo1"));
    m_ebay = new QCheckBox(QStringLiteral("发ebay消息"), this);
    m_ebay->setObjectName(QStringLiteral("CheckBox1"));
    // eBay messages are on by default and e-mail is off, so a plain save stages only eBay
    // messages.
    m_ebay->setChecked(true);
    m_email = new QCheckBox(QStringLiteral("发电子邮件"), this);
    m_email->setObjectName(QStringLiteral("CheckBox2"));
    m_templates = new TemplatePicker(ctx, prompter, this);
    connect(m_templates, &TemplatePicker::picked, this, [this](const MessageTemplates::Template &t) {
        // The template's subject replaces the current one, but its body is combined with what is
        // already typed through TemplatePicker::prepend instead of overwriting it.
        m_body->setPlainText(TemplatePicker::prepend(t.body, m_body->toPlainText()));
        m_subject->setText(t.subject);
    });
    QLabel *placeholders = MakeLinkLabel(QStringLiteral("插入参数"), "PlaceholderHelp", this);
    connect(placeholders, &QLabel::linkActivated, this,
            [this] { m_prompter.inform(TfrmMessagesTemplate::placeholderHelp()); });

    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(save, &QPushButton::clicked, this, &TfrmWriteMessage::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("模板"), m_templates);
    form->addRow(QStringLiteral("消息主题"), m_subject);
    auto *bodyHead = new QHBoxLayout;
    // The order count is fixed at construction, matching the list that save() stages for.
    bodyHead->addWidget(new QLabel(QStringLiteral("消息内容（%1 个订单）").arg(orders.size()), this));
    bodyHead->addStretch();
    bodyHead->addWidget(placeholders);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_ebay);
    buttons->addWidget(m_email);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(bodyHead);
    layout->addWidget(m_body, 1);
    layout->addLayout(buttons);
    resize(720, 520);
}

void TfrmWriteMessage::save() {
    BuyerMessages messages(m_ctx.dm().database());
    QString sender;
    // The mail account is read only when e-mail is checked, so sending eBay messages alone works
    // without any account.
    if (m_email->isChecked()) {
        QString error;
        sender = messages.mailSender(&error);
        if (sender.isEmpty()) {
            m_prompter.inform(error.isEmpty() ? QStringLiteral("你还没有配置邮箱帐户")
                                              : QStringLiteral("读取邮箱帐户失败：%1").arg(error));
            return;
        }
    }
    // The current user's name and the current time are passed in with each save. The subject and
    // body go in untrimmed, unlike the mail dialogs.
    const BuyerMessages::Staged staged =
        messages.stageOrderMessages(m_orders, m_subject->text(), m_body->toPlainText(), m_ebay->isChecked(), sender,
                                    m_ctx.Session.UserName, QDateTime::currentDateTime());
    // The summary is built from the returned counts, for example 3 messages and 0 mails. Each
    // follow-up hint is added only when its count is above zero.
    QString text = QStringLiteral("保存完毕：%1 条ebay消息，%2 封电子邮件。").arg(staged.messages).arg(staged.mails);
    if (staged.messages > 0) {
        text += QStringLiteral("\nebay消息保存在: eBay信息--我发的消息--未发送栏目,等待你批量发送");
    }
    if (staged.mails > 0) {
        text += QStringLiteral("\n电子邮件请到Email发件箱中发送");
    }
    if (!staged.failures.isEmpty()) {
        // Orders that could not be staged are listed one per line. The dialog is still accepted,
        // because the staged ones are already saved.
        text += QStringLiteral("\n没有保存：\n") + staged.failures.join(u'\n');
    }
    m_prompter.inform(text);
    accept();
}
