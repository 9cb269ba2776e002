// Inputs the fuzz targets (fuzz/) found faults with, kept in tests/fixtures/fuzz/<reader>/ and read here the way
// the reader's target reads them, with what the reader must make of each.

#include "TestHome.h"

#include "sheets/CsvText.h"

#include <QDir>
#include <QFile>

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

} // namespace
