/*
 * Tests the export-orders and packing-list verbs on two seeded orders. One order has a buyer name
 * containing a comma and quotes, and the other markup. PrintExport.ini defines the CSV and TXT
 * columns as Header=Column#width. The tests check that CSV quoting survives a round trip through
 * CsvText::parse, that TXT pads fields to their widths, and that the packing list escapes markup.
 * Every refused command line leaves no output file behind.
 */
#include "CtlRun.h"
#include "TestHome.h"

#include "sheets/CsvText.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class PrintVerbsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(QStringLiteral(
            "insert into sor_tab_GetSellerTransactions(LocalNo,ItemID,TransactionID,UserID,Name1,Title,OrderID,"
            "account_name) values(5,'110001','T5','bob','Bob, \"B\"','Pen','O5','shop1'),"
            "(6,'110002','T6','amy','<script>x</script>','Cup','O6','shop1')")))
            << q.lastError().text().toStdString();
        // TXT widths show in the output: UserID#6 turns "bob" into "bob   ", and Title#4 turns
        // "Pen" into "Pen ".
        m_home.writeFile(QStringLiteral("PrintExport.ini"), "[CSV]\nBuyer=UserID#8\nName=Name1#12\n[TXT]\n"
                                                            "Buyer=UserID#6\nTitle=Title#4\n");
    }
    CtlRun ctl(const QStringList &arguments) {
        return sorvanectl(QStringList{QStringLiteral("--home"), m_home.home().dir()} + arguments);
    }
    QByteArray file(const QString &name) {
        QFile f(m_home.path(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_F(PrintVerbsTest, ExportOrdersWritesTheFormatsColumns) {
    // Keys are given as 6,5, yet the first data row below is order 5's.
    const CtlRun csv = ctl({"export-orders", "--format", "csv", "--out", m_home.path("o.csv"), "6,5"});
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    QList<CsvText::Record> records;
    QString error;
    ASSERT_TRUE(CsvText::parse(file("o.csv"), &records, &error)) << error.toStdString();
    // One header record plus one per order.
    ASSERT_EQ(records.size(), 3);
    // The comma and the embedded quotes come back intact after parsing.
    EXPECT_EQ(records[1].fields, (QStringList{"bob", "Bob, \"B\""}));
    // The format name is accepted in upper case, and keys can be separate arguments instead of a
    // comma list.
    const CtlRun txt = ctl({"export-orders", "--format", "TXT", "--out", m_home.path("o.txt"), "5", "6"});
    ASSERT_EQ(txt.code, 0) << txt.err.toStdString();
    // The TXT file starts with CsvText::header() and ends each padded line with CRLF.
    EXPECT_EQ(file("o.txt"), CsvText::header() + "bob   Pen \r\namy   Cup \r\n");
}

TEST_F(PrintVerbsTest, PackingListIsWrittenEscaped) {
    const CtlRun run = ctl({"packing-list", "--out", m_home.path("p.htm"), "5,6"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QByteArray page = file("p.htm");
    EXPECT_TRUE(page.contains("&lt;script&gt;x&lt;/script&gt;"));
    // The raw tag must not appear anywhere in the page.
    EXPECT_FALSE(page.contains("<script>"));
}

TEST_F(PrintVerbsTest, BadCommandLinesWriteNothing) {
    struct Case {
        const char *name;
        QStringList arguments;
    };
    const Case cases[] = {
        {"format", {"export-orders", "--format", "xls", "--out", "X", "5"}},
        {"no out", {"export-orders", "--format", "csv", "5"}},
        {"key", {"export-orders", "--format", "csv", "--out", "X", "5,x"}},
        {"no keys", {"packing-list", "--out", "X"}},
        {"negative key", {"packing-list", "--out", "X", "-5"}},
    };
    // Orders that are not there: nothing is written either.
    for (const char *verb : {"export-orders", "packing-list"}) {
        SCOPED_TRACE(verb);
        // Order 99 does not exist, so the run exits 1 instead of 2 and creates no file.
        const CtlRun run = ctl({verb, "--format", "csv", "--out", m_home.path("x.out"), "99"});
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("没有找到这些订单"))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(m_home.path(QStringLiteral("x.out"))));
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = c.arguments;
        // Every "X" placeholder becomes the same file path, so any earlier case that wrote the
        // file would also fail the cases after it.
        arguments.replaceInStrings(QStringLiteral("X"), m_home.path(QStringLiteral("x.out")));
        EXPECT_EQ(ctl(arguments).code, 2);
        EXPECT_FALSE(QFile::exists(m_home.path(QStringLiteral("x.out"))));
    }
}

} // namespace
