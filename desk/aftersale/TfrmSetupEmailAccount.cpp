/*
 * Edits the stored mail account. The fields start with Gmail defaults, and these are replaced by
 * the stored account when MailAccountStore has one. save() builds a MailAccount under the current
 * seller account name, lets it validate itself and writes it back. A validation problem or a
 * failed write keeps the dialog open; success tells the seller and closes the dialog.
 */
#include "TfrmSetupEmailAccount.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "mail/MailAccount.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every field made here is capped at 100 characters, the password and port boxes included.
QLineEdit *box(QWidget *parent, const char *name, const QString &text) {
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(100);
    return edit;
}

} // namespace

TfrmSetupEmailAccount::TfrmSetupEmailAccount(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter) {
    setObjectName(QStringLiteral("TfrmSetupEmailAccount"));
    setWindowTitle(QStringLiteral("设置邮箱帐户"));
    // Defaults used when nothing is stored: the address holds only the domain part, and the ports
    // are the usual POP3-over-SSL 995 and SMTP-over-SSL 465.
    m_email = box(this, "Edit1", QStringLiteral("@gmail.com"));
    m_password = box(this, "Edit2", QString());
    m_password->setEchoMode(QLineEdit::Password);
    m_pop3 = box(this, "Edit3", QStringLiteral("pop.gmail.com"));
    m_pop3Port = box(this, "Edit4", QStringLiteral("995"));
    m_smtp = box(this, "Edit5", QStringLiteral("smtp.gmail.com"));
    m_smtpPort = box(this, "Edit6", QStringLiteral("465"));
    QString error;
    // Stored values replace every default. A failed load with an error is shown and the defaults
    // stay; no account and no error keeps the defaults without a message.
    if (const auto stored = MailAccountStore(ctx.dm().database()).load(&error)) {
        m_email->setText(stored->email);
        m_password->setText(stored->password);
        m_pop3->setText(stored->pop3);
        m_pop3Port->setText(stored->pop3Port);
        m_smtp->setText(stored->smtp);
        m_smtpPort->setText(stored->smtpPort);
    } else if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取邮箱帐户失败：%1").arg(error));
    }

    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(save, &QPushButton::clicked, this, &TfrmSetupEmailAccount::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *pop3Row = new QHBoxLayout;
    // The 3 to 1 stretch gives the host box three times the port box's share of the spare width.
    pop3Row->addWidget(m_pop3, 3);
    pop3Row->addWidget(new QLabel(QStringLiteral("端口"), this));
    pop3Row->addWidget(m_pop3Port, 1);
    auto *smtpRow = new QHBoxLayout;
    smtpRow->addWidget(m_smtp, 3);
    smtpRow->addWidget(new QLabel(QStringLiteral("端口"), this));
    smtpRow->addWidget(m_smtpPort, 1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("电子邮件"), m_email);
    form->addRow(QStringLiteral("密码"), m_password);
    form->addRow(QStringLiteral("Pop3服务器"), pop3Row);
    form->addRow(QStringLiteral("Smtp服务器"), smtpRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

void TfrmSetupEmailAccount::save() {
    // Every field except the password is trimmed, so spaces in a password are kept, and the ports
    // stay text. The account name comes from the current seller account, not from any field.
    const MailAccount account{m_ctx.CurrentAccount.account_name, m_email->text().trimmed(),    m_password->text(),
                              m_pop3->text().trimmed(),          m_pop3Port->text().trimmed(), m_smtp->text().trimmed(),
                              m_smtpPort->text().trimmed()};
    // The rules live in MailAccount::problem, and its message is shown as it is.
    if (const QString why = account.problem(); !why.isEmpty()) {
        m_prompter.inform(why);
        return;
    }
    QString error;
    // A failed write leaves the dialog open with the values as typed.
    if (!MailAccountStore(m_ctx.dm().database()).save(account, &error)) {
        m_prompter.inform(QStringLiteral("保存失败：%1").arg(error));
        return;
    }
    m_prompter.inform(QStringLiteral("保存完毕"));
    accept();
}
