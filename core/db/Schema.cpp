#include "Schema.h"

#include "db/SchemaTables.h"
#include "db/SeedData.h"
#include "lists/ListCounts.h"
#include "lists/ListKinds.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString tableShortName(const QString &table) {
    return table.startsWith(QLatin1String("sor_tab_"), Qt::CaseInsensitive) ? table.mid(8) : table;
}

QStringList createTableStatements(const TableDef &table, const SqlDialect &dialect) {
    QStringList columns;
    for (const ColumnDef &c : table.columns) {
        columns << c.name + u' ' + dialect.columnType(c.type);
    }
    QStringList statements{QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, columns.join(QStringLiteral(", ")))};
    int n = 0;
    for (const QStringList &key : table.uniqueKeys) {
        statements << QStringLiteral("CREATE UNIQUE INDEX ux_%1_%2 ON %3 (%4)")
                          .arg(tableShortName(table.name))
                          .arg(++n)
                          .arg(table.name, key.join(u','));
    }
    n = 0;
    for (const QStringList &index : table.indexes) {
        statements << QStringLiteral("CREATE INDEX ix_%1_%2 ON %3 (%4)")
                          .arg(tableShortName(table.name))
                          .arg(++n)
                          .arg(table.name, index.join(u','));
    }
    return statements;
}

QString versionTableStatement(const SqlDialect &dialect) {
    return dialect.createTableIfMissing(
        QLatin1String(Schema::VersionTable),
        QStringLiteral("version ") + dialect.columnType(SqlDialect::ColumnType::Integer) + QStringLiteral(" NOT NULL"));
}

QStringList versionStatements(int version) {
    return {
        QStringLiteral("DELETE FROM %1").arg(QLatin1String(Schema::VersionTable)),
        QStringLiteral("INSERT INTO %1 (version) VALUES (%2)").arg(QLatin1String(Schema::VersionTable)).arg(version)};
}

// A step may run again on an older version number: an index it made before stays.
QString indexIfMissing(const SqlDialect &dialect, const QString &index, const QString &table, const QString &columns) {
    if (dialect.kind() == SqlDialect::Kind::SqlServer) {
        return QStringLiteral("IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name='%1' AND object_id=OBJECT_ID('%2')) "
                              "CREATE INDEX %1 ON %2 (%3)")
            .arg(index, table, columns);
    }
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(index, table, columns);
}

// The first shipping profile came without a shipping service, and the marketplace refuses a listing
// without one. It gets free ePacket delivery from China, unless the seller gave it a service.
QString firstProfileServiceStatement() {
    const QString p = QStringLiteral("SPD_ShippingServiceOptions%1_ShippingService");
    QStringList unset;
    for (int k = 0; k <= 2; ++k) {
        unset << QStringLiteral("(%1 IS NULL OR %1='')").arg(p.arg(k));
    }
    return QStringLiteral(
               "UPDATE sor_tab_Shipping SET %1='ePacketChina', SPD_ShippingServiceOptions0_ShippingServiceCost="
               "'0.00', SPD_ShippingServiceOptions0_ShippingServiceAdditionalCost='0.00', "
               "SPD_ShippingServiceOptions0_ShippingServicePriority='1' WHERE Shipping_ID=1 AND %2")
        .arg(p.arg(0), unset.join(QStringLiteral(" AND ")));
}

} // namespace

QList<Schema::AddedColumn> Schema::addedColumns(int step) {
    QList<AddedColumn> columns;
    if (step == 3) {
        // The seller's counter price has a column of its own: OfferPrice stays the buyer's offer.
        columns << AddedColumn{QStringLiteral("sor_tab_GetBestOffers"), QStringLiteral("CounterOfferPrice"),
                               SqlDialect::ColumnType::Text};
        // Who claimed a queued row for sending, and when: see SendClaim.
        for (const char *table :
             {"sor_tab_ReplyMessages", "sor_tab_NewMessages", "sor_tab_GetDispute_Reply", "sor_tab_mailOutbox"}) {
            columns << AddedColumn{QLatin1String(table), QStringLiteral("SendClaim"), SqlDialect::ColumnType::Text}
                    << AddedColumn{QLatin1String(table), QStringLiteral("SendClaimTime"), SqlDialect::ColumnType::Text};
        }
    }
    if (step == 4) {
        // The request for an ePacket tracking number is claimed on the order like a queued message.
        for (const char *column : {"EubStatus", "SendClaim", "SendClaimTime"}) {
            columns << AddedColumn{QStringLiteral("sor_tab_GetSellerTransactions"), QLatin1String(column),
                                   SqlDialect::ColumnType::Text};
        }
    }
    if (step == 5) {
        // An item's own duplicate guard on the marketplace, and who is listing it now: see ListingClaim.
        for (const char *column : {"ListingUUID", "ListClaim", "ListClaimTime"}) {
            columns << AddedColumn{QStringLiteral("sor_tab_items"), QLatin1String(column),
                                   SqlDialect::ColumnType::Text};
        }
    }
    return columns;
}

Schema::Schema(QSqlDatabase db) : m_db(std::move(db)), m_dialect(SqlDialect::forDatabase(m_db)) {}

QStringList Schema::stepStatements(int step, const SqlDialect &dialect) {
    QStringList statements;
    for (const AddedColumn &c : addedColumns(step)) {
        statements << dialect.addColumn(c.table, c.column, c.type);
    }
    switch (step) {
    case 1:
        for (const TableDef &table : schemaTablesV1()) {
            statements << createTableStatements(table, dialect);
        }
        statements << seedStatements(dialect);
        break;
    case 2:
        statements << firstProfileServiceStatement();
        break;
    case 5:
        // The one row a SorvaneAuto holds while it serves the database: see ServiceLock.
        statements << dialect.createTableIfMissing(QStringLiteral("sor_tab_ServiceLock"),
                                                   QStringLiteral("lock_name %1, owner %1, heartbeat %1")
                                                       .arg(dialect.columnType(SqlDialect::ColumnType::Text)))
                   << QStringLiteral(
                          "INSERT INTO sor_tab_ServiceLock (lock_name) SELECT 'SorvaneAuto' WHERE NOT EXISTS "
                          "(SELECT 1 FROM sor_tab_ServiceLock WHERE lock_name='SorvaneAuto')");
        break;
    case 6:
        // Each list's first screen walks one of these newest first and stops after a page, instead
        // of sorting every record in the list's state.
        for (const auto &[name, table, columns] :
             std::initializer_list<std::tuple<const char *, const char *, const char *>>{
                 {"ix_GetSellerTransactions_list1", "sor_tab_GetSellerTransactions", "Status, CommentStatus, LocalNo"},
                 {"ix_GetSellerTransactions_list2", "sor_tab_GetSellerTransactions",
                  "account_name, Status, CommentStatus, LocalNo"},
                 {"ix_GetSellerTransactions_list3", "sor_tab_GetSellerTransactions", "CommentStatus, LocalNo"},
                 {"ix_items_list1", "sor_tab_items", "EbayStatus, LocalNo"},
                 {"ix_items_list2", "sor_tab_items", "account_name, EbayStatus, LocalNo"}}) {
            statements << indexIfMissing(dialect, QLatin1String(name), QLatin1String(table), QLatin1String(columns));
        }
        break;
    case 7:
        // Built from the list kinds as they stand; a change to a kind's condition needs a step
        // that builds these again.
        statements << ListCounts::schemaStatements(dialect);
        break;
    case 8:
        // A bulk write leaves the deltas' table mostly dead space after the fold, which a scan would
        // read on every count; through this index a count reads the live rows only. SQLite keeps one
        // row per account and kind under its unique index.
        if (dialect.kind() != SqlDialect::Kind::Sqlite) {
            statements << indexIfMissing(dialect, QStringLiteral("ix_ListCounts_1"), QLatin1String(ListCounts::Table),
                                         QStringLiteral("kind, account_name, n"));
        }
        // The first screen of a list on the big tables, of one account and of all. PostgreSQL orders
        // by LocalNo through an index only after equalities, and a list's IS NULL and OR conditions
        // are none: without these it walks every record newest first, all of them when the list is
        // empty. SQLite takes IS NULL as an equality; SQL Server's filtered indexes take no OR.
        if (dialect.kind() == SqlDialect::Kind::PostgreSql) {
            for (const ListKind &kind : ListKinds::all()) {
                if (kind.accountFilter && kind.kind > 0 &&
                    (kind.table == QLatin1String("sor_tab_GetSellerTransactions") ||
                     kind.table == QLatin1String("sor_tab_items"))) {
                    const QString partial = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3) WHERE %4");
                    const QString condition = kind.condition(dialect.lengthFunction());
                    statements << partial.arg(QStringLiteral("ix_list_%1").arg(kind.kind), kind.table,
                                              QStringLiteral("account_name, LocalNo"), condition)
                               << partial.arg(QStringLiteral("ix_list_%1_all").arg(kind.kind), kind.table,
                                              QStringLiteral("LocalNo"), condition);
                }
            }
            // The planner weighs new partial indexes by the tables' statistics.
            statements << QStringLiteral("ANALYZE sor_tab_GetSellerTransactions")
                       << QStringLiteral("ANALYZE sor_tab_items");
        }
        // SQLite walks the indexes of step 6 and reads each record to test the rest of a list's
        // condition and folder: an empty list read every waiting item with its description. These
        // carry the columns those tests read, so a walk reads only the records in the list; they take
        // the old ones' place.
        if (dialect.kind() == SqlDialect::Kind::Sqlite) {
            for (const auto &[name, table, columns] :
                 std::initializer_list<std::tuple<const char *, const char *, const char *>>{
                     {"ix_GetSellerTransactions_list4", "sor_tab_GetSellerTransactions",
                      "Status, CommentStatus, LocalNo, shippedtime"},
                     {"ix_GetSellerTransactions_list5", "sor_tab_GetSellerTransactions",
                      "account_name, Status, CommentStatus, LocalNo, shippedtime"},
                     {"ix_items_list3", "sor_tab_items",
                      "EbayStatus, LocalNo, ScheduleTime, QuantitySold, Quantity, MenuID"},
                     {"ix_items_list4", "sor_tab_items",
                      "account_name, EbayStatus, LocalNo, ScheduleTime, QuantitySold, Quantity, MenuID"}}) {
                statements << indexIfMissing(dialect, QLatin1String(name), QLatin1String(table),
                                             QLatin1String(columns));
            }
            for (const char *old : {"ix_GetSellerTransactions_list1", "ix_GetSellerTransactions_list2",
                                    "ix_items_list1", "ix_items_list2"}) {
                statements << QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(old));
            }
        }
        break;
    default:
        break;
    }
    return statements;
}

QString Schema::script(const SqlDialect &dialect) {
    const QString separator =
        dialect.kind() == SqlDialect::Kind::SqlServer ? QStringLiteral("\nGO\n") : QStringLiteral(";\n");
    QStringList all{versionTableStatement(dialect)};
    for (int step = 1; step <= CurrentVersion; ++step) {
        all << stepStatements(step, dialect);
    }
    all << versionStatements(CurrentVersion);
    return all.join(separator) + separator;
}

int Schema::version() const {
    QSqlQuery q(m_db);
    if (!m_db.tables().contains(QLatin1String(VersionTable), Qt::CaseInsensitive)) {
        return 0;
    }
    if (!q.exec(QStringLiteral("SELECT max(version) FROM %1").arg(QLatin1String(VersionTable))) || !q.next()) {
        return -1;
    }
    return q.value(0).toInt();
}

bool Schema::upgrade(QString *error) {
    if (!m_db.tables().contains(QLatin1String(VersionTable), Qt::CaseInsensitive)) {
        // Under the schema lock: two servers' catalogs do not take concurrent creates kindly.
        if (!m_dialect.beginExclusive(m_db, error)) {
            return false;
        }
        QSqlQuery q(m_db);
        if (!q.exec(versionTableStatement(m_dialect)) || !q.exec(QStringLiteral("COMMIT"))) {
            if (error) {
                *error = q.lastError().text();
            }
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    for (int step = 1; step <= CurrentVersion; ++step) {
        if (version() >= step) {
            continue;
        }
        if (!runStep(step, error)) {
            return false;
        }
    }
    return true;
}

bool Schema::runStep(int step, QString *error) {
    if (!m_dialect.beginExclusive(m_db, error)) {
        return false;
    }
    QSqlQuery q(m_db);
    const auto fail = [&](const QString &statement) {
        if (error) {
            *error = QStringLiteral("schema step %1: %2\n%3").arg(step).arg(q.lastError().text(), statement.left(300));
        }
        q.finish();
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    // Another program may have done this step while we waited for the lock.
    if (!q.exec(QStringLiteral("SELECT max(version) FROM %1").arg(QLatin1String(VersionTable)))) {
        return fail(QStringLiteral("read version"));
    }
    const int current = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    if (current < step) {
        // A column already there (a step run again on an older version number) is left alone.
        QStringList present;
        for (const AddedColumn &c : addedColumns(step)) {
            if (m_db.record(c.table.toLower()).indexOf(c.column) >= 0) {
                present << m_dialect.addColumn(c.table, c.column, c.type);
            }
        }
        for (const QString &statement : stepStatements(step, m_dialect) + versionStatements(step)) {
            if (!present.contains(statement) && !q.exec(statement)) {
                return fail(statement);
            }
        }
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        return fail(QStringLiteral("COMMIT"));
    }
    return true;
}
