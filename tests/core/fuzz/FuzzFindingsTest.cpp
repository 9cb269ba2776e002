// Inputs the fuzz targets (fuzz/) found faults with, kept in tests/fixtures/fuzz/<reader>/ and read here the way
// the reader's target reads them, with what the reader must make of each.

#include "TestHome.h"

#include "settings/IniFile.h"
#include "sheets/CsvText.h"
#include "sheets/Sheet.h"
#include "sheets/SheetReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray kept(const char *name) {
    QFile file(QDir(QStringLiteral(SORVANE_SOURCE_DIR "/tests/fixtures/fuzz")).filePath(QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

struct CsvCase {
    const char *file;
    QList<QStringList> records;
};

// Read, written back with the byte-order mark, and read again: the same fields both times.
TEST(FuzzFindingsTest, CsvTextReadsBackWhatItWrote) {
    const CsvCase cases[] = {
        // Only the first byte-order mark is the file's; the next U+FEFF belong to the field.
        {"csv/bom-then-zwnbsp.csv", {{QStringLiteral(u"\uFEFF\uFEFFmm")}}},
    };
    for (const CsvCase &c : cases) {
        SCOPED_TRACE(c.file);
        QList<CsvText::Record> records;
        QString error;
        ASSERT_TRUE(CsvText::parse(kept(c.file), &records, &error)) << error.toStdString();
        QList<QStringList> fields;
        QByteArray written = CsvText::header();
        for (const CsvText::Record &r : records) {
            fields << r.fields;
            written += CsvText::record(r.fields);
        }
        EXPECT_EQ(fields, c.records);
        ASSERT_TRUE(CsvText::parse(written, &records, &error)) << error.toStdString();
        fields.clear();
        for (const CsvText::Record &r : records) {
            fields << r.fields;
        }
        EXPECT_EQ(fields, c.records);
    }
}

struct IniCase {
    const char *file;
    QByteArray saved; // the whole file after the change; empty: not compared
};

// A value set and saved reads back, and a byte-order mark the file had stays in front of the same first line.
TEST(FuzzFindingsTest, IniFileReadsBackWhatItSaved) {
    const QByteArray mark = QByteArrayLiteral("\xEF\xBB\xBF");
    const IniCase cases[] = {
        // Three marks: the file's own, then two that belong to the first line, which is no section. Saving
        // took one off each time, until the line became a section ahead of the one holding the key.
        {"ini/three-marks.ini", mark + mark + mark + "[DB]\n[DB]\nDBTYPE=0\n"},
        {"ini/three-marks-found.ini", {}},
    };
    for (const IniCase &c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SorConfig.ini"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kept(c.file));
        }
        ASSERT_TRUE(IniFile::write(path, QStringLiteral("DB"), QStringLiteral("DBTYPE"), QStringLiteral("0")));
        EXPECT_EQ(IniFile::read(path, QStringLiteral("DB"), QStringLiteral("DBTYPE")), QStringLiteral("0"));
        if (!c.saved.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.saved);
        }
    }
}

// Workbooks that end the .xls reader library's process: the import is refused with a reason, and this process,
// like the seller's window, goes on.
TEST(FuzzFindingsTest, SheetReaderSurvivesWorkbooksThatCrashTheLibrary) {
    const char *cases[] = {
        "sheet/xls-crashes-reader.xls", // frees a pointer it never allocated while opening
    };
    for (const char *name : cases) {
        SCOPED_TRACE(name);
        Sheet sheet;
        QString error;
        EXPECT_FALSE(SheetReader::readFirstSheet(
            QDir(QStringLiteral(SORVANE_SOURCE_DIR "/tests/fixtures/fuzz")).filePath(QLatin1String(name)), &sheet,
            &error));
        EXPECT_TRUE(error.contains(QStringLiteral("意外退出"))) << error.toStdString();
        EXPECT_EQ(sheet.rowCount(), 0);
    }
}

} // namespace
