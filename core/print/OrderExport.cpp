/*
 * Exports the chosen orders as a table in one of three formats. write reads the columns for the
 * format's section through ExportLayout::read and fetches one row of text values per found order
 * through rows. It then either hands the rows to writeXlsx, or builds the bytes itself: CSV
 * records through CsvText, or fixed-width lines through txtLine ending in CRLF. Text and CSV
 * output go through QSaveFile, so the target changes only when the whole write commits. Every
 * failure answers -1 with error set; success answers the number of rows found, which can be fewer
 * than the ids asked for.
 */
#include "OrderExport.h"

#include "sheets/CsvText.h"

#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include <xlsxwriter.h>

namespace {

// Joins the ids with commas for an SQL IN list, e.g. {7, 12} gives "7,12"; the ids are printed as
// numbers.
QString keyList(const QList<qint64> &ids) {
    QStringList keys;
    for (qint64 id : ids) {
        keys << QString::number(id);
    }
    return keys.join(u',');
}

bool writeXlsx(const QString &path, const QList<ExportLayout::Column> &columns, const QList<QStringList> &rows,
               QString *error) {
    // libxlsxwriter takes the path as a C string in the local 8-bit encoding.
    const QByteArray file = path.toLocal8Bit();
    // A null workbook is reported before any sheet or format is added.
    lxw_workbook *book = workbook_new(file.constData());
    if (!book) {
        *error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Orders");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    // Row 0 holds the bold headers; a width is set only when positive, so a zero width keeps the
    // sheet's default.
    for (int c = 0; c < columns.size(); ++c) {
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].header.toUtf8().constData(), bold);
        if (columns[c].width > 0) {
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), columns[c].width, nullptr);
        }
    }
    // Every value is text: item and order numbers must keep all their digits. A line break in a
    // cell is a line feed.
    for (int r = 0; r < rows.size(); ++r) {
        // Data rows start at row 1, under the headers. Empty values are not written, so their
        // cells stay blank.
        for (int c = 0; c < rows[r].size(); ++c) {
            QString value = rows[r][c];
            // CRLF is collapsed first and lone CRs after, so "a\r\nb" becomes "a\nb" and not
            // "a\n\nb".
            value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            if (!value.isEmpty()) {
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), value.toUtf8().constData(), nullptr);
            }
        }
    }
    // Closing the workbook writes the file, so write errors surface here, with lxw_strerror's
    // message.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

} // namespace

// Case and surrounding blanks are ignored, so " XLSX " parses; on false, format is left untouched.
bool OrderExport::parseFormat(const QString &text, Format *format) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("txt")) {
        *format = Format::Txt;
    } else if (t == QLatin1String("csv")) {
        *format = Format::Csv;
    } else if (t == QLatin1String("xlsx")) {
        *format = Format::Xlsx;
    } else {
        return false;
    }
    return true;
}

// Xlsx breaks out to the shared return, so EXCEL is also the answer after the switch.
QString OrderExport::section(Format format) {
    switch (format) {
    case Format::Txt:
        return QStringLiteral("TXT");
    case Format::Csv:
        return QStringLiteral("CSV");
    case Format::Xlsx:
        break;
    }
    return QStringLiteral("EXCEL");
}

// values.value(c) gives an empty string for a missing value, which is then padded to full width.
// Longer values are not cut: with width 5, "ab" becomes "ab   ", while "abcdefg" stays 7
// characters and shifts every later column.
QString OrderExport::txtLine(const QList<ExportLayout::Column> &columns, const QStringList &values) {
    QString line;
    for (int c = 0; c < columns.size(); ++c) {
        line += values.value(c).leftJustified(columns[c].width, u' ');
    }
    return line;
}

// Selects the layout's columns in layout order, so q.value(c) lines up with columns[c]. Rows come
// in LocalNo order, one per found order; on a database error the answer is empty and error is set.
QList<QStringList> OrderExport::rows(const QList<ExportLayout::Column> &columns, const QList<qint64> &orders,
                                     QString *error) const {
    QStringList names;
    for (const ExportLayout::Column &c : columns) {
        names << c.column;
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Column names are checked against the table; keys are integers.
    if (!q.exec(QStringLiteral("select %1 from sor_tab_GetSellerTransactions where LocalNo in (%2) order by LocalNo")
                    .arg(names.join(u','), keyList(orders)))) {
        *error = q.lastError().text();
        return {};
    }
    QList<QStringList> out;
    while (q.next()) {
        QStringList values;
        for (int c = 0; c < names.size(); ++c) {
            // A NULL value converts to an empty string.
            values << q.value(c).toString();
        }
        out << values;
    }
    return out;
}

int OrderExport::write(Format format, const QList<qint64> &orders, const QString &path, QString *error) const {
    // An empty id list is refused up front, which also keeps the IN list from being empty.
    if (orders.isEmpty()) {
        *error = QStringLiteral("没有订单");
        return -1;
    }
    const QList<ExportLayout::Column> columns = ExportLayout::read(m_home, section(format), m_db, error);
    // read may answer no columns with or without an error; the missing-section message is added
    // only when read gave none.
    if (columns.isEmpty()) {
        if (error->isEmpty()) {
            *error = QStringLiteral("%1 的 [%2] 没有列").arg(ExportLayout::fileName(), section(format));
        }
        return -1;
    }
    const QList<QStringList> table = rows(columns, orders, error);
    // The error is tested rather than the table, because an empty table also means that no order
    // matched; that case gets its own message below.
    if (!error->isEmpty()) {
        return -1;
    }
    if (table.isEmpty()) {
        *error = QStringLiteral("没有找到这些订单");
        return -1;
    }
    // The workbook is written straight to the path by the library, not through QSaveFile.
    if (format == Format::Xlsx) {
        return writeXlsx(path, columns, table, error) ? int(table.size()) : -1;
    }
    // Both the CSV and the text output begin with the bytes of CsvText::header().
    QByteArray bytes = CsvText::header();
    if (format == Format::Csv) {
        QStringList headers;
        for (const ExportLayout::Column &c : columns) {
            headers << c.header;
        }
        bytes += CsvText::record(headers);
        for (const QStringList &row : table) {
            bytes += CsvText::record(row);
        }
    } else {
        // Each row is copied, so its line breaks can be replaced without changing table.
        for (QStringList row : table) {
            // A line break inside a value would start a new line of the text export.
            for (QString &value : row) {
                // Every CR and every LF becomes one blank, so a CRLF turns into two blanks.
                value.replace(u'\r', u' ').replace(u'\n', u' ');
            }
            bytes += txtLine(columns, row).toUtf8() + "\r\n";
        }
    }
    QSaveFile file(path);
    // A short write counts as a failure; the target is replaced only by a successful commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return -1;
    }
    return int(table.size());
}
