/*
 * Tests the automatic service pass, with its scheduled listings, weekly templates and paged
 * downloads, on each database backend. The fixture seeds two accounts and a shipping rule.
 * startSim then builds the simulator, importer, engine and ServicePass in that order, each taking
 * the one before it. The pass reads the time from m_now, so the schedules are judged against a
 * fixed Monday morning. The tests check which items a pass lists, that a listing cut off
 * mid-answer is later recorded rather than listed again, and that a three-page download goes one
 * page at a time.
 */
#include "SimServer.h"
#include "TestHome.h"

#include "automation/ServicePass.h"
#include "automation/WeeklyExpansion.h"
#include "engine/CallEngine.h"
#include "engine/CommandQueue.h"
#include "import/ResponseImporter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// These tokens are written both into the local accounts table and into the simulator seed, so
// calls made for shop1 or shop2 match a simulated seller.
const QString Token1 = QStringLiteral("AgAAAA**shop1-token");
const QString Token2 = QStringLiteral("AgAAAA**shop2-token");
// A Monday.
const QDateTime Monday10(QDate(2026, 3, 2), QTime(10, 0));

std::string str(const QString &s) {
    return s.toStdString();
}

// Builds one simulated seller with a single listing and `orders` paid orders on it. For example,
// orders=3 gives buyer_0 to buyer_2, created 10, 11 and 12 minutes ago.
QJsonObject seller(const QString &id, const QString &token, int orders) {
    QJsonArray orderList;
    for (int i = 0; i < orders; ++i) {
        orderList.append(QJsonObject{{"listing", 0},
                                     {"buyer", QStringLiteral("buyer_%1").arg(i)},
                                     {"created", QStringLiteral("-%1m").arg(10 + i)},
                                     {"paid", true}});
    }
    return QJsonObject{{"userId", id},
                       {"token", token},
                       {"site", 0},
                       {"paypal", QJsonObject{{"email", QStringLiteral("pay@%1.example").arg(id)}}},
                       {"listings", QJsonArray{QJsonObject{{"title", "Salt & Pepper <Set>"},
                                                           {"categoryId", "11483"},
                                                           {"startPrice", 12.99},
                                                           {"quantity", 1000},
                                                           {"startTime", "-3d"}}}},
                       {"orders", orderList}};
}

class ServiceTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
        exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalEmailAddress) "
                            "values('shop1','%1','pay@shop1.example')")
                 .arg(Token1));
        exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalEmailAddress) "
                            "values('shop2','%1','pay@shop2.example')")
                 .arg(Token2));
        // Shipping rule 2 is the Shipping_ID that addItem gives every item, and weekly copies are
        // expected to keep it.
        exec(QStringLiteral(
            "insert into sor_tab_Shipping(Shipping_ID,site_id,SPD_Shipping_RuleName,SPD_ShippingType,"
            "SPD_ShippingServiceOptions0_ShippingServicePriority,SPD_ShippingServiceOptions0_ShippingService,"
            "SPD_ShippingServiceOptions0_ShippingServiceCost) values(2,0,'US first class','Flat','1',"
            "'USPSFirstClass','2.00')"));
    }

    // The tests that need the simulator call this; the weekly-expansion tests work on the database
    // alone.
    void startSim(int orders = 0) {
        QJsonObject seed{{"accounts", QJsonArray{seller("shop1", Token1, orders), seller("shop2", Token2, 0)}}};
        // If REQUIRE_SIM stops here, m_pass stays null; the tests check for that before using the
        // pass.
        REQUIRE_SIM(m_sim, seed, {QStringLiteral("--categories"), QStringLiteral("200")});
        SimServer::configure(m_home->home().configFile(), m_sim);
        m_importer = std::make_unique<ResponseImporter>(*m_ctx, m_log);
        m_engine = std::make_unique<CallEngine>(*m_ctx, m_log, m_prompter, *m_importer,
                                                TradingEnvironment::read(m_home->home()));
        // Sets the engine up the way the service runs it, and for every account.
        CommandQueue::configureForService(*m_engine);
        m_engine->setAccountChoice(AllAccountsEntry);
        // The clock is a lambda over m_now, so the pass sees the fixed time the test sets.
        m_pass = std::make_unique<ServicePass>(*m_ctx, *m_engine, m_log, [this] { return m_now; });
    }

    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << str(q.lastError().text()) << " " << str(sql);
    }
    // Yields "?" when the query fails or returns no row. count() therefore gives 0 in those cases,
    // since "?" does not convert to a number.
    QString value(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("?");
    }
    int count(const QString &sql) { return value(sql).toInt(); }

    // A listable item of the account with the schedule given.
    qint64 addItem(const QString &account, const QString &schedule) {
        // The item's title is "Jeans " followed by its schedule, which later checks use to find
        // the item among the simulator's listings.
        QSqlQuery q(m_ctx->dm().database());
        q.prepare(QStringLiteral(
            "insert into sor_tab_items(account_name,Site,Title,PrimaryCategory_CategoryID,StartPrice,Quantity,"
            "ListingType,ListingDuration,Currency99,Country,Location,PaymentMethods,DispatchTimeMax,ConditionID,"
            "Description,Shipping_ID,ReturnPolicy_ID,ItemSpecifics_No,ScheduleTime) values(:account,'US',:title,"
            "'11483','19.99','5','FixedPriceItem','GTC','USD','CN','Shenzhen','PayPal','3','1000','Blue jeans',2,1,1,"
            ":schedule)"));
        q.bindValue(QStringLiteral(":account"), account);
        q.bindValue(QStringLiteral(":title"), QStringLiteral("Jeans ") + schedule);
        q.bindValue(QStringLiteral(":schedule"), schedule);
        EXPECT_TRUE(q.exec()) << str(q.lastError().text());
        // Takes the largest LocalNo as the new row's number, which assumes LocalNo grows with each
        // insert.
        return value(QStringLiteral("select max(LocalNo) from sor_tab_items")).toLongLong();
    }
    // Formats a time relative to m_now as a once schedule; at 10:00, onceAt(9) gives 10:09:00 and
    // onceAt(-5) gives 09:55:00 on the same day.
    QString onceAt(int minutesFromNow) const {
        return m_now.addSecs(qint64(minutesFromNow) * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // An item counts as listed only when EbayStatus is exactly "1"; a NULL or any other value is
    // false.
    bool listed(qint64 localNo) {
        return value(QStringLiteral("select EbayStatus from sor_tab_items where LocalNo=%1").arg(localNo)) ==
               QLatin1String("1");
    }
    // Limits the pass to the AddItem box, optionally for one account; an empty account means all
    // of them.
    ServiceChoice listingOnly(const QString &account = {}) const {
        return ServiceChoice{{QStringLiteral("AddItem")}, account};
    }

    std::unique_ptr<TestHome> m_home;
    SimServer m_sim;
    std::unique_ptr<AppContext> m_ctx;
    RecordingLog m_log;
    RecordingPrompter m_prompter;
    std::unique_ptr<ResponseImporter> m_importer;
    std::unique_ptr<CallEngine> m_engine;
    std::unique_ptr<ServicePass> m_pass;
    QDateTime m_now = Monday10;
};

// The start pass is full, the first tick too, then every sixth tick.
TEST(PassCounterTest, FullPassesAtStartAndEverySixthTick) {
    // The start pass is full; after that, tick() is true on tick 1 and on every sixth tick from
    // it, giving 1, 7, 13 and 19 within 19 ticks.
    PassCounter counter;
    EXPECT_TRUE(counter.startIsFull());
    QList<int> fullTicks;
    for (int tick = 1; tick <= 19; ++tick) {
        if (counter.tick()) {
            fullTicks << tick;
        }
    }
    EXPECT_EQ(fullTicks, (QList<int>{1, 7, 13, 19}));
}

// Weekly templates become dated copies: one a day on a chosen weekday, none on other days, none
// once the schedule has run out (which clears it).
TEST_P(ServiceTest, WeeklySchedulesMakeOneCopyADay) {
    // The fourth @-field of a schedule holds the day the last copy was made, so the expected
    // `after` value shows that field moved to the pass day.
    struct Case {
        const char *name;
        QString schedule;
        QList<QDate> passDays; // a pass on each, in order
        int copies;
        QString after; // the template's value after the passes; "NULL" when cleared
    };
    const QDate monday = Monday10.date();
    const QList<Case> cases{
        {"monday, first pass",
         "0,1,3@08:30:00@2099-12-18@2001-12-12",
         {monday},
         1,
         "0,1,3@08:30:00@2099-12-18@2026-03-02"},
        {"monday, twice",
         "0,1,3@08:30:00@2099-12-18@2001-12-12",
         {monday, monday},
         1,
         "0,1,3@08:30:00@2099-12-18@2026-03-02"},
        {"tuesday",
         "0,1,3@08:30:00@2099-12-18@2001-12-12",
         {monday.addDays(1)},
         0,
         "0,1,3@08:30:00@2099-12-18@2001-12-12"},
        {"monday then wednesday",
         "0,1,3@08:30:00@2099-12-18@2001-12-12",
         {monday, monday.addDays(2)},
         2,
         "0,1,3@08:30:00@2099-12-18@2026-03-04"},
        {"last run equals end date", "0,1,3@08:30:00@2026-02-23@2026-02-23", {monday}, 0, "NULL"},
    };
    RecordingLog log;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from sor_tab_items"));
        const qint64 id = addItem(QStringLiteral("shop1"), c.schedule);
        // The shop2 template gets LocalNo id+1, so shop1's copies are the rows above id+1.
        addItem(QStringLiteral("shop2"), c.schedule); // another account's template stays as it is
        WeeklyExpansion weekly(m_ctx->dm().database(), log);
        for (const QDate &day : c.passDays) {
            weekly.ExpandWeeklySchedules(QStringLiteral("shop1"), day);
        }
        // Counts only rows after both templates, so neither template is itself counted as a copy.
        EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_items where LocalNo>%1 and account_name='shop1'")
                            .arg(id + 1)),
                  c.copies);
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(QStringLiteral("select ScheduleTime from sor_tab_items where LocalNo=%1").arg(id)) &&
                    q.next());
        // A cleared schedule is read as SQL NULL and compared as the text "NULL".
        EXPECT_EQ(q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString(), c.after);
        // Expansion runs for shop1 only, so shop2's template must keep its schedule unchanged.
        EXPECT_EQ(value(QStringLiteral("select ScheduleTime from sor_tab_items where LocalNo=%1").arg(id + 1)),
                  c.schedule);
    }
    // All cases must run without the expansion logging a problem.
    EXPECT_TRUE(log.lines.isEmpty()) << str(log.lines.join(u'\n'));
}

// The copy is the template's listing under a dated once schedule, and carries no UUID of its own yet.
TEST_P(ServiceTest, AWeeklyCopyIsTheTemplateScheduledOnce) {
    // The template's UUID and templocalno are set so the test can see which of them the copy
    // keeps.
    const qint64 id = addItem(QStringLiteral("shop1"), QStringLiteral("0,1@08:30:00@2099-12-18@2001-12-12"));
    exec(QStringLiteral("update sor_tab_items set ListingUUID='0123456789ABCDEF0123456789ABCDEF',templocalno=42 "
                        "where LocalNo=%1")
             .arg(id));
    RecordingLog log;
    EXPECT_EQ(WeeklyExpansion(m_ctx->dm().database(), log).ExpandWeeklySchedules("shop1", Monday10.date()).copies, 1);
    QSqlQuery q(m_ctx->dm().database());
    ASSERT_TRUE(q.exec(QStringLiteral("select Title,ScheduleTime,ListingUUID,templocalno,Shipping_ID,EbayStatus "
                                      "from sor_tab_items where LocalNo>%1")
                           .arg(id)) &&
                q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Jeans 0,1@08:30:00@2099-12-18@2001-12-12"));
    // The copy's once schedule is the pass day at the template's time of day, 08:30:00.
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2026-03-02 08:30:00"));
    // The UUID stays NULL on the copy so that its own listing gets a new one, while templocalno 42
    // and shipping rule 2 are carried over.
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_EQ(q.value(3).toInt(), 42);
    EXPECT_EQ(q.value(4).toInt(), 2);
    // A NULL EbayStatus means the copy has not been listed yet.
    EXPECT_TRUE(q.value(5).isNull());
}

// Due is up to ten minutes ahead, however late; weekly templates are never listed themselves; the
// chosen account limits the pass.
TEST_P(ServiceTest, APassListsTheDueItemsOnce) {
    startSim();
    if (!m_pass) {
        return;
    }
    struct Case {
        const char *name;
        QString account;
        QString schedule;
        bool listed;
    };
    // With the first two cases, 9 minutes ahead is due and 11 is not, so the limit lies between
    // them. A week overdue is still due. Neither the weekly template nor the unreadable schedule
    // is listed.
    const QList<Case> cases{
        {"9 minutes ahead", "shop1", onceAt(9), true},
        {"11 minutes ahead", "shop1", onceAt(11), false},
        {"a week overdue", "shop1", onceAt(-7 * 24 * 60), true},
        {"another account", "shop2", onceAt(-5), false},
        {"weekly template", "shop1", "0,1@08:30:00@2099-12-18@2026-03-02", false},
        {"unreadable", "shop1", "soon", false},
    };
    QList<qint64> ids;
    for (const Case &c : cases) {
        ids << addItem(c.account, c.schedule);
    }
    // The padded name " shop1 " must still pick out shop1's items. The second pass then checks
    // that nothing is listed a second time.
    ASSERT_TRUE(m_pass->RunServicePass(listingOnly(QStringLiteral(" shop1 ")), true));
    ASSERT_TRUE(m_pass->RunServicePass(listingOnly(QStringLiteral("shop1")), true));
    for (int i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(listed(ids[i]), cases[i].listed) << cases[i].name << "\n" << str(m_log.lines.join(u'\n'));
    }
    // Only two items are due, the 9-minute one and the overdue one, so exactly two AddItem calls
    // reach the simulator across both passes.
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddItem")).size(), 2);
    // Each listing carries its item's UUID; the refresh after it stored the listing's times.
    const QString uuid = value(QStringLiteral("select ListingUUID from sor_tab_items where LocalNo=%1").arg(ids[0]));
    // The UUID is 32 characters long and stored on the item before the call, so the request can
    // carry it.
    EXPECT_EQ(uuid.size(), 32);
    EXPECT_TRUE(m_sim.journal(QStringLiteral("AddItem"))
                    .first()
                    .value(QStringLiteral("body"))
                    .toString()
                    .contains(QStringLiteral("<UUID>%1</UUID>").arg(uuid)));
    // ViewItemURL is filled only by the refresh that follows a successful listing.
    EXPECT_FALSE(value(QStringLiteral("select ViewItemURL from sor_tab_items where LocalNo=%1").arg(ids[0])).isEmpty());
    EXPECT_EQ(m_log.lines.first(), QStringLiteral("定时刊登商品 ......     请等候....."));
    EXPECT_TRUE(m_log.lines.contains(QStringLiteral("%1:定时刊登商品  成功.....       请等候.....").arg(ids[0])));
    EXPECT_EQ(m_log.lines.last(), QStringLiteral("定时刊登商品 执行完毕"));
}

// The answer is cut off after the listing exists: the next pass sends the same UUID, the marketplace
// names the listing it has, and that is recorded. Nothing is listed twice.
TEST_P(ServiceTest, ACutOffListingIsRecordedByTheNextPass) {
    startSim();
    if (!m_pass) {
        return;
    }
    const qint64 id = addItem(QStringLiteral("shop1"), onceAt(-1));
    // Cuts off the answer to the first AddItem, once; the listing still exists on the simulated
    // marketplace.
    ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/faults"),
                           QJsonObject{{"call", "AddItem"}, {"nth", 1}, {"times", 1}, {"kind", "truncated"}}));
    // The pass result is not checked here, because the cut-off answer counts as a network error
    // for the item rather than for the pass.
    m_pass->RunServicePass(listingOnly(), true);
    EXPECT_FALSE(listed(id));
    EXPECT_TRUE(m_log.lines.contains(QStringLiteral("%1:定时刊登商品  网络错误.....         请等候.....").arg(id)))
        << str(m_log.lines.join(u'\n'));

    // The resent AddItem carries the stored UUID, the simulator answers with the listing it
    // already has, and that listing's ID is recorded.
    m_pass->RunServicePass(listingOnly(), true);
    EXPECT_TRUE(listed(id)) << str(m_log.lines.join(u'\n'));
    const QJsonObject state = QJsonDocument::fromJson(m_sim.get(QStringLiteral("/_sim/state?account=shop1"))).object();
    QStringList jeans;
    for (const QJsonValue &l : state.value("listings").toArray()) {
        if (l.toObject().value("title").toString().startsWith(QLatin1String("Jeans"))) {
            jeans << l.toObject().value("itemId").toString();
        }
    }
    // Exactly one Jeans listing exists on the simulator, so the cut-off call did not lead to a
    // duplicate.
    ASSERT_EQ(jeans.size(), 1);
    EXPECT_EQ(value(QStringLiteral("select eBayItemID from sor_tab_items where LocalNo=%1").arg(id)), jeans.first());

    m_pass->RunServicePass(listingOnly(), true);
    // The item is now listed, so a third pass sends no AddItem; the two journal entries are the
    // cut-off call and its retry.
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddItem")).size(), 2);
}

// A download of three pages goes through the queue page by page, each with its own line, and the
// next download starts at page 1 again.
TEST_P(ServiceTest, AThreePageDownloadGoesPageByPage) {
    // 120 seeded orders come back as three pages, and each page is logged as its own success line.
    startSim(120);
    if (!m_pass) {
        return;
    }
    ASSERT_TRUE(m_pass->RunServicePass(ServiceChoice{{QStringLiteral("GetSellerTransactions")}, "shop1"}, true));
    // Download lines start with "-1:" where listing lines carry the item's LocalNo.
    EXPECT_EQ(m_log.lines.count(QStringLiteral("-1:下载订单  成功.....       请等候.....")), 3)
        << str(m_log.lines.join(u'\n'));
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions")), 120);
    // Param2 holds the page the next download starts from; it returns to 1 once the last page is
    // in.
    EXPECT_EQ(value(QStringLiteral("select Param2 from sor_tab_Params where command_name='GetSellerTransactions'")),
              QStringLiteral("1"));
    // One command row is left in sor_tab_commands after the download.
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_commands")), 1);

    // Not a full pass: only the listing box runs.
    m_log.lines.clear();
    // With false the pass is not full, so GetSellerTransactions is skipped. AddItem still runs,
    // finds nothing due, and logs only its start and end lines.
    ASSERT_TRUE(m_pass->RunServicePass(
        ServiceChoice{{QStringLiteral("AddItem"), QStringLiteral("GetSellerTransactions")}, "shop1"}, false));
    EXPECT_EQ(m_log.lines, (QStringList{QStringLiteral("定时刊登商品 ......     请等候....."),
                                        QStringLiteral("定时刊登商品 执行完毕")}));
}

INSTANTIATE_FOR_BACKENDS(ServiceTest);

} // namespace
