#pragma once

#include "lists/ListKinds.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

class SqlDialect;
class QSqlQuery;

// What narrows a list beyond its kind: the account box, the open folder and the search window.
struct ListFilter {
    QString account;                // empty: all accounts
    int folderMenuId = -1;          // the open node's MenuID; -1: no folder filter
    bool folderIsSubfolder = false; // a level-3 folder: only its own records
    QString searchWord;
    bool exactSearch = false;
};

// The SQL of one list kind: its rows page by page, its length, and the counts of every kind.
// Every value goes in bound.
class ListQuery {
public:
    ListQuery(const ListKind &kind, const SqlDialect &dialect);

    // One page of rows, newest first unless a column is chosen for sorting. In the newest-first
    // order a page after the record numbered beforeLocalNo starts there through the index instead
    // of counting off the rows before it; -1 starts at the top, or at offset when sorted.
    bool selectPage(QSqlQuery &query, const ListFilter &filter, int limit, int offset, int sortColumn = -1,
                    bool descending = true, qint64 beforeLocalNo = -1) const;
    bool count(QSqlQuery &query, const ListFilter &filter) const;
    // The record numbers of every row of the list, in the order selectPage gives them.
    bool selectIds(QSqlQuery &query, const ListFilter &filter, int sortColumn = -1, bool descending = true) const;

    // The record counts of every kind for an account (empty: all), as the database keeps them.
    static QHash<int, int> countAll(const QSqlDatabase &db, const SqlDialect &dialect, const QString &account,
                                    QString *error = nullptr);

    // A LIKE pattern that finds the word anywhere, with % and _ taken literally.
    static QString containsPattern(const QString &word);
    // A LIKE pattern that finds the texts ending with the word, with % and _ taken literally.
    static QString endsWithPattern(const QString &word);

private:
    QString whereClause(const ListFilter &filter) const;
    QString orderClause(int sortColumn, bool descending) const;
    void bind(QSqlQuery &query, const ListFilter &filter) const;

    const ListKind &m_kind;
    const SqlDialect &m_dialect;
};
