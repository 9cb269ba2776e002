/*
 * Reads and writes the downloaded-order rows of sor_tab_GetSellerTransactions, keyed by LocalNo.
 * first fills the edit boxes from one selected order. save turns the ticked Changes into a single
 * update over all selected orders. Column names come only from fixed literals and every typed
 * value goes through a numbered placeholder, while the LocalNo list is written into the text as
 * plain integers.
 */
#include "OrderEdit.h"

#include "lists/NumberText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Joins the keys as decimal numbers, so {12, 7} gives "12,7". An empty list gives an empty text,
// which is why both callers check for no orders before building SQL.
QString idList(const QList<qint64> &ids) {
    QStringList keys;
    for (qint64 id : ids) {
        keys << QString::number(id);
    }
    return keys.join(u',');
}

} // namespace

const QStringList &OrderEdit::exceptionTypes() {
    static const QStringList types{QStringLiteral("缺货"), QStringLiteral("丢货"), QStringLiteral("其它")};
    return types;
}

OrderEdit::Values OrderEdit::first(const QList<qint64> &orders, QString *error) const {
    Values v;
    if (orders.isEmpty()) {
        return v;
    }
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select ShipmentTrackingNumber,ShippingCarrierUsed,QuantityPurchased,Title,OrderID,SKU,"
                               "TransactionPrice from sor_tab_GetSellerTransactions where LocalNo in (%1) "
                               "order by LocalNo")
                    .arg(idList(orders)))) {
        *error = q.lastError().text();
        return v;
    }
    // Only the first row is read, and with order by LocalNo that is the smallest selected key.
    // When no row matches, every field stays empty.
    if (q.next()) {
        v = Values{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toString(), q.value(5).toString(), q.value(6).toString()};
    }
    return v;
}

bool OrderEdit::save(const QList<qint64> &orders, const Changes &c, QString *error) {
    QStringList assignments;
    QList<QPair<QString, QVariant>> values;
    // Each call takes its mark from the count of values bound so far. Ticking tracking and
    // quantity therefore yields
    // ShipmentTrackingNumber=:v0,ShippingCarrierUsed=:v1,QuantityPurchased=:v2. Each value is
    // trimmed before it is bound.
    const auto set = [&](const char *column, const QString &text) {
        const QString mark = QStringLiteral(":v%1").arg(values.size());
        assignments << QLatin1String(column) + u'=' + mark;
        values << qMakePair(mark, QVariant(text.trimmed()));
    };
    if (c.tracking) {
        set("ShipmentTrackingNumber", c.values.tracking);
        set("ShippingCarrierUsed", c.values.carrier);
    }
    if (c.quantity) {
        // An empty result from the check is treated as invalid input. The number checks run before
        // the nothing-ticked and no-orders checks, so a bad number is reported first.
        const QString quantity = NumberText::check(c.values.quantity, NumberText::Kind::Count);
        if (quantity.isEmpty()) {
            *error = QStringLiteral("卖出数量输入不正确：应为整数");
            return false;
        }
        set("QuantityPurchased", quantity);
    }
    if (c.title) {
        set("Title", c.values.title);
    }
    if (c.orderId) {
        set("OrderID", c.values.orderId);
    }
    if (c.sku) {
        set("SKU", c.values.sku);
    }
    if (c.markException) {
        assignments << QStringLiteral("CommentStatus=1");
        set("CommentType", c.exceptionType);
    }
    if (c.markNormal) {
        assignments << QStringLiteral("CommentStatus=NULL");
    }
    if (c.price) {
        const QString price = NumberText::check(c.values.price, NumberText::Kind::Price);
        if (price.isEmpty()) {
            *error = QStringLiteral("价格输入不正确");
            return false;
        }
        set("TransactionPrice", price);
    }
    if (assignments.isEmpty()) {
        *error = QStringLiteral("没有勾选要修改的内容：请先勾选要改的项目，再点“保存修改”");
        return false;
    }
    if (orders.isEmpty()) {
        *error = QStringLiteral("请先勾选择指定的记录");
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update sor_tab_GetSellerTransactions set %1 where LocalNo in (%2)")
                  .arg(assignments.join(u','), idList(orders)));
    for (const auto &[mark, value] : std::as_const(values)) {
        q.bindValue(mark, value);
    }
    if (!q.exec()) {
        *error = QStringLiteral("保存失败：%1").arg(q.lastError().text());
        return false;
    }
    return true;
}
