#pragma once

#include <QString>

class Sheet;

// The first worksheet of a legacy .xls workbook (BIFF, through FreeXL), each cell as the text the
// sheet shows: numbers as Sheet::numberText, dates as FreeXL spells them ("YYYY-MM-DD ...").
class XlsReader {
public:
    static bool read(const QString &path, Sheet *sheet, QString *error);
};
