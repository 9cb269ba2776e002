#pragma once

#include "db/SqlDialect.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The four figures of the summary report: listings per state and per account, orders per day and
// listings per site, account and SKU. The same rows in the same order on every database engine.
class SummaryReport {
public:
    struct Count {
        QString label;
        qint64 count = 0;
    };
    struct SkuCount {
        QString site;
        QString account;
        QString sku;
        qint64 count = 0;
    };
    struct Figures {
        QList<Count> listings; // per EbayStatus, listed items only
        QList<Count> accounts; // listed items per account
        QList<Count> orders;   // per day: the first 10 characters of CreatedDate
        QList<SkuCount> skus;  // items with a SKU, by SKU
    };

    SummaryReport(QSqlDatabase db, SqlDialect dialect) : m_db(std::move(db)), m_dialect(dialect) {}

    // All four or none: empty with the database's reason.
    std::optional<Figures> load(QString *error) const;

private:
    QSqlDatabase m_db;
    SqlDialect m_dialect;
};
