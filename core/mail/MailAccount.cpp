/*
 * Checks a mail account before it is used to send, and keeps the single account row. load reads
 * only the first row of the table. save deletes every row and inserts the given account inside one
 * transaction, leaving only the saved row when it succeeds.
 */
#include "MailAccount.h"

#include "mail/MailAddress.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

bool isPort(const QString &text) {
    bool ok = false;
    // Text that is not a whole number fails toInt, so "", "25a" and "0" are all refused. 65535 is
    // the largest TCP port.
    const int port = text.toInt(&ok);
    return ok && port >= 1 && port <= 65535;
}

bool fail(const QSqlQuery &q, QString *error) {
    if (error) {
        *error = q.lastError().text();
    }
    return false;
}

} // namespace

QString MailAccount::problem() const {
    if (!MailAddress::isValid(email)) {
        return QStringLiteral("电子邮件地址不正确");
    }
    // A bare host name is expected: blanks, slashes and line breaks are refused.
    if (smtp.isEmpty() || MailAddress::hasLineBreak(smtp) || smtp.contains(u' ') || smtp.contains(u'/')) {
        return QStringLiteral("Smtp服务器不正确");
    }
    if (!isPort(smtpPort)) {
        return QStringLiteral("Smtp端口应是 1 到 65535 的数字");
    }
    // POP3 is optional: an empty port passes, but a filled one must be a valid port.
    if (!pop3Port.isEmpty() && !isPort(pop3Port)) {
        return QStringLiteral("Pop3端口应是 1 到 65535 的数字");
    }
    return {};
}

std::optional<MailAccount> MailAccountStore::load(QString *error) const {
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select account_name,EmailAccount,psw,pop3,pop3port,smtp,smtpport "
                               "from sor_tab_mailAccount"))) {
        fail(q, error);
        return std::nullopt;
    }
    // Finding no row is not an error and leaves error untouched. This lets callers tell an account
    // that was never configured from a failed query.
    if (!q.next()) {
        return std::nullopt;
    }
    MailAccount a;
    a.accountName = q.value(0).toString();
    a.email = q.value(1).toString();
    a.password = q.value(2).toString();
    a.pop3 = q.value(3).toString();
    a.pop3Port = q.value(4).toString();
    a.smtp = q.value(5).toString();
    a.smtpPort = q.value(6).toString();
    return a;
}

bool MailAccountStore::save(const MailAccount &a, QString *error) const {
    QSqlDatabase db = m_db;
    if (!db.transaction()) {
        if (error) {
            *error = db.lastError().text();
        }
        return false;
    }
    QSqlQuery clear(db);
    QSqlQuery insert(db);
    // Both statements run inside the transaction, so a failed insert rolls back the delete and the
    // old account stays.
    insert.prepare(
        QStringLiteral("insert into sor_tab_mailAccount(account_name,EmailAccount,psw,pop3,pop3port,smtp,"
                       "smtpport) values(:account_name,:EmailAccount,:psw,:pop3,:pop3port,:smtp,:smtpport)"));
    insert.bindValue(QStringLiteral(":account_name"), a.accountName);
    insert.bindValue(QStringLiteral(":EmailAccount"), a.email.trimmed());
    insert.bindValue(QStringLiteral(":psw"), a.password);
    insert.bindValue(QStringLiteral(":pop3"), a.pop3.trimmed());
    insert.bindValue(QStringLiteral(":pop3port"), a.pop3Port.trimmed());
    insert.bindValue(QStringLiteral(":smtp"), a.smtp.trimmed());
    insert.bindValue(QStringLiteral(":smtpport"), a.smtpPort.trimmed());
    if (!clear.exec(QStringLiteral("delete from sor_tab_mailAccount")) || !insert.exec()) {
        // Whichever statement failed supplies the message: the delete's error when it has one,
        // otherwise the insert's.
        const QString text = clear.lastError().isValid() ? clear.lastError().text() : insert.lastError().text();
        db.rollback();
        if (error) {
            *error = text;
        }
        return false;
    }
    if (!db.commit()) {
        if (error) {
            *error = db.lastError().text();
        }
        db.rollback();
        return false;
    }
    return true;
}
