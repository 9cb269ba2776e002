/*
 * Reads one site's stored category tree from sor_tab_categories: the children of a level, a search
 * by name or number, the chain from a category up to level 1, and a category's characteristic set.
 * The list queries share one column list and pass their prepared query to entries, which runs it
 * and turns each row into an Entry. The parent column is read only by path, to walk upwards. Each
 * method returns none with the error text when a query fails.
 */
#include "SiteCategories.h"

#include "lists/ListQuery.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// entries reads positions 0 to 3 and path also reads the parent at 4, so the order must stay.
const QString Columns = QStringLiteral("CategoryID,CategoryName,leaf,CategoryLevel,CategoryParentID");

} // namespace

std::optional<QList<SiteCategories::Entry>> SiteCategories::entries(QSqlQuery &q, QString *error) const {
    if (!q.exec()) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    QList<Entry> list;
    while (q.next()) {
        list << Entry{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()};
    }
    return list;
}

std::optional<QList<SiteCategories::Entry>> SiteCategories::level(int level, const QString &parentId,
                                                                  QString *error) const {
    QSqlQuery q(m_db);
    // Level 1 ignores parentId; below it, the parent filter is added and bound.
    q.prepare(QStringLiteral("select %1 from sor_tab_categories where site_id=:site_id and CategoryLevel=:level%2 "
                             "order by CategoryName")
                  .arg(Columns, level > 1 ? QStringLiteral(" and CategoryParentID=:parent") : QString()));
    q.bindValue(QStringLiteral(":site_id"), m_siteId);
    q.bindValue(QStringLiteral(":level"), QString::number(level));
    if (level > 1) {
        q.bindValue(QStringLiteral(":parent"), parentId);
    }
    return entries(q, error);
}

std::optional<QList<SiteCategories::Entry>> SiteCategories::search(const QString &text, int limit,
                                                                   QString *error) const {
    const QString word = text.trimmed();
    // A blank text answers an empty list without a query.
    if (word.isEmpty()) {
        return QList<Entry>();
    }
    QSqlQuery q(m_db);
    // The dialect fills either the leading top or the trailing limit clause, and supplies a
    // case-insensitive like; the same word is also tried as an exact category number.
    q.prepare(QStringLiteral("select %1%2 from sor_tab_categories where site_id=:site_id and "
                             "(CategoryName%3:pattern ESCAPE '\\' or CategoryID=:id) "
                             "order by CategoryLevel,CategoryName%4")
                  .arg(m_dialect.top(limit), Columns, m_dialect.ilike(), m_dialect.limit(limit)));
    q.bindValue(QStringLiteral(":site_id"), m_siteId);
    q.bindValue(QStringLiteral(":pattern"), ListQuery::containsPattern(word));
    q.bindValue(QStringLiteral(":id"), word);
    return entries(q, error);
}

std::optional<QList<SiteCategories::Entry>> SiteCategories::path(const QString &id, QString *error) const {
    QSqlQuery q(m_db);
    // Prepared once and rebound on each step of the walk.
    q.prepare(
        QStringLiteral("select %1 from sor_tab_categories where site_id=:site_id and CategoryID=:id").arg(Columns));
    QList<Entry> chain;
    QString next = id.trimmed();
    // A top-level category names itself as its parent; the tree is six levels deep at most.
    while (!next.isEmpty() && chain.size() < 6) {
        q.bindValue(QStringLiteral(":site_id"), m_siteId);
        q.bindValue(QStringLiteral(":id"), next);
        if (!q.exec()) {
            *error = q.lastError().text();
            return std::nullopt;
        }
        // A missing category anywhere in the chain gives an empty list, not a partial one.
        if (!q.next()) {
            return QList<Entry>();
        }
        const Entry e{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()};
        const QString parent = q.value(4).toString();
        chain.prepend(e);
        if (e.level <= 1) {
            return chain;
        }
        // A row naming itself as parent ends the walk; the six-step cap also ends a cycle.
        next = parent == e.id ? QString() : parent;
    }
    // Only a chain reaching level 1 is answered: a level-3 number walks 3, 2, 1 and gives [level
    // 1, level 2, level 3]; a chain ending elsewhere gives an empty list.
    return chain.isEmpty() || chain.first().level != 1 ? QList<Entry>() : chain;
}

std::optional<QString> SiteCategories::characteristicSet(const QString &id, QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("select AttributeSetID from sor_tab_categories where site_id=:site_id and CategoryID=:id"));
    q.bindValue(QStringLiteral(":site_id"), m_siteId);
    q.bindValue(QStringLiteral(":id"), id.trimmed());
    if (!q.exec()) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    // No row gives an empty string, the same as a category without a set.
    return q.next() ? q.value(0).toString().trimmed() : QString();
}
