#pragma once

#include <QString>

class Sheet;

// The first worksheet of an .xlsx workbook: shared and inline strings, numbers, booleans and
// dates (numbers in a date format), each as the text the sheet shows. Every part is read within a
// size limit, so a packed file cannot unpack into all the memory there is.
class XlsxReader {
public:
    static bool read(const QString &path, Sheet *sheet, QString *error);
};
