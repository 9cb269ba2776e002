#include "BenchData.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace {

constexpr int RowsPerStatement = 50;
constexpr int RowsPerTransaction = 20000;

// One INSERT of RowsPerStatement rows with positional marks, prepared once and run for every full
// group; the rest goes in with a statement of its own length.
class BatchInsert {
public:
    BatchInsert(QSqlDatabase db, QString head, int columns)
        : m_db(std::move(db)), m_head(std::move(head)), m_columns(columns) {}

    // rowValues(i, values) appends row i's values in column order.
    bool run(int rows, const std::function<void(int, QVariantList &)> &rowValues, QString *error) {
        QSqlQuery full(m_db);
        if (!full.prepare(text(RowsPerStatement))) {
            return fail(full, error);
        }
        QVariantList values;
        values.reserve(RowsPerStatement * m_columns);
        int row = 0;
        while (row < rows) {
            if (!m_db.transaction()) {
                *error = m_db.lastError().text();
                return false;
            }
            const int end = std::min(rows, row + RowsPerTransaction);
            while (row < end) {
                const int n = std::min(RowsPerStatement, end - row);
                values.clear();
                for (int i = 0; i < n; ++i) {
                    rowValues(row + i, values);
                }
                QSqlQuery part(m_db);
                QSqlQuery &q = n == RowsPerStatement ? full : part;
                if (n != RowsPerStatement && !part.prepare(text(n))) {
                    return fail(part, error);
                }
                for (int v = 0; v < values.size(); ++v) {
                    q.bindValue(v, values[v]);
                }
                if (!q.exec()) {
                    return fail(q, error);
                }
                row += n;
            }
            if (!m_db.commit()) {
                *error = m_db.lastError().text();
                return false;
            }
        }
        return true;
    }

private:
    QString text(int rows) const {
        const QString one = u'(' + QStringList(m_columns, QStringLiteral("?")).join(u',') + u')';
        return m_head + QStringLiteral(" values ") + QStringList(rows, one).join(u',');
    }
    bool fail(const QSqlQuery &q, QString *error) {
        *error = q.lastError().text();
        m_db.rollback();
        return false;
    }

    QSqlDatabase m_db;
    QString m_head;
    int m_columns;
};

QString orderDate(int i) {
    return QStringLiteral("2026-%1-%2T08:15:00.000Z")
        .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
        .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
}

} // namespace

BenchScale BenchScale::year() {
    return {100000, 50000, 5, 20000};
}

BenchScale BenchScale::years() {
    return {1000000, 200000, 20, 4000};
}

QStringList BenchScale::accountNames() const {
    QStringList names{QStringLiteral("east_shop"), QStringLiteral("global_gadgets"), QStringLiteral("shoes4u"),
                      QStringLiteral("东方小铺"), QStringLiteral("o'brien_store")};
    for (int i = int(names.size()); i < accounts; ++i) {
        names << QStringLiteral("shop_%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    }
    return names.mid(0, accounts);
}

bool BenchData::present() const {
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions")) && q.next() &&
           q.value(0).toInt() >= m_scale.orders;
}

bool BenchData::generate(QString *error) {
    if (m_db.driverName() == QLatin1String("QSQLITE")) {
        // Test data that is made again if lost: no waiting for the disk at each commit.
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA synchronous=OFF"));
    }
    QElapsedTimer timer;
    timer.start();
    if (!insertAccounts(error) || !insertItems(error) || !insertOrders(error)) {
        return false;
    }
    const double seconds = std::max(1e-9, double(timer.nsecsElapsed()) / 1e9);
    m_rate = double(m_scale.orders + m_scale.items) / seconds;
    return true;
}

bool BenchData::insertAccounts(QString *error) {
    const QStringList names = m_scale.accountNames();
    return BatchInsert(m_db, QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token)"), 2)
        .run(
            int(names.size()), [&](int i, QVariantList &v) { v << names[i] << QStringLiteral("T"); }, error);
}

bool BenchData::insertItems(QString *error) {
    const QStringList names = m_scale.accountNames();
    const QString paragraph = QStringLiteral("<p>Quality item, fast shipping &amp; easy returns.</p>");
    const QString description = paragraph.repeated(std::max(1, m_scale.descriptionBytes / int(paragraph.size())));
    const QVariant null;
    return BatchInsert(m_db,
                       QStringLiteral("insert into sor_tab_items(Title,SKU,ListingType,ListingDuration,StartPrice,"
                                      "Quantity,Site,account_name,EbayStatus,QuantitySold,eBayItemID,Description,"
                                      "EndTime,TimeLeft,Shipping_ID,ReturnPolicy_ID,ItemSpecifics_No)"),
                       17)
        .run(
            m_scale.items,
            [&](int i, QVariantList &v) {
                v << QStringLiteral("LED Desk Lamp 台灯 model %1").arg(i) << QStringLiteral("SKU-%1").arg(i % 5000)
                  << QStringLiteral("FixedPriceItem") << QStringLiteral("GTC")
                  << QStringLiteral("%1.99").arg(5 + i % 50) << QStringLiteral("10") << QStringLiteral("US")
                  << names[i % names.size()] << (i % 10 == 0 ? null : QVariant(i % 3 == 0 ? 0 : 1))
                  << QString::number(i % 4) << QString::number(110000000000LL + i) << description
                  << QStringLiteral("2027-01-01T00:00:00.000Z") << QStringLiteral("20天 5时") << 1 << 1 << 1;
            },
            error);
}

bool BenchData::insertOrders(QString *error) {
    const QStringList names = m_scale.accountNames();
    const QVariant null;
    return BatchInsert(m_db,
                       QStringLiteral("insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,UserID,Name1,"
                                      "Street1,CityName,Country,Title,SKU,QuantityPurchased,LotSize,AmountPaid,"
                                      "CreatedDate,Status,account_name,shippedtime,TransactionSiteID,PaidTime,Email,"
                                      "salesrecordnum,CommentStatus)"),
                       21)
        .run(
            m_scale.orders,
            [&](int i, QVariantList &v) {
                const QString date = orderDate(i);
                const bool shipped = i % 3 != 0;
                v << QString::number(110000000000LL + i % m_scale.items) << QString::number(2000000000LL + i)
                  << QStringLiteral("buyer_%1").arg(i % 20000) << QStringLiteral("Buyer Name")
                  << QStringLiteral("1 Main St") << QStringLiteral("Springfield") << QStringLiteral("US")
                  << QStringLiteral("LED Desk Lamp 台灯 model %1").arg(i % m_scale.items) << QStringLiteral("SKU-1")
                  << QStringLiteral("1") << QStringLiteral("") << QStringLiteral("19.99") << date
                  << QString::fromLatin1(i % 10 == 0 ? "0" : "1") << names[i % names.size()]
                  << (shipped ? QVariant(date.left(10)) : null) << QStringLiteral("US") << date
                  << QStringLiteral("buyer@example.com") << i << (i % 97 == 0 ? QVariant(1) : null);
            },
            error);
}
