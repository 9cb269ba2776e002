#pragma once

#include "db/SqlDialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QSqlQuery;

// The record count of every list kind per account, kept by triggers inside each writer's own
// transaction: exact the moment a write commits, untouched by one that rolls back. Readers sum
// the rows of an account and kind.
//
// SQLite takes one writer at a time, so its triggers add to one row per account and kind. On
// PostgreSQL and SQL Server writers run side by side; one shared row would make them wait on each
// other and deadlock when two touch the same two rows in opposite orders, so their statement
// triggers only append delta rows, which compact() folds.
class ListCounts {
public:
    static constexpr const char *Table = "sor_tab_ListCounts";

    // The table, its triggers on every table with list kinds, and its first rows from the records
    // already there.
    static QStringList schemaStatements(const SqlDialect &dialect);

    // The counts of every kind for an account (empty: all); kinds without an account filter
    // count every account. Folds the deltas first when they have piled up.
    static QHash<int, int> read(QSqlDatabase db, const SqlDialect &dialect, const QString &account,
                                QString *error = nullptr);
    // Prepares and runs the count of one kind: one row, one value.
    static bool count(QSqlQuery &query, int kind, const QString &account);

    // Folds the rows into one per account and kind in one statement, keeping every sum; writers in
    // flight are not waited for and lose nothing. Inside a caller's transaction it is part of it.
    static bool compact(QSqlDatabase db, const SqlDialect &dialect, QString *error = nullptr);
};
