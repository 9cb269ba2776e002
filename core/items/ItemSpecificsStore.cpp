/*
 * Reads and writes the name/value specifics of drafts and items. Reading fetches one row of
 * sor_tab_ItemSpecifics, either directly or through a record's ItemSpecifics_No, and flattens its
 * slot columns into pairs. Writing folds pairs back into slots and inserts a fresh row, whose
 * number the caller stores on the record. The recommendations of a category are read separately,
 * for the specifics form.
 */
#include "ItemSpecificsStore.h"

#include "db/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Slots count from 0, so slot 3 gives ItemSpecifics_NameValueList3_Name.
QString nameColumn(int slot) {
    return QStringLiteral("ItemSpecifics_NameValueList%1_Name").arg(slot);
}

// Values count from 1: slot 3, value 2 is ItemSpecifics_NameValueList3_Value2.
QString valueColumn(int slot, int n) {
    return QStringLiteral("ItemSpecifics_NameValueList%1_Value%2").arg(slot).arg(n);
}

// Copies the query's error only when the caller asked for it; the answer is always false.
bool failed(const QSqlQuery &q, QString *error) {
    if (error) {
        *error = q.lastError().text();
    }
    return false;
}

QList<SpecificPair> pairsOf(const QSqlRecord &row) {
    QList<SpecificPair> pairs;
    // A column the row lacks reads as an invalid value and so as empty text. A slot with no name
    // drops all of its values, even those that are filled in.
    for (int slot = 0; slot < SpecificGroups::MaxNames; ++slot) {
        const QString name = row.value(nameColumn(slot)).toString().trimmed();
        if (name.isEmpty()) {
            continue;
        }
        for (int n = 1; n <= SpecificGroups::MaxValuesPerName; ++n) {
            const QString value = row.value(valueColumn(slot, n)).toString().trimmed();
            if (!value.isEmpty()) {
                pairs.append(SpecificPair{name, value});
            }
        }
    }
    return pairs;
}

QList<SpecificPair> readPairs(QSqlQuery &q, QString *error) {
    if (!q.exec()) {
        failed(q, error);
        return {};
    }
    // Only the first row is read. No row gives an empty list and leaves the error untouched.
    return q.next() ? pairsOf(q.record()) : QList<SpecificPair>();
}

} // namespace

namespace ItemSpecificsStore {

QList<Recommendation> recommendations(QSqlDatabase db, const QString &categoryId, int siteId, QString *error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select RecommendationName,RecommendationValue,MaxValues from sor_tab_CategorySpecifics "
                             "where CategoryID=:CategoryID and site_id=:site_id"));
    q.bindValue(QStringLiteral(":CategoryID"), categoryId.trimmed());
    q.bindValue(QStringLiteral(":site_id"), siteId);
    QList<Recommendation> rows;
    if (!q.exec()) {
        failed(q, error);
        return rows;
    }
    while (q.next()) {
        rows.append(Recommendation{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    }
    return rows;
}

QList<SpecificPair> storedPairs(QSqlDatabase db, ItemColumns::Editor editor, qint64 localNo, QString *error) {
    QSqlQuery q(db);
    // The record's table is put into the text, not bound. A record with no matching specifics row
    // yields no row.
    q.prepare(QStringLiteral("select a.* from sor_tab_ItemSpecifics a, %1 b "
                             "where a.ItemSpecifics_No=b.ItemSpecifics_No and b.LocalNo=:LocalNo")
                  .arg(ItemColumns::table(editor)));
    q.bindValue(QStringLiteral(":LocalNo"), localNo);
    return readPairs(q, error);
}

QList<SpecificPair> pairsOfRow(QSqlDatabase db, qint64 specificsNo, QString *error) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select * from sor_tab_ItemSpecifics where ItemSpecifics_No=:ItemSpecifics_No"));
    q.bindValue(QStringLiteral(":ItemSpecifics_No"), specificsNo);
    return readPairs(q, error);
}

int CollectSpecifics(QSqlDatabase db, const QList<SpecificPair> &pairs, QString *error) {
    // Slot by name, in the order the names first come.
    QStringList names;
    QList<QStringList> values;
    for (const SpecificPair &pair : pairs) {
        const QString name = pair.name.trimmed();
        const QString value = pair.value.trimmed();
        if (name.isEmpty() || value.isEmpty()) {
            continue;
        }
        // Example: (Color,Red), (Size,M), (Color,Red), (Color,Blue) gives the slots
        // Color:[Red,Blue] and Size:[M]; the repeated Red is dropped.
        qsizetype slot = names.indexOf(name);
        if (slot < 0) {
            // Once 21 names hold slots, any new name is skipped with all its values, while values
            // of names that already have a slot still go in.
            if (names.size() == SpecificGroups::MaxNames) {
                continue;
            }
            names.append(name);
            values.append(QStringList());
            slot = names.size() - 1;
        }
        if (values[slot].size() < SpecificGroups::MaxValuesPerName && !values[slot].contains(value)) {
            values[slot].append(value);
        }
    }
    // Slot 0's name column is always written, so a save without pairs still inserts a row. The
    // example above writes Name, Value1 and Value2 of slot 0, then Name and Value1 of slot 1.
    QStringList columns{nameColumn(0)};
    QStringList texts{names.value(0)};
    for (int slot = 0; slot < names.size(); ++slot) {
        if (slot > 0) {
            columns << nameColumn(slot);
            texts << names[slot];
        }
        for (int n = 0; n < values[slot].size(); ++n) {
            columns << valueColumn(slot, n + 1);
            texts << values[slot][n];
        }
    }
    const SqlDialect dialect = SqlDialect::forDatabase(db);
    QSqlQuery q(db);
    if (!q.prepare(
            dialect.insertText(QStringLiteral("sor_tab_ItemSpecifics"), columns, QStringLiteral("ItemSpecifics_No")))) {
        failed(q, error);
        return -1;
    }
    for (int i = 0; i < columns.size(); ++i) {
        // Slot 0's name is an empty text, never NULL.
        q.bindValue(u':' + columns[i], texts[i].isNull() ? QStringLiteral("") : texts[i]);
    }
    // An invalid or non-numeric id fails the call with the query's error.
    const QVariant id = dialect.insertReturningId(q, QStringLiteral("ItemSpecifics_No"));
    bool ok = false;
    const int number = id.toInt(&ok);
    if (!ok) {
        failed(q, error);
        return -1;
    }
    return number;
}

} // namespace ItemSpecificsStore
