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
    return changeOne(q, accountName, error);
}

bool AccountStore::changeOne(QSqlQuery &q, const QString &accountName, QString *error) const {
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

bool AccountStore::add(const QString &accountName, const QString &token, const QString &payPalEmail,
                       QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalEmailAddress) "
                             "values(:account_name,:token,:email)"));
    q.bindValue(QStringLiteral(":account_name"), accountName);
    q.bindValue(QStringLiteral(":token"), token);
    q.bindValue(QStringLiteral(":email"), payPalEmail);
    if (!q.exec()) {
        if (error) {
            *error = exists(accountName) ? QStringLiteral("account %1 exists already").arg(accountName)
                                         : q.lastError().text();
        }
        return false;
    }
    return true;
}

bool AccountStore::replaceToken(const QString &accountName, const QString &token, const QString &payPalEmail,
                                QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(payPalEmail.isNull()
                  ? QStringLiteral("update sor_tab_eBayAccounts set token=:token where account_name=:account_name")
                  : QStringLiteral("update sor_tab_eBayAccounts set token=:token,PayPalEmailAddress=:email "
                                   "where account_name=:account_name"));
    q.bindValue(QStringLiteral(":token"), token);
    if (!payPalEmail.isNull()) {
        q.bindValue(QStringLiteral(":email"), payPalEmail);
    }
    q.bindValue(QStringLiteral(":account_name"), accountName);
    return changeOne(q, accountName, error);
}

bool AccountStore::savePayPalEmail(const QString &accountName, const QString &payPalEmail, QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("update sor_tab_eBayAccounts set PayPalEmailAddress=:email where account_name=:account_name"));
    q.bindValue(QStringLiteral(":email"), payPalEmail);
    q.bindValue(QStringLiteral(":account_name"), accountName);
    return changeOne(q, accountName, error);
}

QString AccountStore::payPalEmail(const QString &accountName, QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select PayPalEmailAddress from sor_tab_eBayAccounts where account_name=:account_name"));
    q.bindValue(QStringLiteral(":account_name"), accountName);
    if (!q.exec()) {
        if (error) {
            *error = q.lastError().text();
        }
        return {};
    }
    return q.next() ? q.value(0).toString() : QString();
}
