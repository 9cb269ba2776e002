#pragma once

#include <QByteArray>
#include <QString>

class Sheet;

// The first worksheet of a legacy .xls workbook (BIFF), each cell as the text the sheet shows: numbers as
// Sheet::numberText, dates as the library spells them ("YYYY-MM-DD ...").
//
// The .xls library runs in the program sorvane-xlsread beside this one, one short-lived process per workbook:
// a workbook that crashes it, hangs it or makes it eat memory becomes an error here, never the end of the
// calling program. Its answer on stdout, every line ending in '\n':
//   sorvane-xlsread 1
//   c ROW COLUMN TYPE SIZE, then SIZE bytes and '\n'  (one per cell; TYPE i: whole number in decimal,
//                                                     d: the 64 bits of a double in 16 hex digits, t: UTF-8 text)
//   fail missing | fail memory | fail crafted | fail open CODE | fail password | fail nosheet | fail sheet
//   | fail cell ROW COLUMN CODE  (at most one)
//   end
class XlsReader {
public:
    struct Helper {
        QString program;                // empty: sorvane-xlsread beside the running program
        int timeoutMs = 60000;          // the largest workbooks read in a few seconds
        qint64 outputLimit = 256 << 20; // bytes of answer; a full sheet of long texts stays below
    };

    static bool read(const QString &path, Sheet *sheet, QString *error);
    static bool read(const QString &path, Sheet *sheet, QString *error, const Helper &helper);
    // The cells of a helper's answer; false with the reason for one that is not whole or not well formed.
    static bool parseAnswer(const QByteArray &answer, Sheet *sheet, QString *error);
    // sorvane-xlsread in the folder of the running program.
    static QString helperPath();
};
