/*
 * Composes one mail and queues it in MailOutbox for later sending. The sender address is read from
 * the stored mail account once, in the constructor, and save() stamps every queued mail with it.
 * Without an account, saving stays disabled for the life of the dialog.
 */
#include "TfrmWriteMail.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "mail/MailAccount.h"
#include "mail/MailOutbox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmWriteMail::TfrmWriteMail(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter) {
    setObjectName(QStringLiteral("TfrmWriteMail"));
    setWindowTitle(QStringLiteral("写邮件"));
    m_recipient = new QLineEdit(this);
    m_recipient->setObjectName(QStringLiteral("Edit1"));
    // Capped at the same limit the outbox applies to recipient text, so typed text can't exceed
    // what queue() accepts.
    m_recipient->setMaxLength(MailOutbox::MaxRecipientText);
    m_subject = new QLineEdit(this);
    m_subject->setObjectName(QStringLiteral("Edit2"));
    m_subject->setMaxLength(200);
    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("Memo1"));
    m_save = new QPushButton(QStringLiteral("保存到发件箱"), this);
    m_save->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(m_save, &QPushButton::clicked, this, &TfrmWriteMail::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("收信人"), m_recipient);
    form->addRow(QStringLiteral("主  题"), m_subject);
    form->addRow(QStringLiteral("内  容"), m_body);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(620, 440);

    QString error;
    // load() yields an account or nothing. An empty error with no address means no account is
    // configured, while a non-empty error means the read failed. The message below tells the two
    // apart.
    if (const auto account = MailAccountStore(ctx.dm().database()).load(&error)) {
        m_from = account->email;
    }
    if (m_from.isEmpty()) {
        m_save->setEnabled(false);
        m_prompter.inform(error.isEmpty() ? QStringLiteral("你还没有配置邮箱帐户")
                                          : QStringLiteral("读取邮箱帐户失败：%1").arg(error));
    }
}

void TfrmWriteMail::save() {
    // Fields are trimmed first, so text made only of spaces counts as empty in the check below.
    // The first field is the current seller account's name, not the mail address.
    const MailOutbox::Mail mail{m_ctx.CurrentAccount.account_name, m_from, m_recipient->text().trimmed(),
                                m_subject->text().trimmed(), m_body->toPlainText().trimmed()};
    if (mail.recipient.isEmpty() || mail.subject.isEmpty() || mail.body.isEmpty()) {
        m_prompter.inform(QStringLiteral("都不能为空"));
        return;
    }
    QString error;
    // A queue failure shows the outbox's own error text and keeps the dialog open for another try.
    if (!MailOutbox(m_ctx.dm().database()).queue(mail, QDateTime::currentDateTime(), &error)) {
        m_prompter.inform(error);
        return;
    }
    accept();
}
