#include "RecordListModel.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

RecordListModel::RecordListModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordListModel::clear() {
    beginResetModel();
    m_kind = nullptr;
    m_rows.clear();
    m_ids.clear();
    m_shown.clear();
    m_allChecked = false;
    m_exceptions.clear();
    m_total = 0;
    m_atEnd = true;
    m_offset = 0;
    endResetModel();
}

bool RecordListModel::load(const QSqlDatabase &db, const ListKind &kind, const ListFilter &filter, QString *error) {
    beginResetModel();
    m_db = db;
    m_dialect = SqlDialect::forDatabase(db);
    m_kind = &kind;
    m_filter = filter;
    m_sortColumn = -1;
    m_descending = true;
    m_rows.clear();
    m_ids.clear();
    m_shown.clear();
    m_allChecked = false;
    m_exceptions.clear();
    m_offset = 0;
    m_total = -1;
    const bool ok = fetchPage(&m_ids, &m_rows, error);
    endResetModel();
    return ok;
}

int RecordListModel::totalCount() const {
    if (m_total < 0 && m_kind) {
        QSqlQuery count(m_db);
        if (!ListQuery(*m_kind, m_dialect).count(count, m_filter) || !count.next()) {
            return int(m_ids.size()); // what is on screen; asked again next time
        }
        m_total = count.value(0).toInt();
    }
    return std::max(m_total, 0);
}

bool RecordListModel::sortBy(int column, bool descending, QString *error) {
    if (!m_kind) {
        return true;
    }
    beginResetModel();
    m_sortColumn = column;
    m_descending = descending;
    m_rows.clear();
    m_ids.clear();
    m_shown.clear();
    m_offset = 0;
    const bool ok = fetchPage(&m_ids, &m_rows, error);
    endResetModel();
    return ok;
}

bool RecordListModel::fetchPage(QList<qint64> *ids, QList<QStringList> *rows, QString *error) {
    QSqlQuery q(m_db);
    // Newest first, the next page starts below the last record shown (which may have left since).
    const qint64 before = m_sortColumn < 0 && !m_ids.isEmpty() ? m_ids.last() : -1;
    if (!ListQuery(*m_kind, m_dialect)
             .selectPage(q, m_filter, PageSize, m_offset, m_sortColumn, m_descending, before)) {
        if (error) {
            *error = q.lastError().text();
        }
        m_atEnd = true;
        return false;
    }
    const int columns = int(m_kind->columns.size());
    int read = 0;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        ++m_offset;
        ++read;
        if (m_shown.contains(id)) {
            continue; // a record that moved up while we scrolled
        }
        QStringList texts;
        texts.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            texts << q.value(c).toString();
        }
        *ids << id;
        *rows << texts;
        m_shown.insert(id);
    }
    m_atEnd = read < PageSize;
    return true;
}

QList<qint64> RecordListModel::checkedIds(QString *error) const {
    QList<qint64> ids;
    if (!m_allChecked) {
        // Only loaded rows can have been checked one by one.
        for (qint64 id : m_ids) {
            if (m_exceptions.contains(id)) {
                ids << id;
            }
        }
        return ids;
    }
    if (!m_kind) {
        return ids;
    }
    QSqlQuery q(m_db);
    if (!ListQuery(*m_kind, m_dialect).selectIds(q, m_filter, m_sortColumn, m_descending)) {
        if (error) {
            *error = q.lastError().text();
        }
        return {};
    }
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (!m_exceptions.contains(id)) {
            ids << id;
        }
    }
    return ids;
}

void RecordListModel::setAllChecked(bool checked) {
    m_allChecked = checked;
    m_exceptions.clear();
    if (!m_ids.isEmpty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    }
}

void RecordListModel::invertChecks() {
    // Every record flips, so the exceptions stay exceptions of the other kind.
    m_allChecked = !m_allChecked;
    if (!m_ids.isEmpty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    }
}

void RecordListModel::removeRecords(const QList<qint64> &localNos) {
    QList<int> rows;
    int unloaded = 0;
    for (qint64 localNo : localNos) {
        m_exceptions.remove(localNo);
        const int row = rowOf(localNo);
        if (row >= 0 && !rows.contains(row)) {
            rows << row;
        } else if (row < 0) {
            ++unloaded;
        }
    }
    // Not loaded yet: the list is shorter, the rows read so far stay where they are.
    if (unloaded > 0 && m_total >= 0) {
        m_total = std::max(int(m_ids.size()), m_total - unloaded);
    }
    // From the bottom up, a run of neighbouring rows at a time, so the rows above keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (qsizetype i = 0; i < rows.size();) {
        const int last = rows[i];
        int first = last;
        while (++i < rows.size() && rows[i] == first - 1) {
            first = rows[i];
        }
        beginRemoveRows({}, first, last);
        for (int row = first; row <= last; ++row) {
            m_shown.remove(m_ids[row]);
        }
        m_ids.remove(first, last - first + 1);
        m_rows.remove(first, last - first + 1);
        const int count = last - first + 1;
        // The records no longer match the list's query, so the next page starts that much earlier.
        m_offset = std::max(0, m_offset - count);
        if (m_total >= 0) {
            m_total = std::max(0, m_total - count);
        }
        endRemoveRows();
    }
    if (!localNos.isEmpty()) {
        emit totalCountChanged(totalCount());
    }
}

int RecordListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() || !m_kind ? 0 : int(m_kind->columns.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return m_rows[index.row()].value(index.column());
    }
    if (role == Qt::CheckStateRole && index.column() == 0) {
        return isChecked(m_ids[index.row()]) ? Qt::Checked : Qt::Unchecked;
    }
    return {};
}

bool RecordListModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::CheckStateRole || index.column() != 0 || index.row() >= m_ids.size()) {
        return false;
    }
    const qint64 id = m_ids[index.row()];
    if ((value.toInt() == Qt::Checked) != isChecked(id)) {
        if (!m_exceptions.remove(id)) {
            m_exceptions.insert(id);
        }
    }
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0) {
        f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !m_kind || section >= m_kind->columns.size()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return m_kind->columns[section].header;
    }
    return {};
}

bool RecordListModel::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && m_kind && !m_atEnd;
}

void RecordListModel::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent)) {
        return;
    }
    QList<qint64> ids;
    QList<QStringList> rows;
    if (!fetchPage(&ids, &rows, nullptr) || ids.isEmpty()) {
        return; // nothing new on this page; fetchPage marked the end when the query has no more
    }
    const int first = int(m_ids.size());
    beginInsertRows({}, first, first + int(ids.size()) - 1);
    m_ids << ids;
    m_rows << rows;
    endInsertRows();
}
