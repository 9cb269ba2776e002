#include "SimServer.h"
#include "TestHome.h"

#include "automation/ServiceRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString Token = QStringLiteral("AgAAAA**WEEK-TOKEN");

// A week of the service on a clock of its own: passes every ten minutes' worth of ticks (a few per
// day, the first of each day full), messages every three hours, with a cut-off listing answer and a
// failed download on the way. Nothing is listed or sent twice, and nothing that was due is missing.
class ServiceWeekTest : public ::testing::TestWithParam<Backend> {};

TEST_P(ServiceWeekTest, AWeekUnattended) {
    TestHome home(GetParam());
    REQUIRE_BACKEND(home);
    // The week starts yesterday, so that the downloads' look-back (from today's date) sees its orders;
    // the marketplace keeps the service's time.
    const QDate day0 = QDate::currentDate().addDays(-1);
    QDateTime now(day0, QTime(8, 55));
    const auto utc = [](const QDateTime &t) { return t.toUTC().toString(Qt::ISODate); };
    SimServer sim;
    REQUIRE_SIM(
        sim, SimServer::sellerScenario(QStringLiteral("shop1"), Token, 3),
        {QStringLiteral("--categories"), QStringLiteral("200"), QStringLiteral("--now"), utc(now.addSecs(-600))});
    SimServer::configure(home.home().configFile(), sim);
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    QSqlQuery q(ctx->dm().database());
    const auto exec = [&](const QString &sql) {
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    };
    const auto count = [&](const QString &sql) { return q.exec(sql) && q.next() ? q.value(0).toInt() : -1; };
    exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalEmailAddress) values"
                        "('shop1','%1','pay@shop1.example')")
             .arg(Token));
    exec(QStringLiteral(
        "insert into sor_tab_Shipping(Shipping_ID,site_id,SPD_Shipping_RuleName,SPD_ShippingType,"
        "SPD_ShippingServiceOptions0_ShippingServicePriority,SPD_ShippingServiceOptions0_ShippingService,"
        "SPD_ShippingServiceOptions0_ShippingServiceCost) values(2,0,'US first class','Flat','1',"
        "'USPSFirstClass','2.00')"));
    const auto item = [&](const QString &title, const QString &schedule) {
        exec(QStringLiteral(
                 "insert into sor_tab_items(account_name,Site,Title,PrimaryCategory_CategoryID,StartPrice,Quantity,"
                 "ListingType,ListingDuration,Currency99,Country,Location,PaymentMethods,DispatchTimeMax,ConditionID,"
                 "Description,Shipping_ID,ReturnPolicy_ID,ItemSpecifics_No,ScheduleTime) values('shop1','US','%1',"
                 "'11483','19.99','5','FixedPriceItem','GTC','USD','CN','Shenzhen','PayPal','3','1000','Blue jeans',"
                 "2,1,1,'%2')")
                 .arg(title, schedule));
    };
    // Weekly on the first and the third day of the week run.
    QList<int> days{day0.dayOfWeek(), day0.addDays(2).dayOfWeek()};
    std::sort(days.begin(), days.end());
    item(QStringLiteral("Weekly jeans"),
         QStringLiteral("0,%1,%2@09:00:00@2099-12-18@2001-12-12").arg(days[0]).arg(days[1]));
    item(QStringLiteral("Second day jeans"), day0.addDays(1).toString(QStringLiteral("yyyy-MM-dd")) + " 14:00:00");
    item(QStringLiteral("Fifth day jeans"), day0.addDays(4).toString(QStringLiteral("yyyy-MM-dd")) + " 07:30:00");
    exec(QStringLiteral("insert into sor_tab_MessagesTemplate(tempname,tempsubject,tempbody) values"
                        "('Shipping Notification','Shipped','is on its way'),"
                        "('Item OnShipping','On its way','Dear [[userid]], tracking [[shipmenttrackingnumber]].'),"
                        "('PaymentReceived','Thanks','Dear [[userid]], we got [[AmountPaid]].')"));
    // The first listing's answer is cut off after the listing exists; one order download fails.
    ASSERT_TRUE(sim.post(QStringLiteral("/_sim/faults"),
                         QJsonObject{{"call", "AddItem"}, {"nth", 1}, {"times", 1}, {"kind", "truncated"}}));
    ASSERT_TRUE(
        sim.post(QStringLiteral("/_sim/faults"),
                 QJsonObject{{"call", "GetSellerTransactions"}, {"nth", 2}, {"times", 1}, {"kind", "http500"}}));

    RecordingLog log;
    ServiceRunner runner(*ctx, log, [&now] { return now; });
    ASSERT_TRUE(runner.start());
    const ServiceChoice choice{{QStringLiteral("AddItem"), QStringLiteral("GetSellerTransactions"),
                                QStringLiteral("GetMemberMessages"), QStringLiteral("AddMemberMessageRTQ"),
                                QStringLiteral("AddMemberMessageAAQToPartner"), QStringLiteral("CompleteSale")},
                               {}};
    const QStringList messages{QStringLiteral("RB1"), QStringLiteral("RB9")};
    PassCounter counter;
    bool first = true;
    for (int day = 0; day < 7; ++day) {
        // Ticks at 08:55, 09:05, ... through the day; every sixth is full, the start pass too.
        for (int tick = 0; tick < 12; ++tick) {
            now = QDateTime(day0.addDays(day), QTime(8, 55)).addSecs(qint64(tick) * 4200);
            ASSERT_TRUE(sim.post(QStringLiteral("/_sim/settings"), {{QStringLiteral("now"), utc(now)}}));
            ASSERT_TRUE(runner.RunServicePass(choice, first ? counter.startIsFull() : counter.tick()));
            if (first) {
                // The seller enters the tracking numbers of the downloaded orders.
                exec(QStringLiteral("update sor_tab_GetSellerTransactions set ShipmentTrackingNumber='LN'||LocalNo||"
                                    "'CN',ShippingCarrierUsed='ChinaPost'"));
            }
            if (first || tick % 3 == 0) {
                runner.Timer2Timer(messages);
            }
            first = false;
        }
    }

    // Listings: the weekly template on its two days, each once item once, each UUID once.
    QStringList titles;
    QSet<QString> uuids;
    static const QRegularExpression uuid(QStringLiteral("<UUID>([0-9A-F]{32})</UUID>"));
    for (const QJsonObject &entry : sim.journal(QStringLiteral("AddItem"))) {
        uuids << uuid.match(entry.value(QStringLiteral("body")).toString()).captured(1);
    }
    const QJsonObject state = QJsonDocument::fromJson(sim.get(QStringLiteral("/_sim/state?account=shop1"))).object();
    for (const QJsonValue &l : state.value("listings").toArray()) {
        titles << l.toObject().value("title").toString();
    }
    EXPECT_EQ(titles.count(QStringLiteral("Weekly jeans")), 2) << log.lines.join(u'\n').toStdString();
    EXPECT_EQ(titles.count(QStringLiteral("Second day jeans")), 1);
    EXPECT_EQ(titles.count(QStringLiteral("Fifth day jeans")), 1);
    EXPECT_EQ(uuids.size(), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_items where EbayStatus=1")), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_items where EbayStatus is null and "
                                   "ScheduleTime like '2%' and ScheduleTime not like '%@%'")),
              0);

    // Orders shipped once each, with their notices; follow-ups once per order and kind; all sent once.
    EXPECT_EQ(sim.journal(QStringLiteral("CompleteSale")).size(), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_NewMessages where MessageType='Shipping "
                                   "Notification'")),
              3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_NewMessages where MessageType='Item OnShipping'")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_NewMessages where MessageType='PaymentReceived'")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_NewMessages where MessageStatus<>'Sent'")), 0);
    EXPECT_EQ(sim.journal(QStringLiteral("AddMemberMessageAAQToPartner")).size(),
              count(QStringLiteral("select count(*) from sor_tab_NewMessages")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions")), 3);
    runner.stop();
}

INSTANTIATE_FOR_BACKENDS(ServiceWeekTest);

} // namespace
