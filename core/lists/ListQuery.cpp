#include "ListQuery.h"

#include "db/SqlDialect.h"
#include "lists/ListCounts.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString LikeEscape = QStringLiteral(" ESCAPE '\\'");

// The columns the search window looks in; Name1 is always matched exactly.
QStringList searchColumns(ListKind::Search search) {
    switch (search) {
    case ListKind::Search::Items:
        return {QStringLiteral("a.Title"), QStringLiteral("a.SKU"), QStringLiteral("a.Site")};
    case ListKind::Search::Orders:
        return {QStringLiteral("a.Title"), QStringLiteral("a.SKU"), QStringLiteral("a.UserID"),
                QStringLiteral("a.Country")};
    case ListKind::Search::Messages:
        return {QStringLiteral("a.Subject"), QStringLiteral("a.Title"), QStringLiteral("a.SenderID")};
    case ListKind::Search::ToBuyers:
        return {QStringLiteral("a.Subject"), QStringLiteral("a.Title"), QStringLiteral("a.RecipientID")};
    case ListKind::Search::None:
        break;
    }
    return {};
}

// The word as a LIKE pattern of its own characters, for ESCAPE '\\'.
QString likeEscaped(const QString &word) {
    QString escaped = word;
    return escaped.replace(u'\\', QLatin1String("\\\\"))
        .replace(u'%', QLatin1String("\\%"))
        .replace(u'_', QLatin1String("\\_"));
}

bool isIntegerColumn(const QString &sql) {
    return sql.endsWith(QLatin1String(".LocalNo"), Qt::CaseInsensitive) ||
           sql.endsWith(QLatin1String(".templocalno"), Qt::CaseInsensitive);
}

} // namespace

ListQuery::ListQuery(const ListKind &kind, const SqlDialect &dialect) : m_kind(kind), m_dialect(dialect) {}

QString ListQuery::containsPattern(const QString &word) {
    return u'%' + likeEscaped(word) + u'%';
}

QString ListQuery::endsWithPattern(const QString &word) {
    return u'%' + likeEscaped(word);
}

QString ListQuery::whereClause(const ListFilter &filter) const {
    QString where = QStringLiteral(" where ") + m_kind.condition(m_dialect.lengthFunction());
    if (m_kind.accountFilter && !filter.account.isEmpty()) {
        where += QStringLiteral(" and a.account_name=:account");
    }
    if (m_kind.folderFilter && filter.folderMenuId >= 0) {
        // A top node lists everything not filed in one of its own folders, so no record is lost
        // from sight; a folder lists its own.
        where += filter.folderIsSubfolder
                     ? QStringLiteral(" and a.MenuID=:folder")
                     : QStringLiteral(" and (a.MenuID is null or a.MenuID not in "
                                      "(select MenuID from sor_tab_TreeMenu where ParentID=:folder))");
    }
    const QStringList search = searchColumns(m_kind.search);
    if (!filter.searchWord.isEmpty() && !search.isEmpty()) {
        QStringList parts;
        for (const QString &column : search) {
            parts << (filter.exactSearch ? column + QStringLiteral(" = :word")
                                         : column + m_dialect.ilike() + QStringLiteral(":pattern") + LikeEscape);
        }
        if (m_kind.search == ListKind::Search::Orders) {
            parts << QStringLiteral("a.Name1 = :word");
        }
        where += QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + u')';
    }
    return where;
}

void ListQuery::bind(QSqlQuery &query, const ListFilter &filter) const {
    if (m_kind.accountFilter && !filter.account.isEmpty()) {
        query.bindValue(QStringLiteral(":account"), filter.account);
    }
    if (m_kind.folderFilter && filter.folderMenuId >= 0) {
        query.bindValue(QStringLiteral(":folder"), filter.folderMenuId);
    }
    if (!filter.searchWord.isEmpty() && !searchColumns(m_kind.search).isEmpty()) {
        if (filter.exactSearch || m_kind.search == ListKind::Search::Orders) {
            query.bindValue(QStringLiteral(":word"), filter.searchWord);
        }
        if (!filter.exactSearch) {
            query.bindValue(QStringLiteral(":pattern"), containsPattern(filter.searchWord));
        }
    }
}

QString ListQuery::orderClause(int sortColumn, bool descending) const {
    if (sortColumn < 0 || sortColumn >= m_kind.columns.size()) {
        return QStringLiteral(" order by a.LocalNo desc");
    }
    const QString &column = m_kind.columns[sortColumn].sql;
    const QString key = isIntegerColumn(column) ? column : QStringLiteral("lower(%1)").arg(column);
    return QStringLiteral(" order by ") + key + (descending ? QStringLiteral(" desc") : QStringLiteral(" asc")) +
           QStringLiteral(", a.LocalNo desc");
}

bool ListQuery::selectPage(QSqlQuery &query, const ListFilter &filter, int limit, int offset, int sortColumn,
                           bool descending, qint64 beforeLocalNo) const {
    QStringList columns;
    for (const ListColumn &c : m_kind.columns) {
        columns << c.sql;
    }
    const bool newestFirst = sortColumn < 0 || sortColumn >= m_kind.columns.size();
    const bool keyset = newestFirst && beforeLocalNo >= 0;
    const QString tail = whereClause(filter) + (keyset ? QStringLiteral(" and a.LocalNo<:before") : QString()) +
                         orderClause(sortColumn, descending) + m_dialect.page(limit, keyset ? 0 : offset);
    QString from = m_kind.table + QStringLiteral(" a") + tail;
    if (newestFirst && m_kind.accountFilter && !filter.account.isEmpty() &&
        m_dialect.kind() == SqlDialect::Kind::PostgreSql) {
        // PostgreSQL guesses an account's share of a list from the whole table and often walks every
        // record newest first, all of them when the account has none in the list. Asked for the
        // record numbers alone, it reads them from the list's index for one account instead.
        from = m_kind.table + QStringLiteral(" a where a.LocalNo in (select a.LocalNo from ") + m_kind.table +
               QStringLiteral(" a") + tail + u')' + orderClause(sortColumn, descending);
    }
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("select ") + columns.join(u',') + QStringLiteral(" from ") + from);
    bind(query, filter);
    if (keyset) {
        query.bindValue(QStringLiteral(":before"), beforeLocalNo);
    }
    return query.exec();
}

bool ListQuery::selectIds(QSqlQuery &query, const ListFilter &filter, int sortColumn, bool descending) const {
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("select a.LocalNo from ") + m_kind.table + QStringLiteral(" a") + whereClause(filter) +
                  orderClause(sortColumn, descending));
    bind(query, filter);
    return query.exec();
}

bool ListQuery::count(QSqlQuery &query, const ListFilter &filter) const {
    // Filtered by no more than the account, the list's length is one the database keeps.
    const bool inFolder = m_kind.folderFilter && filter.folderMenuId >= 0;
    const bool searched = !filter.searchWord.isEmpty() && !searchColumns(m_kind.search).isEmpty();
    if (!inFolder && !searched) {
        return ListCounts::count(query, m_kind.kind, m_kind.accountFilter ? filter.account : QString());
    }
    query.prepare(QStringLiteral("select count(*) from ") + m_kind.table + QStringLiteral(" a") + whereClause(filter));
    bind(query, filter);
    return query.exec();
}

QHash<int, int> ListQuery::countAll(const QSqlDatabase &db, const SqlDialect &dialect, const QString &account,
                                    QString *error) {
    return ListCounts::read(db, dialect, account, error);
}
