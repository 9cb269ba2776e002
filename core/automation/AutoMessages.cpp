#include "AutoMessages.h"

#include "app/AppContext.h"
#include "engine/RunLog.h"
#include "import/Placeholders.h"
#include "messages/MessageTemplates.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString column(AutoMessages::Window window) {
    switch (window) {
    case AutoMessages::Window::Shipped:
        return QStringLiteral("shippedtime");
    case AutoMessages::Window::Created:
        return QStringLiteral("CreatedDate");
    case AutoMessages::Window::Paid:
        return QStringLiteral("PaidTime");
    }
    return {};
}

QString ymd(const QDate &date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

const QList<AutoMessages::Kind> &AutoMessages::kinds() {
    static const QList<Kind> list{
        {"RB1", "发货后3天 提醒货物在途消息", "Item OnShipping", "Item OnShipping", "1", Window::Shipped, -3, -2},
        {"RB2", "第7天 询问是否收到货", "Confirm Delivery", "7Confirm Delivery", "1", Window::Shipped, -7, -6},
        {"RB5", "发货后第20天 索要好评", "Request Feedback", "20Request Feedback", "1", Window::Shipped, -20, -19},
        {"Rb8", "购买物品 给买家发消息", "PurchaseItem", "PurchaseItem", "0", Window::Created, -3, 3},
        {"RB9", "收到付款 给买家发通知", "PaymentReceived", "PaymentReceived", "1", Window::Paid, -3, 3},
        {"RB10", "超5天未付款 提醒付款", "Payment Reminder", "Payment Reminder", "0", Window::Created, -30, -5},
    };
    return list;
}

AutoMessages::AutoMessages(QSqlDatabase db, RunLog &log) : m_db(std::move(db)), m_log(log) {}

QDateTime AutoMessages::orderMoment(const QString &text) {
    const QString t = text.trimmed();
    if (t.size() == 10) {
        const QDate date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        return date.isValid() ? date.startOfDay() : QDateTime();
    }
    const QDateTime moment = QDateTime::fromString(t, Qt::ISODateWithMs);
    return moment.isValid() ? moment.toLocalTime() : QDateTime();
}

int AutoMessages::Timer2Timer(const QStringList &tickedBoxes, const QDateTime &now) {
    int queued = 0;
    for (const Kind &kind : kinds()) {
        if (tickedBoxes.contains(kind.box)) {
            queued += queueKind(kind, now);
        }
    }
    return queued;
}

int AutoMessages::queueKind(const Kind &kind, const QDateTime &now) {
    QString error;
    const std::optional<MessageTemplates::Template> tmpl = MessageTemplates(m_db).byName(kind.templateName, &error);
    if (!tmpl) {
        if (!error.isEmpty()) {
            m_log.append(QStringLiteral("%1：读取模板失败：%2").arg(kind.caption, error));
        }
        return 0; // no template, no messages of this kind
    }
    const QDate today = now.date();
    const QDateTime from = today.addDays(kind.fromDays).startOfDay();
    const QDateTime to = today.addDays(kind.toDays).startOfDay();
    const QString col = column(kind.window);
    // Dates and ISO times both start with the day, so a text range a day wider on each side finds every
    // candidate; the moments decide.
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select * from sor_tab_GetSellerTransactions where Status=:status and %1>=:from and "
                             "%1<:to order by LocalNo")
                  .arg(col));
    q.bindValue(QStringLiteral(":status"), kind.status);
    q.bindValue(QStringLiteral(":from"), ymd(from.date().addDays(-1)));
    q.bindValue(QStringLiteral(":to"), ymd(to.date().addDays(2)));
    if (!q.exec()) {
        m_log.append(QStringLiteral("%1：读取订单失败：%2").arg(kind.caption, q.lastError().text()));
        return 0;
    }
    QList<QSqlRecord> orders;
    while (q.next()) {
        const QDateTime when = orderMoment(q.record().value(col).toString());
        const bool inside = when.isValid() && when >= from && (kind.window == Window::Shipped ? when < to : when <= to);
        if (inside) {
            orders << q.record();
        }
    }
    q.finish();

    int queued = 0;
    const QString created = FormatDateYMD(now) + u' ' + FormatTimeHMS(now);
    for (const QSqlRecord &order : orders) {
        QSqlQuery insert(m_db);
        insert.prepare(QStringLiteral(
            "insert into sor_tab_NewMessages(ItemID,Title,RecipientID,Subject,Body,MessageStatus,TransactionID,"
            "MessageType,CreationDate,account_name) select :ItemID,:Title,:RecipientID,:Subject,:Body,'NoSend',"
            ":TransactionID,:MessageType,:CreationDate,:account_name where not exists (select 1 from "
            "sor_tab_NewMessages where ItemID=:ItemID2 and TransactionID=:TransactionID2 and "
            "MessageType=:MessageType2)"));
        const QString itemId = order.value(QStringLiteral("ItemID")).toString();
        const QString transactionId = order.value(QStringLiteral("TransactionID")).toString();
        insert.bindValue(QStringLiteral(":ItemID"), itemId);
        insert.bindValue(QStringLiteral(":Title"), order.value(QStringLiteral("Title")).toString());
        insert.bindValue(QStringLiteral(":RecipientID"), order.value(QStringLiteral("UserID")).toString());
        insert.bindValue(QStringLiteral(":Subject"), tmpl->subject);
        insert.bindValue(QStringLiteral(":Body"), FillPlaceholders(tmpl->body, order, FormatDateYMD(now)));
        insert.bindValue(QStringLiteral(":TransactionID"), transactionId);
        insert.bindValue(QStringLiteral(":MessageType"), kind.messageType);
        insert.bindValue(QStringLiteral(":CreationDate"), created);
        insert.bindValue(QStringLiteral(":account_name"), order.value(QStringLiteral("account_name")).toString());
        insert.bindValue(QStringLiteral(":ItemID2"), itemId);
        insert.bindValue(QStringLiteral(":TransactionID2"), transactionId);
        insert.bindValue(QStringLiteral(":MessageType2"), kind.messageType);
        if (!insert.exec()) {
            m_log.append(
                QStringLiteral("%1：订单 %2 的消息没有保存：%3")
                    .arg(kind.caption, order.value(QStringLiteral("LocalNo")).toString(), insert.lastError().text()));
            continue;
        }
        queued += insert.numRowsAffected() == 1 ? 1 : 0;
    }
    return queued;
}
