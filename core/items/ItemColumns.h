#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The columns of a draft or item that the item editor binds to its controls, and the further
// columns every save writes. The editor, the drafts spreadsheet and the tests share this list.
struct BoundColumn {
    const char *column;  // as the database spells it; controls are matched without case
    const char *control; // the control's object name
    int maxLength;       // 0: no limit
};

namespace ItemColumns {

enum class Editor { Draft, Live };

// The bound controls of the editor, in the order of the item page (the description last).
QList<BoundColumn> bound(Editor editor);
// Written by every save besides the bound ones: ConditionID, Currency99, PaymentMethods,
// ItemSpecifics_No, IsTemplate, MenuID (and command_name in the live editor).
QStringList written(Editor editor);
// bound + written column names, without duplicates.
QStringList all(Editor editor);

QString table(Editor editor);

} // namespace ItemColumns
