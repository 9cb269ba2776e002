/*
 * Puts mails into the outbox table with status Waiting, after checking their recipients and
 * subject. queuePromotion builds one HTML page of the chosen items through promotionBody. It takes
 * its recipient texts either from the chosen field or from all customers through customerAddresses
 * and recipientLists, and hands each text to queue as a separate mail. Nothing here sends; the
 * rows only wait in the table.
 */
#include "MailOutbox.h"

#include "app/AppContext.h"
#include "mail/MailAddress.h"
#include "queue/SendQueues.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {

// An address for src or href: only pages and pictures of the web.
QString webLink(const QString &text) {
    const QUrl url(text.trimmed());
    const bool web = url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    // Anything that is not a valid http or https URL becomes empty, so the tag keeps an empty src
    // or href. A kept address is escaped for use inside the attribute.
    return web ? url.toString(QUrl::FullyEncoded).toHtmlEscaped() : QString();
}

} // namespace

QString MailOutbox::problem(const Mail &mail) {
    // Line breaks are checked on the raw text before splitting, because trimming in split would
    // remove them from the ends of the parts.
    if (MailAddress::hasLineBreak(mail.recipient) || MailAddress::hasLineBreak(mail.subject)) {
        return QStringLiteral("收信人和主题里不能有换行");
    }
    const QStringList to = MailAddress::split(mail.recipient);
    if (to.isEmpty()) {
        return QStringLiteral("没有收信人");
    }
    const QString bad = MailAddress::firstInvalid(to);
    if (!bad.isEmpty()) {
        return QStringLiteral("收信人地址不正确：%1").arg(bad);
    }
    return {};
}

bool MailOutbox::queue(const Mail &mail, const QDateTime &now, QString *error) const {
    const QString why = problem(mail);
    if (!why.isEmpty()) {
        *error = why;
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("insert into sor_tab_mailOutbox(account_name,EmailAccount,recipient,subject,body,"
                             "maildate,status) values(:account_name,:EmailAccount,:recipient,:subject,:body,"
                             ":maildate,:status)"));
    q.bindValue(QStringLiteral(":account_name"), mail.accountName);
    q.bindValue(QStringLiteral(":EmailAccount"), mail.from);
    q.bindValue(QStringLiteral(":recipient"), mail.recipient.trimmed());
    q.bindValue(QStringLiteral(":subject"), mail.subject.trimmed());
    q.bindValue(QStringLiteral(":body"), mail.body);
    // The date is stored as text, with the date and time joined by one blank.
    q.bindValue(QStringLiteral(":maildate"), FormatDateYMD(now) + u' ' + FormatTimeHMS(now));
    q.bindValue(QStringLiteral(":status"), SendStates::Waiting);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

QString MailOutbox::promotionBody(const QList<qint64> &items, QString *firstAccount, QString *error) const {
    QStringList keys;
    for (qint64 id : items) {
        keys << QString::number(id);
    }
    // With no items, the body is empty and error is left untouched.
    if (keys.isEmpty()) {
        return {};
    }
    QSqlQuery q(m_db);
    // Keys are integers.
    if (!q.exec(QStringLiteral("select PictureDetails_PictureURL,ViewItemURL,Title,StartPrice,account_name from "
                               "sor_tab_items where LocalNo in (%1)")
                    .arg(keys.join(u',')))) {
        *error = q.lastError().text();
        return {};
    }
    QString body;
    while (q.next()) {
        // The account comes from the first row with a non-empty account_name, which is not
        // necessarily the first id given.
        if (firstAccount->isEmpty()) {
            *firstAccount = q.value(4).toString();
        }
        body += QStringLiteral("<img src=\"%1\"><a href=\"%2\" target=\"_blank\">%3</a> Price:%4<P>")
                    .arg(webLink(q.value(0).toString()), webLink(q.value(1).toString()),
                         q.value(2).toString().toHtmlEscaped(), q.value(3).toString().toHtmlEscaped());
    }
    return body;
}

QStringList MailOutbox::customerAddresses(QStringList *skipped, QString *error) const {
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select distinct Email from sor_tab_CustomersInfo"))) {
        *error = q.lastError().text();
        return {};
    }
    QStringList addresses;
    while (q.next()) {
        const QString a = q.value(0).toString().trimmed();
        // Duplicates that differ only in case are dropped before validation, keeping the first
        // spelling met.
        if (a.isEmpty() || addresses.contains(a, Qt::CaseInsensitive)) {
            continue;
        }
        if (MailAddress::isValid(a)) {
            addresses << a;
        } else {
            *skipped << a;
        }
    }
    return addresses;
}

QStringList MailOutbox::recipientLists(const QString &own, const QStringList &customers) {
    QStringList lists;
    QString current = own;
    for (const QString &a : customers) {
        // Example with MaxRecipientText 200: a current text of 195 characters and a 10-character
        // address give 195+1+10=206, so current is closed and a new text starts with that address.
        // An address longer than 200 characters still becomes a text of its own.
        if (current.size() >= MaxRecipientText || current.size() + 1 + a.size() > MaxRecipientText) {
            lists << current;
            current = a;
        } else {
            current += u',' + a;
        }
    }
    // The last text is always added, so with no customers the result is just the seller's own
    // address.
    lists << current;
    return lists;
}

MailOutbox::Queued MailOutbox::queuePromotion(const Promotion &p, const QDateTime &now) const {
    Queued result;
    QString account;
    const QString body = promotionBody(p.items, &account, &result.error);
    if (!result.error.isEmpty()) {
        return result;
    }
    QStringList lists;
    if (p.allCustomers) {
        const QStringList customers = customerAddresses(&result.skipped, &result.error);
        if (!result.error.isEmpty()) {
            return result;
        }
        lists = recipientLists(p.from, customers);
    } else {
        lists << p.chosen.trimmed();
    }
    // Mails go in one at a time without a transaction. A failed queue stops the loop and keeps the
    // mails already queued, and mails reports how many there were.
    for (const QString &list : std::as_const(lists)) {
        if (!queue({account, p.from, list, p.subject, body}, now, &result.error)) {
            return result;
        }
        ++result.mails;
    }
    return result;
}
