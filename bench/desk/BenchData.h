#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The records of a seller's years for the desk benchmark, written through the program's own
// connection so that SQLite and PostgreSQL get the same rows.
struct BenchScale {
    int orders = 0;
    int items = 0;
    int accounts = 0;
    int descriptionBytes = 0;

    // A year of sales: 100,000 orders, 50,000 items with 20 KB descriptions, five accounts.
    static BenchScale year();
    // A big seller's years: 1,000,000 orders, 200,000 items with 4 KB descriptions, 20 accounts.
    static BenchScale years();
    QStringList accountNames() const;
};

class BenchData {
public:
    BenchData(QSqlDatabase db, BenchScale scale) : m_db(std::move(db)), m_scale(scale) {}

    // True when the database already holds the orders of this scale.
    bool present() const;
    // Fills an empty schema: many rows per statement, one transaction per batch of statements.
    bool generate(QString *error);
    // Rows written per second by the last generate.
    double rowsPerSecond() const { return m_rate; }

private:
    bool insertAccounts(QString *error);
    bool insertItems(QString *error);
    bool insertOrders(QString *error);

    QSqlDatabase m_db;
    BenchScale m_scale;
    double m_rate = 0;
};
