#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The packing list with item pictures: one block per buyer address and order number, two blocks
// to a row, each with the order lines whose item is a local listing. Every value is escaped; the
// page is UTF-8.
class PackingList {
public:
    explicit PackingList(QSqlDatabase db) : m_db(std::move(db)) {}

    // The page; empty with error set on a database error.
    QByteArray html(const QList<qint64> &orders, QString *error) const;
    bool write(const QList<qint64> &orders, const QString &path, QString *error) const;

private:
    QSqlDatabase m_db;
};
