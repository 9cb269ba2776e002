#include "ListCounts.h"

#include "db/SchemaTables.h"
#include "lists/ListKinds.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Reading more rows than this beyond one per account and kind folds them first.
constexpr int CompactAbove = 1000;

// The kinds counted in one table, and the columns their conditions read.
struct CountedTable {
    QString name;
    QList<const ListKind *> kinds;
    bool hasAccount = false;
    QStringList columns; // the table's own spelling; the account column first when there is one
};

QList<CountedTable> countedTables(const SqlDialect &dialect) {
    const QList<TableDef> defs = schemaTablesV1();
    static const QRegularExpression literal(QStringLiteral("'[^']*'"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    QList<CountedTable> tables;
    for (const ListKind &kind : ListKinds::all()) {
        auto it = std::find_if(tables.begin(), tables.end(), [&](const auto &t) { return t.name == kind.table; });
        if (it == tables.end()) {
            tables.append({kind.table, {}, false, {}});
            it = std::prev(tables.end());
        }
        it->kinds << &kind;
    }
    for (CountedTable &t : tables) {
        const auto def = std::find_if(defs.begin(), defs.end(), [&](const TableDef &d) { return d.name == t.name; });
        Q_ASSERT(def != defs.end());
        QString words;
        for (const ListKind *kind : t.kinds) {
            words += QString(kind->condition(dialect.lengthFunction())).remove(literal) + u' ';
        }
        t.hasAccount = def->hasColumn(QStringLiteral("account_name"));
        if (t.hasAccount) {
            t.columns << QStringLiteral("account_name");
        }
        for (const ColumnDef &c : def->columns) {
            if (t.columns.contains(c.name, Qt::CaseInsensitive)) {
                continue;
            }
            for (auto m = word.globalMatch(words); m.hasNext();) {
                if (m.next().captured().compare(c.name, Qt::CaseInsensitive) == 0) {
                    t.columns << c.name;
                    break;
                }
            }
        }
    }
    return tables;
}

QString shortName(const QString &table) {
    return table.mid(8); // past "sor_tab_"
}

// How each source of rows (a FROM item aliased a, with +1 or -1) changes the counts: one row per
// account and kind that moved. NULL conditions count nothing, as in a WHERE.
QString deltaSelect(const CountedTable &t, const QList<QPair<QString, int>> &sources, const SqlDialect &dialect) {
    QStringList kindRows;
    QStringList cases;
    for (const ListKind *kind : t.kinds) {
        kindRows << QStringLiteral("SELECT %1%2")
                        .arg(kind->kind)
                        .arg(kindRows.isEmpty() ? QStringLiteral(" AS lk_kind") : QString());
        cases << QStringLiteral("WHEN %1 THEN CASE WHEN %2 THEN 1 ELSE 0 END")
                     .arg(kind->kind)
                     .arg(kind->condition(dialect.lengthFunction()));
    }
    const QString account = t.hasAccount ? QStringLiteral("COALESCE(a.account_name,'')") : QStringLiteral("''");
    QStringList parts;
    for (const auto &[source, sign] : sources) {
        parts << QStringLiteral("SELECT %1 AS account_name, k.lk_kind, %2(CASE k.lk_kind %3 END) AS d "
                                "FROM %4 a CROSS JOIN (%5) k")
                     .arg(account, sign < 0 ? QStringLiteral("-") : QString(), cases.join(u' '), source,
                          kindRows.join(QStringLiteral(" UNION ALL ")));
    }
    return QStringLiteral("SELECT account_name, lk_kind, SUM(d) FROM (%1) x WHERE d<>0 "
                          "GROUP BY account_name, lk_kind HAVING SUM(d)<>0")
        .arg(parts.join(QStringLiteral(" UNION ALL ")));
}

QString insertDeltas() {
    return QStringLiteral("INSERT INTO %1 (account_name, kind, n) ").arg(QLatin1String(ListCounts::Table));
}

// The NEW or OLD row of a row trigger as a row of bare column names, as the conditions read them.
QString sqliteRow(const CountedTable &t, const char *which) {
    QStringList columns;
    for (const QString &c : t.columns) {
        columns << QStringLiteral("%1.%2 AS %2").arg(QLatin1String(which), c);
    }
    return u'(' + QStringLiteral("SELECT ") + (columns.isEmpty() ? QStringLiteral("1 AS one") : columns.join(u',')) +
           u')';
}

QStringList sqliteTriggers(const CountedTable &t, const SqlDialect &dialect) {
    const QString upsert = QStringLiteral(" ON CONFLICT (account_name, kind) DO UPDATE SET n=n+excluded.n");
    const QString name = QStringLiteral("tr_%1_counts").arg(shortName(t.name));
    QStringList statements;
    statements << QStringLiteral("CREATE TRIGGER %1_ins AFTER INSERT ON %2 BEGIN %3%4%5; END")
                      .arg(name, t.name, insertDeltas(), deltaSelect(t, {{sqliteRow(t, "NEW"), 1}}, dialect), upsert);
    statements << QStringLiteral("CREATE TRIGGER %1_del AFTER DELETE ON %2 BEGIN %3%4%5; END")
                      .arg(name, t.name, insertDeltas(), deltaSelect(t, {{sqliteRow(t, "OLD"), -1}}, dialect), upsert);
    // Updates of the other columns (descriptions, hit counts) cannot move a record between lists.
    if (!t.columns.isEmpty()) {
        statements << QStringLiteral("CREATE TRIGGER %1_upd AFTER UPDATE OF %2 ON %3 BEGIN %4%5%6; END")
                          .arg(name, t.columns.join(u','), t.name, insertDeltas(),
                               deltaSelect(t, {{sqliteRow(t, "NEW"), 1}, {sqliteRow(t, "OLD"), -1}}, dialect), upsert);
    }
    return statements;
}

QString postgresFunction(const CountedTable &t) {
    return QStringLiteral("sor_fn_%1_counts").arg(shortName(t.name)).toLower();
}

// Statement triggers see every row a statement wrote at once. A trigger with transition tables
// takes one event, so each event has its own, all calling one function.
QStringList postgresTriggers(const CountedTable &t, const SqlDialect &dialect) {
    const QString short_ = shortName(t.name);
    const QString function = postgresFunction(t);
    QStringList statements;
    statements << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN "
                                 "IF TG_OP = 'INSERT' THEN %2%3; "
                                 "ELSIF TG_OP = 'DELETE' THEN %2%4; "
                                 "ELSE %2%5; END IF; RETURN NULL; END $body$")
                      .arg(
                          function, insertDeltas(), deltaSelect(t, {{QStringLiteral("new_rows"), 1}}, dialect),
                          deltaSelect(t, {{QStringLiteral("old_rows"), -1}}, dialect),
                          deltaSelect(t, {{QStringLiteral("new_rows"), 1}, {QStringLiteral("old_rows"), -1}}, dialect));
    const auto trigger = [&](const char *suffix, const char *event, const char *tables) {
        return QStringLiteral("CREATE TRIGGER tr_%1_counts_%2 AFTER %3 ON %4 REFERENCING %5 FOR EACH STATEMENT "
                              "EXECUTE FUNCTION %6()")
            .arg(short_, QLatin1String(suffix), QLatin1String(event), t.name, QLatin1String(tables), function);
    };
    statements << trigger("ins", "INSERT", "NEW TABLE AS new_rows")
               << trigger("del", "DELETE", "OLD TABLE AS old_rows");
    if (!t.columns.isEmpty()) {
        statements << trigger("upd", "UPDATE", "OLD TABLE AS old_rows NEW TABLE AS new_rows");
    }
    return statements;
}

QStringList sqlServerTriggers(const CountedTable &t, const SqlDialect &dialect) {
    return {
        QStringLiteral("CREATE TRIGGER tr_%1_counts ON %2 AFTER INSERT, %3DELETE AS BEGIN SET NOCOUNT ON; %4%5; END")
            .arg(shortName(t.name), t.name, t.columns.isEmpty() ? QString() : QStringLiteral("UPDATE, "),
                 insertDeltas(),
                 deltaSelect(t, {{QStringLiteral("inserted"), 1}, {QStringLiteral("deleted"), -1}}, dialect))};
}

} // namespace

QStringList ListCounts::schemaStatements(const SqlDialect &dialect) {
    const QString table = QLatin1String(Table);
    const QList<CountedTable> tables = countedTables(dialect);
    // A step run again on an older version number builds everything afresh from the records.
    QStringList statements;
    for (const CountedTable &t : tables) {
        const QString name = QStringLiteral("tr_%1_counts").arg(shortName(t.name));
        switch (dialect.kind()) {
        case SqlDialect::Kind::Sqlite:
            for (const char *suffix : {"_ins", "_del", "_upd"}) {
                statements << QStringLiteral("DROP TRIGGER IF EXISTS %1%2").arg(name, QLatin1String(suffix));
            }
            break;
        case SqlDialect::Kind::PostgreSql:
            statements << QStringLiteral("DROP FUNCTION IF EXISTS %1() CASCADE").arg(postgresFunction(t));
            break;
        case SqlDialect::Kind::SqlServer:
            statements << QStringLiteral("IF OBJECT_ID('%1') IS NOT NULL DROP TRIGGER %1").arg(name);
            break;
        }
    }
    statements << (dialect.kind() == SqlDialect::Kind::SqlServer
                       ? QStringLiteral("IF OBJECT_ID('%1') IS NOT NULL DROP TABLE %1").arg(table)
                       : QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    statements << QStringLiteral("CREATE TABLE %1 (account_name %2 NOT NULL, kind %3 NOT NULL, n %3 NOT NULL)")
                      .arg(table, dialect.columnType(SqlDialect::ColumnType::Text),
                           dialect.columnType(SqlDialect::ColumnType::Integer));
    if (dialect.kind() == SqlDialect::Kind::Sqlite) {
        statements << QStringLiteral("CREATE UNIQUE INDEX ux_ListCounts_1 ON %1 (account_name, kind)").arg(table);
    }
    for (const CountedTable &t : tables) {
        // One scan per kind: the list indexes serve most of them.
        for (const ListKind *kind : t.kinds) {
            const QString account = t.hasAccount ? QStringLiteral("COALESCE(account_name,'')") : QStringLiteral("''");
            statements << insertDeltas() + QStringLiteral("SELECT %1, %2, COUNT(*) FROM %3 WHERE %4 %5")
                                               .arg(account)
                                               .arg(kind->kind)
                                               .arg(t.name, kind->condition(dialect.lengthFunction()),
                                                    t.hasAccount ? QStringLiteral("GROUP BY ") + account
                                                                 : QStringLiteral("HAVING COUNT(*)>0"));
        }
        switch (dialect.kind()) {
        case SqlDialect::Kind::Sqlite:
            statements << sqliteTriggers(t, dialect);
            break;
        case SqlDialect::Kind::PostgreSql:
            statements << postgresTriggers(t, dialect);
            break;
        case SqlDialect::Kind::SqlServer:
            statements << sqlServerTriggers(t, dialect);
            break;
        }
    }
    return statements;
}

QHash<int, int> ListCounts::read(QSqlDatabase db, const SqlDialect &dialect, const QString &account, QString *error) {
    QHash<int, int> counts;
    for (const ListKind &kind : ListKinds::all()) {
        counts.insert(kind.kind, 0);
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT account_name, kind, SUM(n), COUNT(*) FROM %1 GROUP BY account_name, kind")
                    .arg(QLatin1String(Table)))) {
        if (error) {
            *error = q.lastError().text();
        }
        return counts;
    }
    int rows = 0;
    int groups = 0;
    while (q.next()) {
        ++groups;
        rows += q.value(3).toInt();
        const ListKind *kind = ListKinds::find(q.value(1).toInt());
        if (kind && (!kind->accountFilter || account.isEmpty() || q.value(0).toString() == account)) {
            counts[kind->kind] += q.value(2).toInt();
        }
    }
    q.finish();
    if (rows - groups > CompactAbove) {
        compact(db, dialect); // the counts stand as read whether or not this works
    }
    return counts;
}

bool ListCounts::count(QSqlQuery &query, int kind, const QString &account) {
    query.prepare(QStringLiteral("SELECT COALESCE(SUM(n),0) FROM %1 WHERE kind=:kind").arg(QLatin1String(Table)) +
                  (account.isEmpty() ? QString() : QStringLiteral(" AND account_name=:account")));
    query.bindValue(QStringLiteral(":kind"), kind);
    if (!account.isEmpty()) {
        query.bindValue(QStringLiteral(":account"), account);
    }
    return query.exec();
}

bool ListCounts::compact(QSqlDatabase db, const SqlDialect &dialect, QString *error) {
    // One statement (one batch on SQL Server), never a BEGIN of its own: a caller's open transaction
    // simply takes the fold in, and a refused fold leaves nothing half done.
    const QString table = QLatin1String(Table);
    QString statement;
    switch (dialect.kind()) {
    case SqlDialect::Kind::Sqlite:
        // Rows are one per account and kind already; only the emptied ones go.
        statement = QStringLiteral("DELETE FROM %1 WHERE n=0").arg(table);
        break;
    case SqlDialect::Kind::PostgreSql:
        // The delete sees committed rows only, so a writer's rows in flight stay for the next fold;
        // a second fold at once skips the rows this one deleted, so no delta is summed twice.
        statement = QStringLiteral("WITH gone AS (DELETE FROM %1 RETURNING account_name, kind, n) "
                                   "INSERT INTO %1 (account_name, kind, n) SELECT account_name, kind, SUM(n) "
                                   "FROM gone GROUP BY account_name, kind HAVING SUM(n)<>0")
                        .arg(table);
        break;
    case SqlDialect::Kind::SqlServer:
        // READPAST leaves rows of writers in flight to the next fold, as the delete does on PostgreSQL;
        // a nested BEGIN/COMMIT only counts inside a caller's transaction.
        statement = QStringLiteral("SET NOCOUNT ON; SET XACT_ABORT ON; BEGIN TRANSACTION; "
                                   "DECLARE @gone TABLE (account_name NVARCHAR(255), kind INT, n INT); "
                                   "DELETE FROM %1 WITH (READPAST) OUTPUT deleted.account_name, deleted.kind, "
                                   "deleted.n INTO @gone; INSERT INTO %1 (account_name, kind, n) SELECT "
                                   "account_name, kind, SUM(n) FROM @gone GROUP BY account_name, kind "
                                   "HAVING SUM(n)<>0; COMMIT TRANSACTION")
                        .arg(table);
        break;
    }
    QSqlQuery q(db);
    if (!q.exec(statement)) {
        if (error) {
            *error = q.lastError().text();
        }
        return false;
    }
    return true;
}
