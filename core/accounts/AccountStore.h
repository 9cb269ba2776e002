#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <utility>

// The seller accounts stored in sor_tab_eBayAccounts.
class AccountStore {
public:
    explicit AccountStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Account names in the order the account box shows them.
    QStringList names(QString *error = nullptr) const;
    bool exists(const QString &accountName, QString *error = nullptr) const;
    // Adds the account, or replaces the token and PayPal address of a known one.
    bool save(const QString &accountName, const QString &token, const QString &payPalEmail,
              QString *error = nullptr) const;
    // A new account; a name already stored is refused.
    bool add(const QString &accountName, const QString &token, const QString &payPalEmail,
             QString *error = nullptr) const;
    // A new token for a stored account, and its PayPal address unless that is null.
    bool replaceToken(const QString &accountName, const QString &token, const QString &payPalEmail,
                      QString *error = nullptr) const;
    bool savePayPalEmail(const QString &accountName, const QString &payPalEmail, QString *error = nullptr) const;
    // The PayPal address payments of the account go to; empty when unknown.
    QString payPalEmail(const QString &accountName, QString *error = nullptr) const;
    // The PayPal API credentials of the payment lookups of a stored account.
    bool savePayPalApi(const QString &accountName, const QString &user, const QString &password,
                       const QString &signature, QString *error = nullptr) const;

private:
    // Runs the prepared statement, which must change exactly the account's row.
    bool changeOne(QSqlQuery &q, const QString &accountName, QString *error) const;

    QSqlDatabase m_db;
};
