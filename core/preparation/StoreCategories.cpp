/*
 * Builds the flat list of one account's store categories on a site, two levels deep. list runs one
 * prepared query for the top categories, then the same query once per top category for its
 * children, so the result is each top category followed by its indented children.
 */
#include "StoreCategories.h"

#include <QSqlError>
#include <QSqlQuery>

std::optional<QList<StoreCategories::Entry>> StoreCategories::list(int siteId, const QString &account,
                                                                   QString *error) const {
    // A top category has an empty ParentID; ids order as the store numbers them.
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select CategoryID,CategoryName from sor_tab_StoreCategories where site_id=:site_id "
                             "and account_name=:account and ParentID=:parent order by CategoryID"));
    // All three values are bound again before each run of the shared query; false means the error
    // text is set.
    const auto read = [&](const QString &parent, QList<Entry> *into) {
        q.bindValue(QStringLiteral(":site_id"), siteId);
        q.bindValue(QStringLiteral(":account"), account);
        q.bindValue(QStringLiteral(":parent"), parent);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
        while (q.next()) {
            into->append({q.value(0).toString(), u'(' + q.value(0).toString() + u')' + q.value(1).toString()});
        }
        return true;
    };
    QList<Entry> tops;
    if (!read(QStringLiteral(""), &tops)) {
        return std::nullopt;
    }
    QList<Entry> list;
    // A failed query for any top category drops the whole list and answers none.
    for (const Entry &top : std::as_const(tops)) {
        list << top;
        QList<Entry> children;
        if (!read(top.id, &children)) {
            return std::nullopt;
        }
        for (Entry &child : children) {
            // "(12)Shirts" becomes eight blanks followed by "(12)Shirts".
            child.text.prepend(QString(8, u' '));
            list << child;
        }
    }
    return list;
}
