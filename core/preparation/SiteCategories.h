#pragma once

#include "db/SqlDialect.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The marketplace's category tree of one site, as the last download stored it (six levels).
class SiteCategories {
public:
    struct Entry {
        QString id;
        QString name;
        QString leaf;
        int level = 0;
        // "(" id ")" name, as the lists show it.
        QString text() const { return u'(' + id + u')' + name; }
    };

    SiteCategories(QSqlDatabase db, SqlDialect dialect, int siteId)
        : m_db(std::move(db)), m_dialect(dialect), m_siteId(siteId) {}

    // The categories of a level by name; below level 1 those of the parent.
    std::optional<QList<Entry>> level(int level, const QString &parentId, QString *error) const;
    // Categories whose name holds the text (any case), or whose number it is; the upper levels
    // first, at most `limit`.
    std::optional<QList<Entry>> search(const QString &text, int limit, QString *error) const;
    // The category and its parents, level 1 first; empty when the site has no such category.
    std::optional<QList<Entry>> path(const QString &id, QString *error) const;
    // The characteristic set of the category (for catalog searches); empty when it has none.
    std::optional<QString> characteristicSet(const QString &id, QString *error) const;

private:
    std::optional<QList<Entry>> entries(QSqlQuery &q, QString *error) const;

    QSqlDatabase m_db;
    SqlDialect m_dialect;
    int m_siteId;
};
