#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;
class QSqlQuery;

// The layout every import sheet shares, and what an import did. Row 1 holds the headings, compared
// trimmed and upper-cased; data starts in row 2 and ends before the first row whose column A is
// empty. Rows are named by their number in the sheet.
class SheetImport {
public:
    struct RowProblem {
        int row = 0; // 0: the file itself
        QString reason;
    };

    struct Result {
        // The file as a whole was refused and nothing was stored. The title is the system's own
        // text for an unreadable file or wrong headings, empty when the database refused a row.
        bool refused = false;
        QString refusedTitle;
        RowProblem refusal;

        int stored = 0;
        int replaced = 0; // stored rows that took the place of earlier ones
        QList<RowProblem> skipped;
        int endRow = 0;     // the row whose empty column A ended the data, when rows with data follow
        int unreadRows = 0; // those rows

        void refuse(const QString &title, int row, const QString &reason);
        // The message box after the import: the finished text and what was stored and left out;
        // or, for a refused file, why.
        QString describe(const QString &finished) const;
    };

    struct Row {
        int number = 0;    // in the sheet, counting from 1
        QStringList cells; // trimmed, one per column read
    };

    static const QString OpenFileError;   // "Open file Error"
    static const QString FileFormatError; // "The file format is error"

    // The data rows of the first worksheet, width cells each. Each non-empty heading is checked
    // against its column from A on. False with the refusal in result.
    static bool readRows(const QString &path, const QStringList &headings, int width, QList<Row> *rows, Result *result);
    // "A" for 0, "B" for 1, ...
    static QString columnName(int column);

    // One row of an import that replaces by key, inside the import's transaction: remove and insert
    // run with the values already bound. Counts the row as stored (and replaced when remove took one);
    // on a refusal rolls the whole import back, names the row in result and returns false.
    static bool replaceRow(QSqlDatabase &db, QSqlQuery &remove, QSqlQuery &insert, int rowNumber, Result *result);
    // Ends the import's transaction; a refused commit is named in result.
    static void commit(QSqlDatabase &db, Result *result);
};
