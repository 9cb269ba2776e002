/*
 * Reads, adds, changes and deletes rows of the message template table, and turns a template into a
 * picker entry and back. The read paths share one column list and one row reader, so the four
 * columns always come in the order read() expects. byId and byName both go through one(), which
 * asks for the first row that matches a fixed where clause with a single bound :value. A database
 * failure goes into the optional error string, and the method answers an empty list, nullopt, -1
 * or false.
 */
#include "MessageTemplates.h"

#include "db/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QString Columns = QStringLiteral("LocalNo,tempname,tempsubject,tempbody");

// Column positions 0 to 3 follow Columns exactly; changing either one alone would fill the wrong
// fields.
MessageTemplates::Template read(const QSqlQuery &q) {
    return {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

// Always answers false, so callers can write exec() || fail(...).
bool fail(const QSqlQuery &q, QString *error) {
    if (error) {
        *error = q.lastError().text();
    }
    return false;
}

} // namespace

QList<MessageTemplates::Template> MessageTemplates::all(QString *error) const {
    QList<Template> result;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select %1 from sor_tab_MessagesTemplate order by LocalNo").arg(Columns))) {
        fail(q, error);
        return result;
    }
    while (q.next()) {
        result << read(q);
    }
    return result;
}

// where is pasted into the SQL text as given, so it must be one of the fixed clauses from byId or
// byName; the looked-up value travels only as the bound :value. Only the first row is read, and
// with the LocalNo order that is the lowest one. No row gives nullopt with error left untouched.
std::optional<MessageTemplates::Template> MessageTemplates::one(const QString &where, const QVariant &value,
                                                                QString *error) const {
    const SqlDialect dialect = SqlDialect::forDatabase(m_db);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select %1%2 from sor_tab_MessagesTemplate where %3 order by LocalNo%4")
                  .arg(dialect.top(1), Columns, where, dialect.limit(1)));
    q.bindValue(QStringLiteral(":value"), value);
    if (!q.exec()) {
        fail(q, error);
        return std::nullopt;
    }
    if (!q.next()) {
        return std::nullopt;
    }
    return read(q);
}

std::optional<MessageTemplates::Template> MessageTemplates::byId(qint64 localNo, QString *error) const {
    return one(QStringLiteral("LocalNo=:value"), localNo, error);
}

std::optional<MessageTemplates::Template> MessageTemplates::byName(const QString &name, QString *error) const {
    return one(QStringLiteral("tempname=:value"), name, error);
}

qint64 MessageTemplates::save(qint64 localNo, const QString &name, const QString &subject, const QString &body,
                              QString *error) const {
    // A blank field stops the save before any query: a name of only spaces is refused just like an
    // empty one.
    if (name.trimmed().isEmpty() || subject.trimmed().isEmpty() || body.trimmed().isEmpty()) {
        if (error) {
            *error = QStringLiteral("不能为空");
        }
        return -1;
    }
    QSqlQuery q(m_db);
    // Any negative localNo means a new row. The database picks the LocalNo and insertReturningId
    // hands it back; an invalid value means the insert failed.
    if (localNo < 0) {
        const SqlDialect dialect = SqlDialect::forDatabase(m_db);
        q.prepare(
            dialect.insertText(QStringLiteral("sor_tab_MessagesTemplate"),
                               {QStringLiteral("tempname"), QStringLiteral("tempsubject"), QStringLiteral("tempbody")},
                               QStringLiteral("LocalNo")));
        q.bindValue(QStringLiteral(":tempname"), name);
        q.bindValue(QStringLiteral(":tempsubject"), subject);
        q.bindValue(QStringLiteral(":tempbody"), body);
        const QVariant id = dialect.insertReturningId(q, QStringLiteral("LocalNo"));
        if (!id.isValid()) {
            fail(q, error);
            return -1;
        }
        return id.toLongLong();
    }
    q.prepare(QStringLiteral("update sor_tab_MessagesTemplate set tempname=:tempname,tempsubject=:tempsubject,"
                             "tempbody=:tempbody where LocalNo=:LocalNo"));
    q.bindValue(QStringLiteral(":tempname"), name);
    q.bindValue(QStringLiteral(":tempsubject"), subject);
    q.bindValue(QStringLiteral(":tempbody"), body);
    q.bindValue(QStringLiteral(":LocalNo"), localNo);
    if (!q.exec()) {
        fail(q, error);
        return -1;
    }
    // An update that matches no row still executes without error, so a template deleted meanwhile
    // is caught here instead of being answered as saved.
    if (q.numRowsAffected() != 1) {
        if (error) {
            *error = QStringLiteral("模板 %1 已经不存在").arg(localNo);
        }
        return -1;
    }
    return localNo;
}

bool MessageTemplates::remove(qint64 localNo, QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("delete from sor_tab_MessagesTemplate where LocalNo=:LocalNo"));
    q.bindValue(QStringLiteral(":LocalNo"), localNo);
    // A LocalNo with no row still answers true, because the delete is not checked for affected
    // rows.
    return q.exec() || fail(q, error);
}

QString MessageTemplates::pickerEntry(const Template &t) {
    return QString::number(t.localNo) + u':' + t.name;
}

qint64 MessageTemplates::pickedId(const QString &entry) {
    bool ok = false;
    // Only the text before the first colon counts: "12:Ship: fast" gives 12, "12" alone also gives
    // 12, and "x:12" gives -1.
    const qint64 id = entry.section(u':', 0, 0).trimmed().toLongLong(&ok);
    return ok ? id : -1;
}

const QList<MessageTemplates::FixedName> &MessageTemplates::fixedNames() {
    static const QList<FixedName> names{
        {QStringLiteral("PurchaseItem"), QStringLiteral("买家购买物品，给买家发通知")},
        {QStringLiteral("PaymentReceived"), QStringLiteral("收到买家付款，给买家发通知")},
        {QStringLiteral("Shipping Notification"), QStringLiteral("发货通知")},
        {QStringLiteral("Item OnShipping"), QStringLiteral("提醒货物在运输途中")},
        {QStringLiteral("Confirm Delivery"), QStringLiteral("询问是否收到货")},
        {QStringLiteral("Request Feedback"), QStringLiteral("索要好评")},
        {QStringLiteral("Payment Reminder"), QStringLiteral("提醒买家付款")},
    };
    return names;
}
