#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The drafts as a spreadsheet a seller can edit: every column the item editor writes, with LocalNo
// first, in the database's spelling. Import adds the rows without a LocalNo and updates those
// with one, all in one transaction; one bad row and nothing is written.
class DraftsCsv {
public:
    struct Result {
        int exported = 0;
        int added = 0;
        int updated = 0;
        int unchanged = 0;
        QStringList problems; // "line N: reason", or the file's own problem
    };

    explicit DraftsCsv(QSqlDatabase db) : m_db(std::move(db)) {}

    static QStringList columns();

    Result exportTo(const QString &path) const;
    Result importFrom(const QString &path);

private:
    QSqlDatabase m_db;
};
