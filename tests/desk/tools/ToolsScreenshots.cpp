#include "TestHome.h"
#include "WindowShot.h"

#include "tools/TfrmCustomersInfo.h"
#include "tools/Tfrmsummaryreport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>

#include <gtest/gtest.h>

namespace {

// A seller's month: three accounts' listings in every state, orders on most days of November,
// customers with their purchases.
class ToolsScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.prepare(QStringLiteral("insert into sor_tab_items(EbayStatus,account_name,Site,SKU,Title) "
                                             "values(:status,:account,:site,:sku,:title)")));
        const char *const accounts[] = {"东方小铺", "silk_road_88", "lamp-house"};
        const char *const sites[] = {"US", "UK", "Australia", "Germany"};
        for (int i = 0; i < 60; ++i) {
            q.bindValue(QStringLiteral(":status"), i % 7 == 0 ? QVariant() : QVariant(i % 3 == 0 ? 0 : 1));
            q.bindValue(QStringLiteral(":account"), QString::fromUtf8(accounts[(i % 5) / 2]));
            q.bindValue(QStringLiteral(":site"), QLatin1String(sites[i % 4]));
            q.bindValue(QStringLiteral(":sku"),
                        i % 11 == 0 ? QString() : QStringLiteral("P-%1").arg(i % 9, 3, 10, QLatin1Char('0')));
            q.bindValue(QStringLiteral(":title"), QStringLiteral("Item %1").arg(i));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        const char *const buyers[][4] = {{"tom_99", "Tom Lee", "tom@example.com", "GB"},
                                         {"wang_xm", "王小明", "wang@example.cn", "CN"},
                                         {"amy.b", "Amy Brown", "amy@example.com", "US"},
                                         {"k_schmidt", "Klaus Schmidt", "", "DE"}};
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,UserID,Name1,Email,Country,CityName,"
            "Street1,PostalCode,Phone,SKU,Title,QuantityPurchased,AmountPaid,CreatedDate,salesrecordnum,"
            "account_name) values(:item,'0',:user,:name,:email,:country,'City','1 Main St','12345','555-0100',:sku,"
            ":title,:qty,:paid,:created,:record,'东方小铺')")));
        int record = 1000;
        for (int day = 1; day <= 30; ++day) {
            if (day % 6 == 0) {
                continue; // a day without orders
            }
            const int orders = 1 + (day * 7) % 5 + day / 10;
            for (int n = 0; n < orders; ++n) {
                const auto &b = buyers[(day + n) % 4];
                q.bindValue(QStringLiteral(":item"), QString::number(110000000000LL + record));
                q.bindValue(QStringLiteral(":user"), QLatin1String(b[0]));
                q.bindValue(QStringLiteral(":name"), QString::fromUtf8(b[1]));
                q.bindValue(QStringLiteral(":email"), QLatin1String(b[2]));
                q.bindValue(QStringLiteral(":country"), QLatin1String(b[3]));
                q.bindValue(QStringLiteral(":sku"), QStringLiteral("P-%1").arg(n % 9, 3, 10, QLatin1Char('0')));
                q.bindValue(QStringLiteral(":title"),
                            n % 2 ? QStringLiteral("丝巾 Silk Scarf") : QStringLiteral("LED Desk Lamp"));
                q.bindValue(QStringLiteral(":qty"), QString::number(1 + n % 2));
                q.bindValue(QStringLiteral(":paid"), QStringLiteral("%1.90").arg(19 + n));
                q.bindValue(QStringLiteral(":created"), QStringLiteral("2026-11-%1T%2:15:00.000Z")
                                                            .arg(day, 2, 10, QLatin1Char('0'))
                                                            .arg(8 + n, 2, 10, QLatin1Char('0')));
                q.bindValue(QStringLiteral(":record"), QString::number(record++));
                ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            }
        }
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

TEST_F(ToolsScreenshots, CustomersAndSummaryReport) {
    {
        TfrmCustomersInfo window(*m_ctx, m_prompter, TfrmCustomersInfo::Manage);
        window.RzBitBtn1Click();
        window.show();
        window.findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"))->setCurrentCell(1, 0);
        shoot(window, QStringLiteral("customers.png"));
    }
    const auto report = Tfrmsummaryreport::create(*m_ctx, m_prompter);
    ASSERT_TRUE(report) << m_prompter.messages.join(u'\n').toStdString();
    // The month drawn: 25 days with orders, listed items in two states.
    auto *line = qobject_cast<QLineSeries *>(
        report->findChild<QChartView *>(QStringLiteral("Chart3"))->chart()->series().value(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->count(), 25);
    auto *pie = qobject_cast<QPieSeries *>(
        report->findChild<QChartView *>(QStringLiteral("Chart1"))->chart()->series().value(0));
    ASSERT_TRUE(pie);
    EXPECT_EQ(pie->count(), 2);
    report->show();
    shoot(*report, QStringLiteral("summary-report.png"));
    EXPECT_EQ(m_prompter.messages.size(), 1) << m_prompter.messages.join(u'\n').toStdString();
}

} // namespace
