#pragma once

#include "db/SqlDialect.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// 统计最新库存: for every product, the quantity on sale (items listed now with its number as SKU),
// sold (paid orders) and shipped (paid orders with a shipped time of five characters or more), and
// what is left in stock (bought in less shipped). Quantities are summed only where they read as
// whole numbers; the others are counted and named. All products change in one transaction, or none.
class StockComputation {
public:
    struct Line {
        QString productId;
        qint64 onSale = 0;
        qint64 sold = 0;
        qint64 shipped = 0;
        QString stock; // empty when nothing bought in is recorded
    };

    struct Result {
        bool ok = false;
        QString error;
        QList<Line> lines;   // one per product, by number
        QStringList leftOut; // quantities that are not whole numbers, where they are
    };

    StockComputation(QSqlDatabase db, SqlDialect dialect) : m_db(std::move(db)), m_dialect(dialect) {}

    Result run();

    // "12" and " 3 " are whole numbers; "2.5", "", "3 pcs" are not.
    static bool wholeNumber(const QString &text, qint64 *value);

private:
    QSqlDatabase m_db;
    SqlDialect m_dialect;
};
