#include "AccountStore.h"

#include "db/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

QStringList AccountStore::names(QString *error) const {
    QStringList result;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select account_name from sor_tab_eBayAccounts order by account_name"))) {
        if (error) {
            *error = q.lastError().text();
        }
        return result;
    }
    while (q.next()) {
        result << q.value(0).toString();
    }
    return result;
}

bool AccountStore::save(const QString &accountName, const QString &token, const QString &payPalEmail,
                        QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(SqlDialect::forDatabase(m_db).upsertText(
        QStringLiteral("sor_tab_eBayAccounts"), {QStringLiteral("account_name")},
        {QStringLiteral("account_name"), QStringLiteral("token"), QStringLiteral("PayPalEmailAddress")}));
    q.bindValue(QStringLiteral(":c0"), accountName);
    q.bindValue(QStringLiteral(":c1"), token);
    q.bindValue(QStringLiteral(":c2"), payPalEmail);
    if (!q.exec()) {
        if (error) {
            *error = q.lastError().text();
        }
        return false;
    }
    return true;
}

bool AccountStore::exists(const QString &accountName, QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select count(*) from sor_tab_eBayAccounts where account_name=:account_name"));
    q.bindValue(QStringLiteral(":account_name"), accountName);
    if (!q.exec() || !q.next()) {
        if (error) {
            *error = q.lastError().text();
        }
        return false;
    }
    return q.value(0).toInt() > 0;
}

bool AccountStore::savePayPalApi(const QString &accountName, const QString &user, const QString &password,
                                 const QString &signature, QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update sor_tab_eBayAccounts set PayPalAPIUserName=:user,PayPalAPIPassword=:password,"
                             "PayPalAPISignature=:signature where account_name=:account_name"));
    q.bindValue(QStringLiteral(":user"), user);
    q.bindValue(QStringLiteral(":password"), password);
    q.bindValue(QStringLiteral(":signature"), signature);
    q.bindValue(QStringLiteral(":account_name"), accountName);
    if (!q.exec()) {
        if (error) {
            *error = q.lastError().text();
        }
        return false;
    }
    if (q.numRowsAffected() != 1) {
        if (error) {
            *error = QStringLiteral("no such account: %1").arg(accountName);
        }
        return false;
    }
    return true;
}
