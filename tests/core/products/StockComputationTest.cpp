#include "TestHome.h"

#include "products/StockComputation.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class StockComputationTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
        // P-1: bought in 10, stale figures from an earlier run. P-2: nothing bought in recorded.
        exec("insert into sor_tab_Products(productid,TotalInQty,onSaleQty,SoldQty,ShippedQty,StockQty) values"
             "('P-1',10,99,99,99,99),('P-2',NULL,NULL,NULL,NULL,NULL),('P-3',4,NULL,NULL,NULL,NULL)");
        // On sale: listed now (EbayStatus 1); ended and never listed items do not count.
        exec("insert into sor_tab_items(sku,Quantity,EbayStatus) values('P-1','3',1),('P-1',' 2 ',1),"
             "('P-1','2.5',1),('P-1','100',0),('P-1','50',NULL),('OTHER','7',1)");
        // Sold: paid orders (status 1); shipped: those with a shipped time of five characters or more.
        exec("insert into sor_tab_GetSellerTransactions(SKU,QuantityPurchased,Status,shippedtime) values"
             "('P-1','1','1','2024-01-01 10:00:00'),('P-1','2','1','1234'),('P-1','4','1',NULL),"
             "('P-1','2.5','1','2024-01-02'),('P-1','5','0','2024-01-03'),('P-2','1','1','12345'),"
             "('OTHER','9','1','2024-01-04')");
    }

    void exec(const char *sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString() << sql;
    }
    QStringList figures() {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(QStringLiteral("select productid,onSaleQty,SoldQty,ShippedQty,StockQty from "
                                          "sor_tab_Products order by productid")));
        QStringList rows;
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < 5; ++i) {
                v << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            }
            rows << v.join(u'|');
        }
        return rows;
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_P(StockComputationTest, OnSaleSoldShippedAndInStock) {
    const StockComputation::Result r = StockComputation(m_ctx->dm().database(), m_ctx->dm().dialect()).run();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(figures(), (QStringList{QStringLiteral("P-1|5|7|1|9"), QStringLiteral("P-2|0|1|1|NULL"),
                                      QStringLiteral("P-3|0|0|0|4")}));
    ASSERT_EQ(r.lines.size(), 3);
    EXPECT_EQ(r.lines[0].productId, QStringLiteral("P-1"));
    EXPECT_EQ(r.lines[0].onSale, 5);
    EXPECT_EQ(r.lines[0].stock, QStringLiteral("9"));
    EXPECT_EQ(r.lines[1].stock, QString());
    // The two quantities that are not whole numbers are left out, and said where they are.
    ASSERT_EQ(r.leftOut.size(), 2) << r.leftOut.join(u'\n').toStdString();
    EXPECT_TRUE(r.leftOut[0].contains(QStringLiteral("“2.5”")));
}

// A product the database will not update mid-way: no product keeps a new figure.
TEST_P(StockComputationTest, AllProductsOrNone) {
    if (GetParam() == Backend::Sqlite) {
        exec("create trigger refuse_stock before update on sor_tab_Products when new.productid='P-3' "
             "begin select raise(abort,'refused by the test'); end");
    } else {
        exec("create function refuse_stock() returns trigger as $$ begin if new.productid='P-3' then raise exception "
             "'refused by the test'; end if; return new; end $$ language plpgsql");
        exec("create trigger refuse_stock before update on sor_tab_Products for each row execute function "
             "refuse_stock()");
    }
    const QStringList before = figures();
    const StockComputation::Result r = StockComputation(m_ctx->dm().database(), m_ctx->dm().dialect()).run();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("refused by the test"))) << r.error.toStdString();
    EXPECT_EQ(figures(), before);
}

TEST(StockComputation, WholeNumbers) {
    const std::pair<const char *, bool> cases[] = {{"12", true}, {" 3 ", true},    {"0", true},    {"2.5", false},
                                                   {"", false},  {"3 pcs", false}, {"1e3", false}, {"３", false}};
    for (const auto &[text, whole] : cases) {
        qint64 n = -1;
        EXPECT_EQ(StockComputation::wholeNumber(QString::fromUtf8(text), &n), whole) << text;
    }
}

INSTANTIATE_FOR_BACKENDS(StockComputationTest);

} // namespace
