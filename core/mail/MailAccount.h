#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

// The one mail account of the installation (sor_tab_mailAccount): the sender address, also the
// SMTP and POP3 user name, and its servers.
struct MailAccount {
    QString accountName; // the marketplace account current when it was saved
    QString email;
    QString password;
    QString pop3;
    QString pop3Port;
    QString smtp;
    QString smtpPort;

    // Why it cannot be used to send; empty when it can.
    QString problem() const;
};

class MailAccountStore {
public:
    explicit MailAccountStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The first row; nullopt when there is none (or on a database error, then with error set).
    std::optional<MailAccount> load(QString *error = nullptr) const;
    // Replaces whatever was stored, in one transaction.
    bool save(const MailAccount &account, QString *error = nullptr) const;

private:
    QSqlDatabase m_db;
};
