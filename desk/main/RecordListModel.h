#pragma once

#include "db/SqlDialect.h"
#include "lists/ListQuery.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>

// The records of one list kind, with a check box each. The first page comes at once; the rest
// arrive page by page as the view scrolls, each starting after the last record shown, so years of
// orders open as fast as a day's. The list's length is counted only when asked for.
class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int PageSize = 200;

    explicit RecordListModel(QObject *parent = nullptr);

    bool load(const QSqlDatabase &db, const ListKind &kind, const ListFilter &filter, QString *error = nullptr);
    void clear();
    // Orders all rows by a column, keeping the checks.
    bool sortBy(int column, bool descending, QString *error = nullptr);

    const ListKind *kind() const { return m_kind; }
    // The records of the list; counted in the database at the first question after a load.
    int totalCount() const;
    // The length of the list as just counted by the caller (the navigation counts), so that it is
    // not counted twice.
    void setTotalCount(int total) { m_total = total; }
    qint64 localNo(int row) const { return m_ids.value(row, -1); }
    int rowOf(qint64 localNo) const { return m_shown.contains(localNo) ? int(m_ids.indexOf(localNo)) : -1; }
    QStringList rowTexts(int row) const { return m_rows.value(row); }

    // Checked records in list order, the rows not loaded yet among them: checking all reaches
    // every record of the list, read with one query when a command asks.
    QList<qint64> checkedIds(QString *error = nullptr) const;
    bool isChecked(qint64 localNo) const { return m_allChecked != m_exceptions.contains(localNo); }
    void setAllChecked(bool checked);
    void invertChecks();
    // A record of this list that left it (listed, deleted, moved), loaded or not.
    void removeRecord(qint64 localNo) { removeRecords({localNo}); }
    // Records that left it together: neighbouring rows go in one step and the length is told once.
    void removeRecords(const QList<qint64> &localNos);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // The list's length changed without a reload, also by records that were never loaded.
    void totalCountChanged(int total);

private:
    // The next page, without the records already shown.
    bool fetchPage(QList<qint64> *ids, QList<QStringList> *rows, QString *error);

    QSqlDatabase m_db;
    SqlDialect m_dialect;
    const ListKind *m_kind = nullptr;
    ListFilter m_filter;
    int m_sortColumn = -1;
    bool m_descending = true;
    QList<QStringList> m_rows;
    QList<qint64> m_ids;
    QSet<qint64> m_shown; // m_ids as a set
    // The checks: every record but the exceptions, or only the exceptions.
    bool m_allChecked = false;
    QSet<qint64> m_exceptions;
    mutable int m_total = 0; // -1: not counted since the load
    bool m_atEnd = true;     // the last page read was not full
    int m_offset = 0;        // rows of the sorted query read so far that still belong to the list
};
