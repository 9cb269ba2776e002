/*
 * Tests for SheetReader::readFirstSheet on fixture workbooks, and for Sheet's number and date
 * text. The same table of cells is read from both an .xls and an .xlsx fixture, so both formats
 * have to show each cell the same way. Other tests cover shared-string workbooks, files that must
 * be refused with an error and an emptied sheet, and the number and serial-date conversions on
 * their own.
 */
#include "TestHome.h"

#include "sheets/SheetReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// SORVANE_SHEETS_DIR is a compile-time macro that names the fixture folder.
QString fixture(const char *name) {
    return QDir(QStringLiteral(SORVANE_SHEETS_DIR)).filePath(QLatin1String(name));
}

// Column A of reader.xls and reader.xlsx names the case, column B holds what a seller typed.
struct CellCase {
    const char *label;
    const char *shown;
};

// The order matters: row r of each fixture must hold ReaderCells[r].
const CellCase ReaderCells[] = {
    {"text", "Silk Scarf 丝巾"},
    {"whole", "3"},
    {"decimal", "2.5"},
    {"item id", "110123456789"},
    {"transaction id", "1234567890012"},
    {"negative", "-4"},
    {"sum", "0.3"},
    {"date", "2024-03-05"},
    {"date and time", "2024-03-05 14:30:00"},
    {"empty", ""},
    {"padded", "  padded  "},
    {"leading zeros", "007"},
    {"two lines", "line one\nline two"},
};

class SheetReaderTest : public ::testing::TestWithParam<const char *> {};

// Both formats show every cell alike: numbers whole without ".0" or exponent, dates as dates.
TEST_P(SheetReaderTest, EachCellAsTheSheetShowsIt) {
    Sheet sheet;
    QString error;
    ASSERT_TRUE(SheetReader::readFirstSheet(fixture(GetParam()), &sheet, &error)) << error.toStdString();
    // The exact row count shows that no rows beyond the table are read.
    ASSERT_EQ(sheet.rowCount(), int(std::size(ReaderCells)));
    for (int r = 0; r < int(std::size(ReaderCells)); ++r) {
        EXPECT_EQ(sheet.cell(r, 0), QString::fromUtf8(ReaderCells[r].label));
        EXPECT_EQ(sheet.cell(r, 1), QString::fromUtf8(ReaderCells[r].shown)) << ReaderCells[r].label;
    }
    // A gap in a row is an empty cell; the second worksheet is not read.
    EXPECT_EQ(sheet.cell(12, 2), QStringLiteral("after a gap"));
    // Reads outside the filled area, past the last column or the last row, return an empty string.
    EXPECT_EQ(sheet.cell(0, 5), QString());
    EXPECT_EQ(sheet.cell(40, 0), QString());
}

// substr(7) drops "reader.", so the two instances are named xls and xlsx.
INSTANTIATE_TEST_SUITE_P(Formats, SheetReaderTest, ::testing::Values("reader.xls", "reader.xlsx"),
                         [](const auto &info) { return std::string(info.param).substr(7); });

// As spreadsheet programs write it: shared strings with rich runs and phonetic readings, a first
// sheet that is not sheet1.xml, cells without positions, inline strings, the 1904 date system.
TEST(SheetReader, SharedStringsAndTheFirstSheetOfTheWorkbook) {
    Sheet sheet;
    QString error;
    ASSERT_TRUE(SheetReader::readFirstSheet(fixture("shared.xlsx"), &sheet, &error)) << error.toStdString();
    EXPECT_EQ(sheet.cell(0, 0), QStringLiteral("itemid"));
    EXPECT_EQ(sheet.cell(0, 1), QString());
    // The trailing space of the shared string is kept rather than trimmed.
    EXPECT_EQ(sheet.cell(0, 2), QStringLiteral("丝巾 "));
    const QStringList row2{QStringLiteral("丝巾 "), QStringLiteral("110123456789"), QStringLiteral("1904-01-02"),
                           QStringLiteral("台灯"),  QStringLiteral("TRUE"),         QStringLiteral("worked out"),
                           QStringLiteral("#N/A"),  QStringLiteral("a\rb"),         QStringLiteral("  kept  "),
                           QStringLiteral("42")};
    for (int c = 0; c < row2.size(); ++c) {
        EXPECT_EQ(sheet.cell(1, c), row2[c]) << "column " << c;
    }
    EXPECT_EQ(sheet.cell(4, 1), QStringLiteral("7"));
    // Rows 2 and 3 hold nothing, yet the count still reaches row 4, because the count runs up to
    // the last row that has a cell.
    EXPECT_EQ(sheet.rowCount(), 5);
}

// What is no workbook, or a damaged one, is refused with a reason instead of read as empty.
TEST(SheetReader, RefusesWhatItCannotRead) {
    QTemporaryDir dir;
    // Writes the given bytes under the temporary folder and returns the path, so the list below
    // can mix written files, fixtures and paths that do not exist.
    const auto write = [&](const char *name, const QByteArray &bytes) {
        const QString path = QDir(dir.path()).filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    QFile real(fixture("reader.xlsx"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray xlsx = real.readAll();
    QFile realXls(fixture("reader.xls"));
    ASSERT_TRUE(realXls.open(QIODevice::ReadOnly));
    const QByteArray xls = realXls.readAll();

    // The list covers text dressed as .xlsx, an empty .xls, both real workbooks cut in half, a
    // missing file, a folder, and damaged .xlsx fixtures.
    const QString cases[] = {
        write("text.xlsx", "PRODUCTID,PRODUCTNAME\nP-1,Lamp\n"),
        write("empty.xls", QByteArray()),
        write("half.xlsx", xlsx.left(xlsx.size() / 2)),
        write("half.xls", xls.left(xls.size() / 2)),
        QDir(dir.path()).filePath(QStringLiteral("missing.xlsx")),
        dir.path(),
        fixture("broken-xml.xlsx"),
        fixture("bad-index.xlsx"),
        fixture("far-cell.xlsx"),
        fixture("no-workbook.xlsx"),
    };
    for (const QString &path : cases) {
        Sheet sheet;
        // The sheet starts non-empty, so the row-count check proves that a failed read clears it.
        sheet.setCell(0, 0, QStringLiteral("left over"));
        QString error;
        EXPECT_FALSE(SheetReader::readFirstSheet(path, &sheet, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
        EXPECT_EQ(sheet.rowCount(), 0) << path.toStdString();
    }
}

TEST(SheetReader, NumbersWithoutExponentAndTheSheetsDateCount) {
    // 123456789012345678 cannot be held exactly as a double. The nearest double prints as
    // 123456789012345680, with no exponent. Negative zero prints as "0", and 1e-7 is written out
    // in full.
    const std::pair<double, const char *> numbers[] = {
        {1e15, "1000000000000000"}, {123456789012345678.0, "123456789012345680"},
        {1e-7, "0.0000001"},        {-0.5, "-0.5"},
        {123456.789, "123456.789"}, {-0.0, "0"},
    };
    for (const auto &[value, text] : numbers) {
        EXPECT_EQ(Sheet::numberText(value), QLatin1String(text)) << text;
    }
    using K = Sheet::DateKind;
    // The serial count includes the day 60 of 1900 that spreadsheets count. 59 gives Feb 28, 60
    // gives "1900-02-29", and 61 gives Mar 1.
    EXPECT_EQ(Sheet::serialDateText(59, false, K::Date), QStringLiteral("1900-02-28"));
    EXPECT_EQ(Sheet::serialDateText(60, false, K::Date), QStringLiteral("1900-02-29"));
    EXPECT_EQ(Sheet::serialDateText(61, false, K::Date), QStringLiteral("1900-03-01"));
    // A fraction a hair short of a whole day rounds to midnight of the next date, not 23:59:59.
    EXPECT_EQ(Sheet::serialDateText(45356.99999999, false, K::DateTime), QStringLiteral("2024-03-06 00:00:00"));
    // 0.75 of a day is 18 hours.
    EXPECT_EQ(Sheet::serialDateText(0.75, false, K::Time), QStringLiteral("18:00:00"));
}

} // namespace
