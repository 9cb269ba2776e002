/*
 * Writes buyer replies, order messages and order e-mails into the tables that later sending works
 * from, each staged row with status Waiting; nothing is sent here. load reads a received message
 * or a staged reply into a ReplyBase. The caller hands that back to stageReply with the new
 * subject and body. stageReply runs in one transaction, so the reply and the question's Answered
 * mark go in together. stageOrderMessages works order by order with no transaction and reports
 * each failed order as a line instead of stopping.
 */
#include "BuyerMessages.h"

#include "app/AppContext.h"
#include "db/SqlDialect.h"
#include "import/Placeholders.h"
#include "queue/SendQueues.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace {

// The date and the time of now joined by one space, as stored in CreationDate and maildate.
QString creationDate(const QDateTime &now) {
    return FormatDateYMD(now) + u' ' + FormatTimeHMS(now);
}

// Copies the query's error text when the caller asked for it and returns false, so an error path
// can close in one line.
bool fail(const QSqlQuery &q, QString *error) {
    if (error) {
        *error = q.lastError().text();
    }
    return false;
}

} // namespace

BuyerMessages::ReplyBase BuyerMessages::load(Source source, qint64 localNo, QString *error) const {
    ReplyBase base;
    QSqlQuery q(m_db);
    q.prepare(source == Source::Question
                  ? QStringLiteral("select ItemID,MessageID,SenderID,Subject,Title,Body,MessageStatus,account_name "
                                   "from sor_tab_GetMemberMessages where LocalNo=:LocalNo")
                  : QStringLiteral("select ItemID,MessageID,SenderID,Subject,Title,Body,MessageStatus,account_name "
                                   "from sor_tab_ReplyMessages where LocalNo=:LocalNo"));
    q.bindValue(QStringLiteral(":LocalNo"), localNo);
    if (!q.exec()) {
        fail(q, error);
        return base;
    }
    // A missing row is not an error: found stays false and error is left untouched.
    if (!q.next()) {
        return base;
    }
    base.found = true;
    base.itemId = q.value(0).toString();
    base.messageId = q.value(1).toString();
    base.senderId = q.value(2).toString();
    base.subject = q.value(3).toString();
    base.title = q.value(4).toString();
    base.body = q.value(5).toString();
    base.status = q.value(6).toString();
    base.account = q.value(7).toString();
    return base;
}

QString BuyerMessages::quotedQuestion(const ReplyBase &question) {
    // Blank lines separate the subject, the title and the body, and a rule of 126 dashes closes
    // the quote above the seller's answer.
    return QStringList{question.subject, QString(), question.title, QString(), question.body, QString(126, u'-')}.join(
        u'\n');
}

int BuyerMessages::codePageLength(const QString &text) {
    int bytes = 0;
    for (const char32_t c : text.toUcs4()) {
        // Below U+0080 one byte, other BMP characters two, anything beyond four: "Hi 你好" counts
        // 1+1+1+2+2 = 7.
        bytes += c < 0x80 ? 1 : c < 0x10000 ? 2 : 4;
    }
    return bytes;
}

QString BuyerMessages::replyBodyProblem(const QString &body) {
    if (body.trimmed().isEmpty()) {
        return QStringLiteral("Message body can not be Empty");
    }
    // Measured on the trimmed text, which is what stageReply stores.
    if (codePageLength(body.trimmed()) > MaxReplyBytes) {
        return QStringLiteral("Message body max length can not over 4000");
    }
    return {};
}

qint64 BuyerMessages::stageReply(Source source, qint64 localNo, const ReplyBase &base, const QString &subject,
                                 const QString &body, const QString &userName, const QDateTime &now,
                                 QString *error) const {
    // Checked before the transaction opens, so a bad body leaves the database untouched.
    const QString problem = replyBodyProblem(body);
    if (!problem.isEmpty()) {
        if (error) {
            *error = problem;
        }
        return -1;
    }
    QSqlDatabase db = m_db; // transactions are not const
    if (!db.transaction()) {
        if (error) {
            *error = db.lastError().text();
        }
        return -1;
    }
    // Query failures after this point go through here: the error is copied and the transaction
    // rolled back.
    const auto rollback = [&](const QSqlQuery &q) {
        fail(q, error);
        db.rollback();
        return qint64(-1);
    };
    qint64 replyNo = -1;
    QSqlQuery q(m_db);
    // base.status is what load saw; the update checks the status again in SQL.
    if (source == Source::Reply && base.status == SendStates::Waiting) {
        // Only while it waits: a reply that is being sent or was sent stays as it went.
        q.prepare(QStringLiteral("update sor_tab_ReplyMessages set Subject=:Subject,Body=:Body,"
                                 "CreationDate=:CreationDate where LocalNo=:LocalNo and MessageStatus=:waiting"));
        q.bindValue(QStringLiteral(":Subject"), subject.trimmed());
        q.bindValue(QStringLiteral(":Body"), body.trimmed());
        q.bindValue(QStringLiteral(":CreationDate"), creationDate(now));
        q.bindValue(QStringLiteral(":LocalNo"), localNo);
        q.bindValue(QStringLiteral(":waiting"), SendStates::Waiting);
        if (!q.exec()) {
            return rollback(q);
        }
        // If the reply left Waiting since it was loaded, no row matches and replyNo stays -1, so a
        // fresh copy is inserted below instead.
        replyNo = q.numRowsAffected() == 1 ? localNo : -1;
    }
    if (replyNo < 0) {
        const QStringList columns{QStringLiteral("ItemID"),        QStringLiteral("Title"),
                                  QStringLiteral("SenderID"),      QStringLiteral("Subject"),
                                  QStringLiteral("Body"),          QStringLiteral("MessageID"),
                                  QStringLiteral("MessageStatus"), QStringLiteral("CreationDate"),
                                  QStringLiteral("account_name"),  QStringLiteral("username")};
        const SqlDialect dialect = SqlDialect::forDatabase(m_db);
        q.prepare(dialect.insertText(QStringLiteral("sor_tab_ReplyMessages"), columns, QStringLiteral("LocalNo")));
        // The placeholders are the column names with a colon, and values follows columns index by
        // index, so both lists must change together.
        const QStringList values{base.itemId,    base.title,     base.senderId,       subject.trimmed(),
                                 body.trimmed(), base.messageId, SendStates::Waiting, creationDate(now),
                                 base.account,   userName};
        for (int i = 0; i < columns.size(); ++i) {
            q.bindValue(u':' + columns[i], values[i]);
        }
        // An invalid id is taken as a failed insert, and the whole transaction is rolled back.
        const QVariant id = dialect.insertReturningId(q, QStringLiteral("LocalNo"));
        if (!id.isValid()) {
            return rollback(q);
        }
        replyNo = id.toLongLong();
    }
    if (source == Source::Question) {
        QSqlQuery answered(m_db);
        answered.prepare(
            QStringLiteral("update sor_tab_GetMemberMessages set MessageStatus='Answered' where LocalNo=:LocalNo"));
        answered.bindValue(QStringLiteral(":LocalNo"), localNo);
        if (!answered.exec()) {
            return rollback(answered);
        }
        // No row changed means the question is gone; the reply is rolled back with it so no answer
        // is left without its question.
        if (answered.numRowsAffected() != 1) {
            db.rollback();
            if (error) {
                *error = QStringLiteral("消息 %1 已经不存在").arg(localNo);
            }
            return -1;
        }
    }
    // A failed commit is rolled back too, so the connection does not stay inside the transaction.
    if (!db.commit()) {
        if (error) {
            *error = db.lastError().text();
        }
        db.rollback();
        return -1;
    }
    return replyNo;
}

QString BuyerMessages::mailSender(QString *error) const {
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select EmailAccount from sor_tab_mailAccount"))) {
        fail(q, error);
        return {};
    }
    // The first row as the database returns it; an empty table gives an empty sender and no error.
    return q.next() ? q.value(0).toString() : QString();
}

QString BuyerMessages::mailBody(const QString &filledBody, const QString &itemId, const QString &itemLink,
                                const QString &title) {
    // Escaping comes before the <br> tags go in, so any < or & in the text stays text while the
    // added tags stay markup.
    QString html = filledBody.toHtmlEscaped();
    // CRLF is replaced first so each Windows line end gives one <br>, not a <br> after a stray CR.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>")).replace(u'\n', QStringLiteral("<br>"));
    // Only a page of the web may be linked to.
    const QUrl url(itemLink.trimmed());
    const bool web = url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    // Any other scheme, for example javascript:, or a link that does not parse leaves an empty
    // href; the encoded URL is escaped again for the attribute, so & becomes &amp;.
    return html + QStringLiteral("<br>About ITEMID:") + itemId.toHtmlEscaped() + QStringLiteral(",<a href=\"") +
           (web ? url.toString(QUrl::FullyEncoded).toHtmlEscaped() : QString()) + QStringLiteral("\">") +
           title.toHtmlEscaped() + QStringLiteral("</a>");
}

BuyerMessages::Staged BuyerMessages::stageOrderMessages(const QList<qint64> &orders, const QString &subject,
                                                        const QString &body, bool ebayMessage, const QString &mailFrom,
                                                        const QString &userName, const QDateTime &now) const {
    Staged staged;
    // Computed once, so every order in the batch gets the same date in its placeholders.
    const QString date = FormatDateYMD(now);
    const SqlDialect dialect = SqlDialect::forDatabase(m_db);
    for (qint64 localNo : orders) {
        QSqlQuery o(m_db);
        o.prepare(QStringLiteral("select * from sor_tab_GetSellerTransactions where LocalNo=:LocalNo"));
        o.bindValue(QStringLiteral(":LocalNo"), localNo);
        // An order that cannot be read is reported with the driver's error, or with a fixed text
        // when the row is missing, and the loop moves on.
        if (!o.exec() || !o.next()) {
            staged.failures << QStringLiteral("订单 %1：%2")
                                   .arg(localNo)
                                   .arg(o.lastError().isValid() ? o.lastError().text() : QStringLiteral("不存在"));
            continue;
        }
        const QSqlRecord order = o.record();
        // The record is copied out first; finishing frees the result set before more queries run
        // on the same connection.
        o.finish();
        const auto column = [&](const char *name) { return order.value(QLatin1String(name)).toString(); };
        // The trimmed body with this order's fields filled in; the same text feeds both the
        // message and the e-mail.
        const QString filled = FillPlaceholders(body.trimmed(), order, date);
        if (ebayMessage) {
            QSqlQuery insert(m_db);
            insert.prepare(
                dialect.insertText(QStringLiteral("sor_tab_NewMessages"),
                                   {QStringLiteral("ItemID"), QStringLiteral("Title"), QStringLiteral("RecipientID"),
                                    QStringLiteral("Subject"), QStringLiteral("Body"), QStringLiteral("MessageStatus"),
                                    QStringLiteral("TransactionID"), QStringLiteral("CreationDate"),
                                    QStringLiteral("account_name"), QStringLiteral("username")},
                                   QStringLiteral("LocalNo")));
            insert.bindValue(QStringLiteral(":ItemID"), column("ItemID"));
            insert.bindValue(QStringLiteral(":Title"), column("Title"));
            insert.bindValue(QStringLiteral(":RecipientID"), column("UserID"));
            insert.bindValue(QStringLiteral(":Subject"), subject.trimmed());
            insert.bindValue(QStringLiteral(":Body"), filled);
            insert.bindValue(QStringLiteral(":MessageStatus"), SendStates::Waiting);
            insert.bindValue(QStringLiteral(":TransactionID"), column("TransactionID"));
            insert.bindValue(QStringLiteral(":CreationDate"), creationDate(now));
            insert.bindValue(QStringLiteral(":account_name"), column("account_name"));
            insert.bindValue(QStringLiteral(":username"), userName);
            const QVariant id = dialect.insertReturningId(insert, QStringLiteral("LocalNo"));
            // A failed message is reported but does not skip the e-mail for the same order.
            if (id.isValid()) {
                ++staged.messages;
                staged.messageIds << id.toLongLong();
            } else {
                staged.failures << QStringLiteral("订单 %1 的消息：%2").arg(localNo).arg(insert.lastError().text());
            }
        }
        // An empty sender means no e-mails at all, so only messages are staged.
        if (mailFrom.isEmpty()) {
            continue;
        }
        QSqlQuery link(m_db);
        link.prepare(QStringLiteral("select ViewItemURL from sor_tab_items where eBayItemID=:ItemID"));
        link.bindValue(QStringLiteral(":ItemID"), column("ItemID"));
        // The item's web page when the item is known; otherwise empty, which mailBody turns into
        // an empty link.
        const QString itemLink = link.exec() && link.next() ? link.value(0).toString() : QString();
        link.finish();
        QSqlQuery mail(m_db);
        mail.prepare(QStringLiteral("insert into sor_tab_mailOutbox(account_name,EmailAccount,recipient,subject,body,"
                                    "maildate,status) values(:account_name,:EmailAccount,:recipient,:subject,:body,"
                                    ":maildate,:status)"));
        mail.bindValue(QStringLiteral(":account_name"), column("account_name"));
        mail.bindValue(QStringLiteral(":EmailAccount"), mailFrom);
        // The buyer's address comes from the order's Email column and is not checked here.
        mail.bindValue(QStringLiteral(":recipient"), column("Email"));
        mail.bindValue(QStringLiteral(":subject"), subject.trimmed());
        mail.bindValue(QStringLiteral(":body"), mailBody(filled, column("ItemID"), itemLink, column("Title")));
        mail.bindValue(QStringLiteral(":maildate"), creationDate(now));
        mail.bindValue(QStringLiteral(":status"), SendStates::Waiting);
        if (mail.exec()) {
            ++staged.mails;
        } else {
            staged.failures << QStringLiteral("订单 %1 的邮件：%2").arg(localNo).arg(mail.lastError().text());
        }
    }
    return staged;
}
