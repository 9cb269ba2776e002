/*
 * Tests the spreadsheet import verbs and the stock verb against fixture files from
 * SORVANE_SHEETS_DIR. One table-driven test checks each import's exit code and the expected pieces
 * of stdout and stderr. It then counts the stored products. The stock test seeds products,
 * listings and orders, and compares the exact tab-separated lines printed.
 */
#include "CtlRun.h"
#include "TestHome.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

QString fixture(const char *name) {
    // QDir::filePath joins the fixture name onto the sheets directory.
    return QDir(QStringLiteral(SORVANE_SHEETS_DIR)).filePath(QLatin1String(name));
}

class SheetVerbsTest : public ::testing::Test {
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
    // The SQL is read as UTF-8.
    void exec(const char *sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
};

// Each import says how many rows it stored and names every row it refused; a file refused as a
// whole stores nothing and exits 1; a missing argument is a command line it cannot take.
TEST_F(SheetVerbsTest, ImportsNameTheirRows) {
    // Two orders are seeded before the tracking import runs.
    exec("insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,Status) values"
         "('110123456789','1234567890012','1'),('110123456790','0','1')");
    const struct {
        QStringList arguments;
        int code;
        QStringList out;
        QStringList err;
    } cases[] = {
        {{QStringLiteral("import-products"), fixture("products.xlsx")},
         0,
         {QStringLiteral("3 products stored (1 replaced earlier ones), 2 rows refused\n"), QStringLiteral("\nrow 4: "),
          QStringLiteral("\nrow 6: "), QStringLiteral("\nrow 7: column A is empty")},
         {}},
        {{QStringLiteral("import-variations"), fixture("variations.xls")},
         0,
         {QStringLiteral("3 variations stored (1 replaced earlier ones), 2 rows refused\n"),
          QStringLiteral("\nrow 5: B 列的子货号")},
         {}},
        {{QStringLiteral("import-tracking"), fixture("tracking.xls")},
         0,
         {QStringLiteral("2 tracking numbers stored, 2 rows refused\n"), QStringLiteral("\nrow 4: "),
          QStringLiteral("\nrow 5: ")},
         {}},
        {{QStringLiteral("import-products"), fixture("bad-heading.xlsx")},
         1,
         {},
         {QStringLiteral("The file format is error\nrow 1: D 列"), QStringLiteral("nothing was imported")}},
        {{QStringLiteral("import-tracking"), m_home.path(QStringLiteral("missing.xls"))},
         1,
         {},
         {QStringLiteral("Open file Error\n")}},
        {{QStringLiteral("import-products")}, 2, {}, {QStringLiteral("usage: sorvanectl")}},
        {{QStringLiteral("stock"), QStringLiteral("extra")}, 2, {}, {QStringLiteral("usage: sorvanectl")}},
    };
    for (const auto &c : cases) {
        const CtlRun run = ctl(c.arguments);
        const std::string trace = (c.arguments.join(u' ') + "\n" + run.out + run.err).toStdString();
        EXPECT_EQ(run.code, c.code) << trace;
        for (const QString &text : c.out) {
            EXPECT_TRUE(run.out.contains(text)) << text.toStdString() << " in " << trace;
        }
        for (const QString &text : c.err) {
            EXPECT_TRUE(run.err.contains(text)) << text.toStdString() << " in " << trace;
        }
    }
    QSqlQuery q(m_ctx->dm().database());
    // Three products were stored but one replaced an earlier one, leaving 2 rows; the refused file
    // added none.
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from sor_tab_Products")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST_F(SheetVerbsTest, StockPrintsOneLinePerProduct) {
    exec("insert into sor_tab_Products(productid,TotalInQty) values('P-1',10),('P 2',NULL)");
    // Two listings of P-1, one with a non-numeric quantity "x".
    exec("insert into sor_tab_items(sku,Quantity,EbayStatus) values('P-1','3',1),('P-1','x',1)");
    exec("insert into sor_tab_GetSellerTransactions(SKU,QuantityPurchased,Status,shippedtime) values"
         "('P-1','2','1','2024-01-01'),('P-1','1','1',NULL)");
    const CtlRun run = ctl({QStringLiteral("stock")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // "P 2" comes before "P-1" because a space sorts before a hyphen. Its line shows zeros and an
    // empty last field, where its TotalInQty is NULL.
    EXPECT_EQ(run.out, QStringLiteral("P 2\t0\t0\t0\t\nP-1\t3\t3\t2\t8\n"));
    EXPECT_TRUE(run.err.contains(QStringLiteral("left out: 商品"))) << run.err.toStdString();
    // Both products are counted.
    EXPECT_TRUE(run.err.contains(QStringLiteral("stock computed for 2 products"))) << run.err.toStdString();
}

} // namespace
