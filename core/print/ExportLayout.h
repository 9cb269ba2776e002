#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

class ProgramHome;

// The columns of an order export as the seller defines them in PrintExport.ini: one section per
// format ("TXT", "CSV", "EXCEL"), each line "header=column#width". Only columns of the orders table
// are taken, never an expression.
class ExportLayout {
public:
    struct Column {
        QString header;
        QString column; // as the orders table spells it
        int width = 0;  // the field width of the text format
    };

    static QString fileName() { return QStringLiteral("PrintExport.ini"); }
    // Writes the shipped PrintExport.ini into the folder unless one is there; false on a write error.
    static bool ensureFile(const ProgramHome &home, QString *error);

    // The columns of the format (TXT, CSV or EXCEL); the shipped ones when the file has no such section.
    static QList<Column> read(const ProgramHome &home, const QString &format, QSqlDatabase db, QString *error);
    // The shipped section of a format.
    static QString shippedSection(const QString &format);
};
