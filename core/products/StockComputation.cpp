/*
 * Recomputes each product's on-sale, sold, shipped and stock quantities from listed items and paid
 * orders inside one transaction. run seeds a sum for every product number and adds the item and
 * order quantities that wholeNumber accepts. It then writes the sums back per product, lets the
 * database derive stock, and reads every product back in number order. Any failing query rolls
 * everything back through fail.
 */
#include "StockComputation.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// These are the running totals for one product number, each starting at zero.
struct Sums {
    qint64 onSale = 0;
    qint64 sold = 0;
    qint64 shipped = 0;
};

} // namespace

bool StockComputation::wholeNumber(const QString &text, qint64 *value) {
    // At most 18 digits are allowed, so toLongLong never overflows a qint64; a sign is accepted,
    // so "-3" reads as -3.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch()) {
        return false;
    }
    *value = trimmed.toLongLong();
    return true;
}

StockComputation::Result StockComputation::run() {
    Result result;
    // The lambda records the query's error, rolls the transaction back and returns the result, so
    // a failing step leaves every product as it was.
    const auto fail = [&](const QSqlQuery &q) {
        result.error = q.lastError().text();
        m_db.rollback();
        return result;
    };
    if (!m_db.transaction()) {
        result.error = m_db.lastError().text();
        return result;
    }
    QHash<QString, Sums> sums;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select productid from sor_tab_Products"))) {
        return fail(q);
    }
    // Seeding every product means one with no items and no orders still gets 0, 0, 0 written.
    while (q.next()) {
        sums.insert(q.value(0).toString(), Sums());
    }
    // Only rows whose SKU is a product number take part; the database does that match.
    if (!q.exec(QStringLiteral("select LocalNo,sku,Quantity from sor_tab_items where EbayStatus=1 and "
                               "sku in (select productid from sor_tab_Products)"))) {
        return fail(q);
    }
    while (q.next()) {
        qint64 n = 0;
        // A quantity that is not a whole number adds nothing; it is named by its record, SKU and
        // text instead.
        if (wholeNumber(q.value(2).toString(), &n)) {
            sums[q.value(1).toString()].onSale += n;
        } else {
            result.leftOut << QStringLiteral("商品 %1（货号 %2）的数量“%3”")
                                  .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        }
    }
    // The dialect's length of shippedtime decides shipped. An order of quantity 2 whose shipped
    // time has 4 characters adds 2 to sold and 0 to shipped.
    if (!q.exec(QStringLiteral("select LocalNo,sku,QuantityPurchased,case when %1>=5 then 1 else 0 end "
                               "from sor_tab_GetSellerTransactions where Status='1' and "
                               "sku in (select productid from sor_tab_Products)")
                    .arg(m_dialect.length(QStringLiteral("shippedtime"))))) {
        return fail(q);
    }
    while (q.next()) {
        qint64 n = 0;
        if (!wholeNumber(q.value(2).toString(), &n)) {
            result.leftOut << QStringLiteral("订单 %1（货号 %2）的数量“%3”")
                                  .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
            continue;
        }
        Sums &s = sums[q.value(1).toString()];
        s.sold += n;
        // Column 3 holds the 1 or 0 that the case expression chose.
        s.shipped += q.value(3).toInt() == 1 ? n : 0;
    }

    QSqlQuery update(m_db);
    update.prepare(QStringLiteral("update sor_tab_Products set onSaleQty=:onSale,SoldQty=:sold,ShippedQty=:shipped "
                                  "where productid=:productid"));
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        update.bindValue(QStringLiteral(":onSale"), it->onSale);
        update.bindValue(QStringLiteral(":sold"), it->sold);
        update.bindValue(QStringLiteral(":shipped"), it->shipped);
        update.bindValue(QStringLiteral(":productid"), it.key());
        if (!update.exec()) {
            return fail(update);
        }
    }
    // The subtraction runs in SQL. Bought in 100 and shipped 30 give 70; a product with no
    // TotalInQty gets NULL, which the read below turns into empty text.
    if (!q.exec(QStringLiteral("update sor_tab_Products set StockQty=TotalInQty-ShippedQty"))) {
        return fail(q);
    }
    if (!q.exec(QStringLiteral("select productid,onSaleQty,SoldQty,ShippedQty,StockQty from sor_tab_Products "
                               "order by productid"))) {
        return fail(q);
    }
    while (q.next()) {
        result.lines << Line{q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                             q.value(3).toLongLong(), q.value(4).isNull() ? QString() : q.value(4).toString()};
    }
    // The reading query is finished before the commit; a failed commit keeps its error and rolls
    // back.
    q.finish();
    if (!m_db.commit()) {
        result.error = m_db.lastError().text();
        m_db.rollback();
        return result;
    }
    result.ok = true;
    return result;
}
