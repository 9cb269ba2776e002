#pragma once

#include <QSqlDatabase>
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
    // The PayPal API credentials of the payment lookups of a stored account.
    bool savePayPalApi(const QString &accountName, const QString &user, const QString &password,
                       const QString &signature, QString *error = nullptr) const;

private:
    QSqlDatabase m_db;
};
