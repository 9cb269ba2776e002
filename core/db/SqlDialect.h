#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// The few places where the three database engines speak differently. Everything else is one
// SQL text for all of them.
class SqlDialect {
public:
    enum class Kind { Sqlite, PostgreSql, SqlServer };
    enum class ColumnType { Identity, Integer, Text, LongText };

    explicit SqlDialect(Kind kind = Kind::Sqlite) : m_kind(kind) {}
    static SqlDialect forDatabase(const QSqlDatabase &db);

    Kind kind() const { return m_kind; }
    QString name() const;

    QString columnType(ColumnType type) const;

    // "SELECT <top> ... <limit>": one of the two is empty for every engine.
    QString top(int rows) const;
    QString limit(int rows) const;
    // A page of rows at the end of an ordered SELECT.
    QString page(int limit, int offset) const;
    QString substring(const QString &expr, int start, int length) const;
    QString concat(const QStringList &parts) const;
    // A number kept as text, changed by a bound amount: the new value as text.
    QString addToNumberText(const QString &column, const QString &amount, bool integer) const;
    QString length(const QString &expr) const;
    QString lengthFunction() const {
        return m_kind == Kind::SqlServer ? QStringLiteral("len") : QStringLiteral("length");
    }
    // A fixed text of the program as an SQL literal; outside input is always bound instead.
    QString quote(const QString &text) const;
    QString createTableIfMissing(const QString &table, const QString &columns) const;
    QString addColumn(const QString &table, const QString &column, ColumnType type) const;
    // Statements that put rows with fixed identity values into a table, and move the table's
    // identity past them.
    QStringList insertWithIdentity(const QString &table, const QString &idColumn, const QStringList &inserts) const;
    // A case-insensitive LIKE.
    QString ilike() const;

    // Starts a transaction that holds the schema lock until commit, so that programs starting at
    // the same time upgrade the schema one after the other.
    bool beginExclusive(QSqlDatabase &db, QString *error) const;

    // Runs a prepared INSERT (values bound) and reads back the new identity of idColumn.
    QVariant insertReturningId(QSqlQuery &query, const QString &idColumn) const;
    // The statement text for an INSERT prepared with insertReturningId.
    QString insertText(const QString &table, const QStringList &columns, const QString &idColumn) const;

    // INSERT, or UPDATE of the other columns when the key already exists. Values are bound in
    // column order as :c0, :c1, ...
    QString upsertText(const QString &table, const QStringList &keyColumns, const QStringList &columns) const;

private:
    Kind m_kind;
};
