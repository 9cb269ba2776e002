#pragma once

#include "sheets/Sheet.h"

#include <QString>

// The one way into a spreadsheet: the first worksheet of an .xls or .xlsx workbook, told apart by
// their first bytes (a renamed file is read for what it is), each cell as the text the sheet shows.
class SheetReader {
public:
    // False with the reason, in words for the seller, when the file cannot be read as a workbook.
    static bool readFirstSheet(const QString &path, Sheet *sheet, QString *error);
};
