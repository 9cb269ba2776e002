/*
 * Runs sorvanectl's import-customers and report verbs on a test home, with no marketplace
 * involved. The fixture opens the home's database directly, so tests can seed tables before a run
 * and count rows after it. Spreadsheet files come from the SORVANE_SHEETS_DIR folder.
 */
#include "CtlRun.h"
#include "TestHome.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

QString fixture(const char *name) {
    return QDir(QStringLiteral(SORVANE_SHEETS_DIR)).filePath(QLatin1String(name));
}

class CustomerVerbsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
    }
    CtlRun ctl(QStringList arguments) {
        arguments.prepend(m_home.home().dir());
        arguments.prepend(QStringLiteral("--home"));
        return sorvanectl(arguments);
    }
    void exec(const char *sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
};

// The import says what it stored and where the data ended; a refused file stores nothing and
// exits 1; a command line without the file is refused.
TEST_F(CustomerVerbsTest, ImportCustomers) {
    const struct {
        QStringList arguments;
        int code;
        QString out;
        QString err;
    } cases[] = {
        {{QStringLiteral("import-customers"), fixture("customers.xlsx")},
         0,
         QStringLiteral("4 customers stored (1 replaced earlier ones), 0 rows refused\nrow 6: column A is empty, the "
                        "data ends there; 2 rows with data after it were not read\n"),
         {}},
        {{QStringLiteral("import-customers"), fixture("customers-bad-heading.xls")},
         1,
         {},
         QStringLiteral("文件格式错误")},
        {{QStringLiteral("import-customers")}, 2, {}, QStringLiteral("usage: sorvanectl")},
    };
    for (const auto &c : cases) {
        const CtlRun run = ctl(c.arguments);
        const std::string trace = (c.arguments.join(u' ') + "\n" + run.out + run.err).toStdString();
        EXPECT_EQ(run.code, c.code) << trace;
        EXPECT_EQ(run.out, c.out) << trace;
        EXPECT_TRUE(run.err.startsWith(c.err)) << trace;
    }
    QSqlQuery q(m_ctx->dm().database());
    // The refused file and the usage error leave this count untouched, so it reflects only the
    // first import.
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from sor_tab_CustomersInfo where account_name='All'")));
    ASSERT_TRUE(q.next());
    // Four rows stored, one of them replacing an earlier row of the sheet.
    EXPECT_EQ(q.value(0).toInt(), 3);
}

// The four figures as tables, the same text every run; a database that cannot answer exits 1.
TEST_F(CustomerVerbsTest, ReportPrintsTheFourFigures) {
    // shop_c's listing has no status and a tab in its SKU. It is left out of the first two figures
    // but appears in the SKU table with the tab printed as a space, so the tab-separated columns
    // stay intact. Orders are counted by the date part of CreatedDate: one on 2026-11-01 and two
    // on 2026-11-02.
    exec("insert into sor_tab_items(EbayStatus,account_name,Site,SKU) values"
         "(1,'shop_a','US','P-1'),(1,'shop_a','US','P-1'),(0,'shop_b','UK','P-2'),(NULL,'shop_c','US','P\t3')");
    exec("insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,CreatedDate) values"
         "('1','1','2026-11-02T10:00:00.000Z'),('2','1','2026-11-01T08:00:00.000Z'),"
         "('3','1','2026-11-02T11:00:00.000Z')");
    const QString expected = QStringLiteral("Listing Summary\nEbayStatus\tCount\n0\t1\n1\t2\n\n"
                                            "Account Summary\nAccount\tCount\nshop_a\t2\nshop_b\t1\n\n"
                                            "Orders Summary\nDate\tCount\n2026-11-01\t1\n2026-11-02\t2\n\n"
                                            "Listings by SKU\nSite\tAccount\tSKU\tListingCount\n"
                                            "US\tshop_c\tP 3\t1\nUS\tshop_a\tP-1\t2\nUK\tshop_b\tP-2\t1\n");
    // Two runs must print the same text, so the row order of every figure is fixed.
    for (int run = 0; run < 2; ++run) {
        const CtlRun r = ctl({QStringLiteral("report")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, expected);
    }
    // The report takes no arguments; an extra one is a usage error.
    EXPECT_EQ(ctl({QStringLiteral("report"), QStringLiteral("extra")}).code, 2);
    // With the listings table gone, the report exits 1, prints none of the figures, and reports
    // the failure on standard error under "report: ".
    exec("drop table sor_tab_items");
    const CtlRun broken = ctl({QStringLiteral("report")});
    EXPECT_EQ(broken.code, 1);
    EXPECT_TRUE(broken.out.isEmpty()) << broken.out.toStdString();
    EXPECT_TRUE(broken.err.startsWith(QStringLiteral("report: "))) << broken.err.toStdString();
}

} // namespace
