#pragma once

#include "items/ItemColumns.h"
#include "items/SpecificGroups.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The specifics of items and drafts: the recommendations stored for a category and the rows of
// sor_tab_ItemSpecifics that records point at through ItemSpecifics_No.
namespace ItemSpecificsStore {

// The recommendation rows of the category on the site, in the order stored; empty when none are
// stored (or on error, with the reason).
QList<Recommendation> recommendations(QSqlDatabase db, const QString &categoryId, int siteId, QString *error);

// The pairs of the specifics row the record (LocalNo of the editor's table) points at, in slot
// order; empty when it points at none.
QList<SpecificPair> storedPairs(QSqlDatabase db, ItemColumns::Editor editor, qint64 localNo, QString *error);
// The pairs of one specifics row, in slot order.
QList<SpecificPair> pairsOfRow(QSqlDatabase db, qint64 specificsNo, QString *error);

// Inserts a new specifics row holding the pairs and returns its number, -1 on error. Pairs of one
// name share a slot (at most five values, the first ones kept); at most 21 names fit, later names
// are left out. Slot 0's name is an empty text even without pairs. Opens no transaction of its
// own: the caller's save of the record is the unit.
int CollectSpecifics(QSqlDatabase db, const QList<SpecificPair> &pairs, QString *error);

} // namespace ItemSpecificsStore
