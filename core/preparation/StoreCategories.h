#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The seller's own store categories of an account and site, as the store download stored them:
// each top category followed by its children (deeper levels are not kept).
class StoreCategories {
public:
    struct Entry {
        QString id;
        QString text; // "(" id ")" name, a child indented by eight blanks
    };

    explicit StoreCategories(QSqlDatabase db) : m_db(std::move(db)) {}

    std::optional<QList<Entry>> list(int siteId, const QString &account, QString *error) const;

private:
    QSqlDatabase m_db;
};
