#pragma once

#include "db/SqlDialect.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The customer file: buyers taken from the downloaded orders or a workbook, looked up by the end
// of their id, and what each of them bought.
class CustomerFile {
public:
    struct Customer {
        qint64 localNo = 0;
        QString userId;
        QString name;
        QString email;
        QString phone;
        QString country;
        QString stateOrProvince;
        QString cityName;
        QString street1;
        QString postalCode;
    };

    struct Purchase {
        qint64 localNo = 0;
        QString salesRecordNumber;
        QString sku;
        QString title;
        QString quantity;
        QString amountPaid;
        QString createdDate;
    };

    CustomerFile(QSqlDatabase db, SqlDialect dialect) : m_db(std::move(db)), m_dialect(dialect) {}

    // The customers whose id ends with the trimmed text (every customer for an empty one), by id.
    std::optional<QList<Customer>> search(const QString &text, QString *error) const;
    bool remove(qint64 localNo, QString *error) const;
    // Every buyer of the orders who is not a customer yet, once per address and account he used;
    // answers how many customers were added.
    std::optional<int> addFromOrders(QString *error) const;
    std::optional<QList<Purchase>> purchases(const QString &userId, QString *error) const;

private:
    QSqlDatabase m_db;
    SqlDialect m_dialect;
};
