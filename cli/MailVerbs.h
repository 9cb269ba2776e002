#pragma once

#include <QStringList>
#include <QTextStream>

class ProgramHome;

// sorvanectl mail-account and send-mail: the mail account, and the outbox sent as the desk sends it.
class MailVerbs {
public:
    MailVerbs(const ProgramHome &home, QTextStream &out, QTextStream &err);

    struct Account {
        QString email;
        QString smtp;
        QString smtpPort;
        QString pop3;
        QString pop3Port;
    };
    // Stores the account; the password comes as the first line of standard input.
    int mailAccount(const Account &account, const QString &password);
    // Sends the named rows (sent ones again), or every waiting row when none is named.
    int sendMail(const QStringList &keys);

private:
    const ProgramHome &m_home;
    QTextStream &m_out;
    QTextStream &m_err;
};
