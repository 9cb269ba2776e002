#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The cells of one worksheet, each as the text the sheet shows; rows and columns count from 0.
// Only cells with text are kept, so a stray cell far down or far right costs nothing.
class Sheet {
public:
    QString cell(int row, int column) const;
    // Empty text is no cell.
    void setCell(int row, int column, const QString &text);
    // One past the last row that holds a cell.
    int rowCount() const;
    // The rows that hold a cell, in order.
    QList<int> rows() const { return m_rows.keys(); }

    // A number as the General format shows it, but never with an exponent: whole numbers without
    // ".0" (so a 12-digit item number stays 12 digits), others with up to 15 significant digits.
    static QString numberText(double value);

    enum class DateKind { Date, DateTime, Time };
    // A date serial number as "YYYY-MM-DD", "YYYY-MM-DD hh:mm:ss" or "hh:mm:ss". In the 1900 date
    // system day 60 is the 29 February 1900 that the sheets count although it never was.
    static QString serialDateText(double serial, bool from1904, DateKind kind);

private:
    QMap<int, QMap<int, QString>> m_rows;
};
