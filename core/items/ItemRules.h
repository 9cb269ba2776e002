#pragma once

#include <QHash>
#include <QString>

#include <optional>

// A draft's or item's texts by column, spelled as ItemColumns spells them.
using ItemTexts = QHash<QString, QString>;

// Why a record cannot be saved, and the column whose control gets the focus.
struct ItemProblem {
    QString message;
    QString column;
};

// Title, category and listing type, in that order; the first that fails. Nothing else is checked:
// prices, quantity and the rest are stored as typed.
std::optional<ItemProblem> ValidateItem(const ItemTexts &texts);

// Only a fixed-price listing has no reserve and no buy-it-now price.
bool ShowsReserveAndBuyItNow(const QString &listingType);

// The entry of ReferenceLists::conditions() whose stored value is the column's; -1 for none.
int ConditionIndex(const QString &conditionId);
