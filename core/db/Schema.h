#pragma once

#include "db/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Creates the database and brings it up to the version this build needs. Each upgrade step runs
// in one transaction that also stores the new version, so a step is either done or not at all.
class Schema {
public:
    static constexpr int CurrentVersion = 8;
    static constexpr const char *VersionTable = "sor_schema_version";

    explicit Schema(QSqlDatabase db);

    // Creates or upgrades; safe to run from several programs at once.
    bool upgrade(QString *error);
    // 0 for a database without the schema; -1 when the version cannot be read.
    int version() const;

    // A column a step adds to a table of an earlier step.
    struct AddedColumn {
        QString table;
        QString column;
        SqlDialect::ColumnType type;
    };
    static QList<AddedColumn> addedColumns(int step);

    // The statements of one step, as upgrade runs them: its added columns first.
    static QStringList stepStatements(int step, const SqlDialect &dialect);
    // The whole schema as one script, for setting up a server by hand.
    static QString script(const SqlDialect &dialect);

private:
    bool runStep(int step, QString *error);

    QSqlDatabase m_db;
    SqlDialect m_dialect;
};
