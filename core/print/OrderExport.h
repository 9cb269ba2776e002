#pragma once

#include "print/ExportLayout.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class ProgramHome;

// The checked orders as a table for the bookkeeper: fixed-width text, RFC 4180 CSV or a real
// .xlsx workbook, the columns as PrintExport.ini defines them.
class OrderExport {
public:
    enum class Format { Txt, Csv, Xlsx };
    // "txt", "csv" or "xlsx"; false for anything else.
    static bool parseFormat(const QString &text, Format *format);
    // The PrintExport.ini section a format reads (xlsx reads EXCEL).
    static QString section(Format format);

    OrderExport(QSqlDatabase db, const ProgramHome &home) : m_db(std::move(db)), m_home(home) {}

    // Writes the orders (in LocalNo order) to the file; answers how many, or -1 with error set.
    int write(Format format, const QList<qint64> &orders, const QString &path, QString *error) const;

    // One fixed-width line: each value padded with blanks to its width, never cut.
    static QString txtLine(const QList<ExportLayout::Column> &columns, const QStringList &values);

private:
    QList<QStringList> rows(const QList<ExportLayout::Column> &columns, const QList<qint64> &orders,
                            QString *error) const;

    QSqlDatabase m_db;
    const ProgramHome &m_home;
};
