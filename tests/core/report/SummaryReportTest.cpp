#include "TestHome.h"

#include "report/SummaryReport.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class SummaryReportTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
    }
    void exec(const char *sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString() << sql;
    }
    std::optional<SummaryReport::Figures> load(QString *error) {
        return SummaryReport(m_ctx->dm().database(), m_ctx->dm().dialect()).load(error);
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

QStringList lines(const QList<SummaryReport::Count> &rows) {
    QStringList l;
    for (const SummaryReport::Count &r : rows) {
        l << QStringLiteral("%1=%2").arg(r.label).arg(r.count);
    }
    return l;
}

// Listed items (a draft's state is NULL) per state and per account, orders per day by the first
// ten characters of CreatedDate through the engine's own substring function, and items with a SKU
// per site, account and SKU. Names whose order the engines' collations disagree on ("Zed",
// "a-lower") come out in the same order on both.
TEST_P(SummaryReportTest, TheFourFigures) {
    exec("insert into sor_tab_items(EbayStatus,account_name,Site,SKU) values"
         "(1,'shop_b','US','P-1'),(1,'shop_a','US','P-1'),(1,'shop_a','US','P-1'),(0,'shop_a','UK','P-2'),"
         "(NULL,'shop_c','US','P-3'),(1,'shop_b','US',''),(1,'shop_b','US',NULL),(0,'shop_b','US','a-lower'),"
         "(1,'Zed','DE','P-1')");
    exec("insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,CreatedDate) values"
         "('1','1','2026-11-02T10:00:00.000Z'),('2','1','2026-11-02T23:59:59.000Z'),"
         "('3','1','2026-11-01T08:00:00.000Z'),('4','1','2026-11-30T12:00:00.000Z'),('5','1',NULL)");
    QString error;
    const std::optional<SummaryReport::Figures> f = load(&error);
    ASSERT_TRUE(f) << error.toStdString();
    EXPECT_EQ(lines(f->listings), (QStringList{"0=2", "1=6"}));
    EXPECT_EQ(lines(f->accounts), (QStringList{"Zed=1", "shop_a=3", "shop_b=4"}));
    EXPECT_EQ(lines(f->orders), (QStringList{"2026-11-01=1", "2026-11-02=2", "2026-11-30=1"}));
    QStringList skus;
    for (const SummaryReport::SkuCount &r : f->skus) {
        skus << QStringLiteral("%1|%2|%3|%4").arg(r.site, r.account, r.sku).arg(r.count);
    }
    EXPECT_EQ(skus, (QStringList{"DE|Zed|P-1|1", "US|shop_a|P-1|2", "US|shop_b|P-1|1", "UK|shop_a|P-2|1",
                                 "US|shop_c|P-3|1", "US|shop_b|a-lower|1"}));
}

// A figure that cannot be read: no figures at all, and the database's reason.
TEST_P(SummaryReportTest, AFailedQueryGivesNoFigures) {
    exec("drop table sor_tab_GetSellerTransactions");
    QString error;
    EXPECT_FALSE(load(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("sor_tab_GetSellerTransactions"), Qt::CaseInsensitive))
        << error.toStdString();
}

INSTANTIATE_FOR_BACKENDS(SummaryReportTest);

} // namespace
