/*
 * Runs the call engine end to end against a simulated marketplace server, seeded with JSON
 * accounts, listings and orders, and checks what each download stores and how many PayPal detail
 * lookups it makes. order and scenario build the seed. startSim starts the server, points the
 * home's configuration and account credentials at it, and builds a ResponseImporter and a
 * CallEngine for shop1. download mirrors a batch run: set the call name, execute, then reset the
 * list parameters for list runs. Faults posted to the server drive the failure tests, and PageHook
 * sits between engine and importer to fail or cancel a chosen page.
 */
#include "ImportTestSupport.h"
#include "SimServer.h"

#include "engine/CallEngine.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <atomic>

namespace {

// The seeded account and the credentials written by startSim both use this token, so the engine's
// requests match the simulated seller.
const QString Token = QStringLiteral("TOKEN-SHOP1");
const QString ItemId = QStringLiteral("110000000001");

// Builds one order for the single listing, with buyer_<id> as buyer, a created time of -3h and a
// US address. Keys in more replace or add fields, for example {"paid", true} or a new address
// object. The address supplies the name and street the first test expects to stay stored.
QJsonObject order(const QString &transactionId, const QJsonObject &more = {}) {
    QJsonObject o{{"transactionId", transactionId},
                  {"itemId", ItemId},
                  {"buyer", "buyer_" + transactionId},
                  {"created", "-3h"},
                  {"address", QJsonObject{{"name", "Anna Lee"},
                                          {"street1", "1 First St"},
                                          {"city", "San Jose"},
                                          {"state", "CA"},
                                          {"country", "US"},
                                          {"postalCode", "95131"}}}};
    for (auto it = more.begin(); it != more.end(); ++it) {
        o.insert(it.key(), it.value());
    }
    return o;
}

// One seller, one listing, and the orders and other records given.
QJsonObject scenario(const QJsonArray &orders, const QJsonObject &more = {}) {
    // The PayPal API credentials here match those startSim writes into sor_tab_eBayAccounts,
    // including + & = and /, which are special in URL-encoded form data. The listing's title with
    // & and <case> is later expected back verbatim. Its quantity 900 and category 11483 are also
    // checked by later tests.
    QJsonObject account{{"userId", "shop1"},
                        {"token", Token},
                        {"site", 0},
                        {"paypal", QJsonObject{{"email", "pay@shop1.example"},
                                               {"apiUser", "api.shop1"},
                                               {"apiPassword", "pw+1&x="},
                                               {"apiSignature", "Sig/nature+=="}}},
                        {"listings", QJsonArray{QJsonObject{{"itemId", ItemId},
                                                            {"title", "Bluetooth headset & <case>"},
                                                            {"categoryId", "11483"},
                                                            {"startPrice", 12.5},
                                                            {"quantity", 900},
                                                            {"startTime", "-3d"},
                                                            {"bestOfferEnabled", true}}}},
                        {"orders", orders}};
    // Extra keys such as messages, disputes, offers, feedback or store are added to the account,
    // replacing any key of the same name.
    for (auto it = more.begin(); it != more.end(); ++it) {
        account.insert(it.key(), it.value());
    }
    return QJsonObject{{"accounts", QJsonArray{account}}};
}

class SimImportTest : public ImportTest {
protected:
    // Starts the marketplace and points the program folder at it.
    bool startSim(const QJsonObject &seed,
                  const QStringList &args = {QStringLiteral("--categories"), QStringLiteral("200")}) {
        QString why;
        // On failure only the reason is kept, in m_why, for START_SIM to report; nothing else is
        // set up.
        if (!m_sim.start(seed, args, &why)) {
            m_why = why;
            return false;
        }
        // The engine is built last, reading TradingEnvironment from the home after the server's
        // configuration and the account credentials have been written.
        SimServer::configure(m_home->home().configFile(), m_sim);
        exec(QStringLiteral("update sor_tab_eBayAccounts set token='%1',PayPalAPIUserName='api.shop1',"
                            "PayPalAPIPassword='pw+1&x=',PayPalAPISignature='Sig/nature+=='")
                 .arg(Token));
        // The importer is held on its own so a test can put a wrapper such as PageHook in front of
        // it and build a second engine around that.
        m_engineImporter = std::make_unique<ResponseImporter>(*m_ctx, m_log);
        m_engine = std::make_unique<CallEngine>(*m_ctx, m_log, m_prompter, *m_engineImporter,
                                                TradingEnvironment::read(m_home->home()));
        m_engine->setAccountChoice(QStringLiteral("shop1"));
        return true;
    }

    // A run as the batch runner makes it; the next download starts at page 1 again.
    int download(const QString &call, const QString &key = QStringLiteral("-1")) {
        m_ctx->CurrentCallName = call;
        const int result = m_engine->ExecuteCall(key);
        if (key == QLatin1String("-1")) {
            m_engine->ResetListParams(call, QStringLiteral("shop1"));
        }
        return result;
    }

    // Counts the GetTransactionDetails requests in the server's journal. The journal keeps growing
    // over the fixture's life, so tests compare running totals or differences.
    int payPalRequests() { return int(m_sim.journal(QStringLiteral("GetTransactionDetails")).size()); }

    SimServer m_sim;
    QString m_why;
    RecordingPrompter m_prompter;
    std::unique_ptr<ResponseImporter> m_engineImporter;
    std::unique_ptr<CallEngine> m_engine;
};

// Skips the test when the server cannot start, or fails it instead when
// TestHome::serversRequired() is true. Being a macro lets FAIL and GTEST_SKIP return from the test
// body itself.
#define START_SIM(...)                                                                                                 \
    do {                                                                                                               \
        if (!startSim(__VA_ARGS__)) {                                                                                  \
            if (TestHome::serversRequired()) {                                                                         \
                FAIL() << m_why.toStdString();                                                                         \
            }                                                                                                          \
            GTEST_SKIP() << m_why.toStdString();                                                                       \
        }                                                                                                              \
    } while (0)

TEST_P(SimImportTest, OrderDownloadedUnpaidThenPaid) {
    START_SIM(scenario({order(QStringLiteral("3001"), {{"paid", false}})}));
    ASSERT_EQ(download(QStringLiteral("GetSellerTransactions")), CallEngine::Done) << str(m_log.lines.join(u'\n'));
    const QString select =
        QStringLiteral(
            "select Status,case when PaidTime<>'' then 'paid' else '-' end,ExternalTransactionID,Name1,Street1,"
            "ppPAYERID,ppSHIPTONAME,ppSHIPTOSTREET,ppNOTE from sor_tab_GetSellerTransactions where ItemID='%1' and "
            "TransactionID='3001'")
            .arg(ItemId);
    // While the order is unpaid, it is stored with status 0 and no paid time, and no PayPal lookup
    // is made, so the pp columns stay unset.
    EXPECT_EQ(rows(select), (Rows{{"0", "-", "", "Anna Lee", "1 First St", "<null>", "<null>", "<null>", "<null>"}}));
    EXPECT_EQ(payPalRequests(), 0);

    // The buyer pays, through PayPal, and changes the address on the way.
    ASSERT_TRUE(
        m_sim.post(QStringLiteral("/_sim/state"),
                   scenario({order(QStringLiteral("3001"), {{"paid", true},
                                                            {"paidTime", "-1h"},
                                                            {"externalTransactionId", "8TX30010000000001"},
                                                            {"payPalNote", "Ship fast, please + 谢谢"},
                                                            {"address", QJsonObject{{"name", "Lee, Anna"},
                                                                                    {"street1", "2 Second St"},
                                                                                    {"city", "San Jose"},
                                                                                    {"state", "CA"},
                                                                                    {"country", "US"},
                                                                                    {"postalCode", "95131"}}}})})));
    ASSERT_EQ(download(QStringLiteral("GetSellerTransactions")), CallEngine::Done) << str(m_log.lines.join(u'\n'));
    // After the second download the status is 1 and the ExternalTransactionID is filled. The
    // PayPal ship-to fields carry the new name and street, while Name1 and Street1 keep the
    // address stored first.
    EXPECT_EQ(rows(select), (Rows{{"1", "paid", "8TX30010000000001", "Anna Lee", "1 First St", "8TX3001000000",
                                   "Lee, Anna", "2 Second St", "Ship fast, please + 谢谢"}}));
    // The second download updated the existing row rather than adding a second one.
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions")), 1);
}

TEST_P(SimImportTest, ThreePagesThenStopAndAFailedPageLosesNothing) {
    QJsonArray orders;
    for (int n = 0; n < 150; ++n) {
        orders << order(QString::number(5000 + n));
    }
    START_SIM(scenario(orders));
    m_ctx->CurrentCallName = QStringLiteral("GetSellerTransactions");
    // Calls ExecuteCall directly rather than download, so the list parameters are not reset and
    // Param2 can still be read afterwards.
    ASSERT_EQ(m_engine->ExecuteCall(QStringLiteral("-1")), CallEngine::Done) << str(m_log.lines.join(u'\n'));
    QStringList pages;
    // Collects the page number each journaled list request asked for, in request order.
    for (const QJsonObject &e : m_sim.journal(QStringLiteral("GetSellerTransactions"))) {
        static const QRegularExpression page(QStringLiteral("<PageNumber>(\\d+)</PageNumber>"));
        pages << page.match(e.value(QStringLiteral("body")).toString()).captured(1);
    }
    // 150 orders at 50 per page make three requests, pages 1 to 3, and no fourth.
    EXPECT_EQ(str(pages.join(u',')), "1,2,3");
    // Param2 is left at 4, one past the last page fetched, until ResetListParams runs.
    EXPECT_EQ(value(QStringLiteral("select Param2 from sor_tab_Params where command_name='GetSellerTransactions'")),
              "4");
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions")), 150);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions where ppPAYERID<>''")), 150);
    // Every one of the 150 orders gets exactly one lookup, and each lookup stores a payer id.
    EXPECT_EQ(payPalRequests(), 150);
    m_engine->ResetListParams(QStringLiteral("GetSellerTransactions"), QStringLiteral("shop1"));

    // Page 2 of the next download fails: page 1 stays stored, and the run after it stores the rest once.
    exec(QStringLiteral("delete from sor_tab_GetSellerTransactions where TransactionID>'5040'"));
    // Makes the second list request from here on answer HTTP 500, so the next run gets page 1 and
    // then fails on page 2.
    ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/faults"),
                           QJsonObject{{"call", "GetSellerTransactions"}, {"nth", 2}, {"kind", "http500"}}));
    EXPECT_EQ(download(QStringLiteral("GetSellerTransactions")), CallEngine::TransportFailed);
    // Page 1 (5000–5049) is stored again, bringing back 5041–5049 for 50 rows; pages 2 and 3 are
    // not stored.
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions")), 50);
    ASSERT_EQ(download(QStringLiteral("GetSellerTransactions")), CallEngine::Done) << str(m_log.lines.join(u'\n'));
    // The rerun restores all 150 without duplicates. With the next check, this shows that each of
    // the 109 deleted orders was looked up once over both runs.
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions")), 150);
    // Details already stored are not asked for again.
    EXPECT_EQ(payPalRequests(), 150 + 109);
}

TEST_P(SimImportTest, PayPalDetailsOnlyForCompletedPaymentsAskedUntilStored) {
    const QJsonArray orders{
        order(QStringLiteral("6001"), {{"paid", true}, {"payPalNote", "Ship fast, please + 谢谢"}}),
        order(QStringLiteral("6002"), {{"payPalStatus", "Pending"}}),
        order(QStringLiteral("6003"), {{"paid", true}, {"price", 0}, {"amountPaid", 0}, {"shippingCost", 0}}),
        order(QStringLiteral("6004"), {{"paid", false}}),
    };
    // 6001 is paid, 6002 has a Pending PayPal status, 6003 is paid with zero amounts and 6004 is
    // unpaid.
    QJsonObject seed = scenario(orders);
    // PayPal refuses the first download's three lookups.
    seed.insert(
        QStringLiteral("faults"),
        QJsonArray{QJsonObject{{"call", "GetTransactionDetails"}, {"nth", 1}, {"times", 3}, {"kind", "failure"}}});
    START_SIM(seed);
    const QString select = QStringLiteral("select TransactionID,Status,ppPAYERID,ppNOTE from "
                                          "sor_tab_GetSellerTransactions order by TransactionID");
    struct Step {
        const char *name;
        Rows stored;
        int requests; // PayPal requests so far
    };
    // Run one makes 3 lookups (6001, 6002, 6003), all refused, so no details are stored. Run two
    // makes 3 more, and only 6001 stores its details and note. Run three adds 2 lookups, for 6002
    // and 6003, making 8; 6004 is never looked up.
    const Step steps[] = {
        {"PayPal fails",
         {{"6001", "1", "<null>", "<null>"},
          {"6002", "0", "<null>", "<null>"},
          {"6003", "1", "<null>", "<null>"},
          {"6004", "0", "<null>", "<null>"}},
         3},
        {"PayPal answers",
         {{"6001", "1", "", "Ship fast, please + 谢谢"},
          {"6002", "0", "<null>", "<null>"},
          {"6003", "1", "<null>", "<null>"},
          {"6004", "0", "<null>", "<null>"}},
         6},
        // Pending and zero-amount payments are asked for again; the stored one is not.
        {"next download", {}, 8},
    };
    // Holds the rows after the previous step; a step with an empty stored list must leave the rows
    // as they were.
    Rows previous;
    for (const Step &s : steps) {
        ASSERT_EQ(download(QStringLiteral("GetSellerTransactions")), CallEngine::Done) << s.name;
        Rows now = rows(select);
        for (Row &r : now) {
            // The payer id is the marketplace's; only whether there is one matters here.
            if (r[2] != "<null>") {
                // Any non-null payer id is replaced with an empty string so the expected rows can
                // compare presence alone.
                r[2] = "";
            }
        }
        EXPECT_EQ(now, s.stored.empty() ? previous : s.stored) << s.name;
        EXPECT_EQ(payPalRequests(), s.requests) << s.name;
        previous = now;
    }
}

TEST_P(SimImportTest, EveryDownloadCallImports) {
    QJsonObject more{
        {"messages",
         QJsonArray{QJsonObject{{"listing", 0}, {"sender", "anna"}, {"body", "Is it new?"}, {"created", "-1d"}}}},
        {"disputes",
         QJsonArray{QJsonObject{{"order", 0},
                                {"recordType", "ItemNotReceived"},
                                {"messages", QJsonArray{QJsonObject{{"messageId", "1"}, {"text", "Where?"}},
                                                        QJsonObject{{"messageId", ""}, {"text", "No id"}},
                                                        QJsonObject{{"messageId", "3"}, {"text", "Hello?"}}}}}}},
        {"offers", QJsonArray{QJsonObject{{"listing", 0}, {"buyer", "anna"}, {"price", 9.5}},
                              QJsonObject{{"listing", 0}, {"buyer", "bob"}, {"price", 10.5}}}},
        {"feedback", QJsonArray{QJsonObject{{"order", 0}, {"type", "Positive"}, {"text", "Great seller"}}}},
        {"store",
         QJsonObject{{"name", "Shop"},
                     {"categories", QJsonArray{QJsonObject{
                                        {"id", 10},
                                        {"name", "Audio"},
                                        {"children", QJsonArray{QJsonObject{{"id", 11}, {"name", "Headsets"}},
                                                                QJsonObject{{"id", 12}, {"name", "Speakers"}}}}}}}}},
    };
    START_SIM(scenario({order(QStringLiteral("7001"), {{"paid", true}})}, more));
    // A local item row for the listing, owned by shop1, gives the GetSellerList case a row to
    // update with status 1 and quantity 900.
    exec(QStringLiteral("insert into sor_tab_items(LocalNo,eBayItemID,account_name) values(1,'%1','shop1')")
             .arg(ItemId));
    // The order is downloaded first so that GetFeedback has an order to attach feedback to; its
    // LocalNo becomes that case's key.
    ASSERT_EQ(download(QStringLiteral("GetSellerTransactions")), CallEngine::Done);
    const QString orderKey =
        QString::fromStdString(value(QStringLiteral("select LocalNo from sor_tab_GetSellerTransactions")));
    struct Case {
        const char *call;
        QString key;
        const char *select;
        Rows expected;
    };
    // The cases run in order against the same seed. The dispute message with an empty id is
    // expected to be left out, the offers carry the listing title unescaped, and the top store
    // category has an empty ParentID.
    const Case cases[] = {
        {"GetMemberMessages",
         QStringLiteral("-1"),
         "select SenderID,Body,MessageStatus from sor_tab_GetMemberMessages",
         {{"anna", "Is it new?", "Unanswered"}}},
        {"GetUserDisputes",
         QStringLiteral("-1"),
         "select d.DisputeRecordType,m.MessageID,m.MessageText from sor_tab_GetDispute d join "
         "sor_tab_GetDispute_Details m on m.DisputeID=d.DisputeID order by m.MessageID",
         {{"ItemNotReceived", "1", "Where?"}, {"ItemNotReceived", "3", "Hello?"}}},
        {"GetBestOffers",
         QStringLiteral("-1"),
         "select BuyerID,OfferPrice,Title from sor_tab_GetBestOffers order by BuyerID",
         {{"anna", "9.5", "Bluetooth headset & <case>"}, {"bob", "10.5", "Bluetooth headset & <case>"}}},
        {"GetFeedback", orderKey, "select FeedBackType from sor_tab_GetSellerTransactions", {{"Positive"}}},
        {"GetSellerList", QStringLiteral("-1"), "select EbayStatus,Quantity from sor_tab_items", {{"1", "900"}}},
        {"GetStore",
         QStringLiteral("-1"),
         "select CategoryID,CategoryName,ParentID from sor_tab_StoreCategories order by CategoryID",
         {{"10", "Audio", ""}, {"11", "Headsets", "10"}, {"12", "Speakers", "10"}}},
        {"GetCategorySpecifics",
         QStringLiteral("11483"),
         "select case when count(*)>0 then 'some' end from sor_tab_CategorySpecifics where CategoryID='11483' and "
         "RecommendationValue='Others0'",
         {{"some"}}},
        {"GeteBayDetails",
         QStringLiteral("-1"),
         "select case when count(*)>0 then 'some' end from sor_tab_ShippingProviders where site='US' and "
         "internalFlag=1",
         {{"some"}}},
    };
    for (const Case &c : cases) {
        // The log is cleared before each call so that a failure message shows only that call's
        // lines.
        m_log.lines.clear();
        EXPECT_EQ(download(QLatin1String(c.call), c.key), CallEngine::Done) << c.call << "\n"
                                                                            << str(m_log.lines.join(u'\n'));
        EXPECT_EQ(rows(QLatin1String(c.select)), c.expected) << c.call;
    }
}

TEST_P(SimImportTest, CategoryTreeOfALargeSite) {
    // The empty argument list drops the default --categories 200, so the server serves its full
    // category tree; the test requires at least 18000 categories.
    START_SIM(scenario({}), {});
    const QJsonObject tree = QJsonDocument::fromJson(m_sim.get(QStringLiteral("/_sim/categories?site=0"))).object();
    const int size = tree.value(QStringLiteral("count")).toInt();
    ASSERT_GE(size, 18000);
    // A category the server does not have; after a full download it must be gone and the count
    // must match the server's exactly.
    exec(
        QStringLiteral("insert into sor_tab_categories(site_id,CategoryID,CategoryName) values(0,'999999999','gone')"));
    ASSERT_EQ(download(QStringLiteral("GetCategories")), CallEngine::Done) << str(m_log.lines.join(u'\n'));
    ASSERT_EQ(download(QStringLiteral("GetCategory2CS")), CallEngine::Done) << str(m_log.lines.join(u'\n'));
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_categories where site_id=0")), size);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_categories where CategoryID='999999999'")), 0);
    EXPECT_EQ(
        value(QStringLiteral("select CategoryName from sor_tab_categories where site_id=0 and CategoryID='11483'")),
        "Jeans");
    // Only GetCategory2CS fills AttributeSetID here; at least one category must carry one.
    EXPECT_GT(count(QStringLiteral("select count(*) from sor_tab_categories where AttributeSetID<>''")), 0);

    // A failed download leaves the tree as it was.
    ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/faults"),
                           QJsonObject{{"call", "GetCategories"}, {"nth", 1}, {"kind", "truncated"}}));
    EXPECT_NE(download(QStringLiteral("GetCategories")), CallEngine::Done);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_categories where site_id=0")), size);
}

// The marketplace answers pretty-printed, with 27 fee entries; a Warning counts as success.
TEST_P(SimImportTest, ListingWithAWarningIsRecordedWithItsOwnFee) {
    START_SIM(scenario({}));
    // The listing's payment method is PayPal, so the account gets a PayPal email before the item
    // is verified or listed.
    exec(QStringLiteral("update sor_tab_eBayAccounts set PayPalEmailAddress='pay@shop1.example'"));
    // Shipping rule 2 is the one the item row below points to through Shipping_ID.
    exec(QStringLiteral(
        "insert into sor_tab_Shipping(Shipping_ID,site_id,SPD_Shipping_RuleName,SPD_ShippingType,"
        "SPD_ShippingServiceOptions0_ShippingServicePriority,SPD_ShippingServiceOptions0_ShippingService,"
        "SPD_ShippingServiceOptions0_ShippingServiceCost) values(2,0,'US first class','Flat','1',"
        "'USPSFirstClass','2.00')"));
    exec(QStringLiteral(
        "insert into sor_tab_items(LocalNo,account_name,Site,Title,PrimaryCategory_CategoryID,StartPrice,Quantity,"
        "ListingType,ListingDuration,Currency99,Country,Location,PaymentMethods,DispatchTimeMax,ConditionID,"
        "Description,Shipping_ID,ReturnPolicy_ID,ItemSpecifics_No) values(7,'shop1','US','Jeans & more','11483',"
        "'19.99','5','FixedPriceItem','GTC','USD','CN','Shenzhen','PayPal','3','1000','Blue jeans',2,1,1)"));
    const QString select = QStringLiteral("select EbayStatus,eBayItemID,PayFee from sor_tab_items where LocalNo=7");

    // VerifyAddItem with key 7 only estimates the listing: the row gets no status and no item id,
    // but a positive fee.
    ASSERT_EQ(download(QStringLiteral("VerifyAddItem"), QStringLiteral("7")), CallEngine::Done)
        << str(m_log.lines.join(u'\n'));
    const Rows estimated = rows(select);
    ASSERT_EQ(estimated.size(), 1u);
    EXPECT_EQ(estimated[0][0], "<null>");
    EXPECT_EQ(estimated[0][1], "<null>");
    EXPECT_GT(std::stod(estimated[0][2]), 0.0);

    // Makes the next AddItem answer carry a Warning, which must still count as success.
    ASSERT_TRUE(
        m_sim.post(QStringLiteral("/_sim/faults"), QJsonObject{{"call", "AddItem"}, {"nth", 1}, {"kind", "warning"}}));
    ASSERT_EQ(download(QStringLiteral("AddItem"), QStringLiteral("7")), CallEngine::Done)
        << str(m_log.lines.join(u'\n'));
    QJsonObject listing;
    const QJsonObject account =
        QJsonDocument::fromJson(m_sim.get(QStringLiteral("/_sim/state?account=shop1"))).object();
    // Finds the new listing on the server by its title to learn the item id and fee the server
    // assigned.
    for (const QJsonValue &l : account.value(QStringLiteral("listings")).toArray()) {
        if (l[QStringLiteral("title")] == QLatin1String("Jeans & more")) {
            listing = l.toObject();
        }
    }
    const Rows listed = rows(select);
    ASSERT_EQ(listed.size(), 1u);
    // The warning answer still marks the item listed, with the server's item id and exactly its
    // listing fee, and it adds no row to sor_tab_GetAddItems.
    EXPECT_EQ(listed[0][0], "1");
    EXPECT_EQ(listed[0][1], str(listing.value(QStringLiteral("itemId")).toString()));
    EXPECT_DOUBLE_EQ(std::stod(listed[0][2]), listing.value(QStringLiteral("listingFee")).toDouble());
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetAddItems")), 0);
}

// The pages go out one after the other on one kept connection, and the lookups on no more
// connections than run at once.
TEST_P(SimImportTest, PagesAndLookupsKeepTheirConnections) {
    QJsonArray orders;
    for (int n = 0; n < 150; ++n) {
        orders << order(QString::number(5000 + n));
    }
    START_SIM(scenario(orders));
    ASSERT_EQ(download(QStringLiteral("GetSellerTransactions")), CallEngine::Done) << str(m_log.lines.join(u'\n'));
    // Counts the distinct peer values in a call's journal; one peer for all page requests means
    // they shared one connection.
    const auto peers = [&](const QString &call) {
        QSet<QString> seen;
        for (const QJsonObject &e : m_sim.journal(call)) {
            seen << e.value(QStringLiteral("peer")).toString();
        }
        return seen.size();
    };
    // 150 orders are three page requests, all from one peer. The 150 lookups come from no more
    // distinct peers than PayPalDetails::Parallel.
    EXPECT_EQ(m_sim.journal(QStringLiteral("GetSellerTransactions")).size(), 3);
    EXPECT_EQ(peers(QStringLiteral("GetSellerTransactions")), 1);
    EXPECT_EQ(payPalRequests(), 150);
    EXPECT_LE(peers(QStringLiteral("GetTransactionDetails")), PayPalDetails::Parallel);
}

// Failed lookups are logged one by one and counted; the download still succeeds, and the next one
// asks again.
TEST_P(SimImportTest, FailedPayPalLookupsAreLoggedAndAskedAgain) {
    QJsonArray orders;
    for (int n = 0; n < 4; ++n) {
        orders << order(QString::number(8001 + n), {{"paid", true}});
    }
    struct Case {
        const char *kind;
        const char *reason; // in the lookup's log line
    };
    const Case cases[] = {
        {"http500", "HTTP 500"},
        {"failure", "ACK=Failure 10001 Internal Error"},
        {"malformed", "SHIPTONAME 的编码不对"},
        {"stall", "timed out"},
    };
    QJsonArray faults;
    // The four faults hit lookups 1 to 4, one of each kind, so each of the four orders fails in a
    // different way.
    int nth = 0;
    for (const Case &c : cases) {
        faults << QJsonObject{{"call", "GetTransactionDetails"}, {"nth", ++nth}, {"kind", c.kind}};
    }
    QJsonObject seed = scenario(orders);
    seed.insert(QStringLiteral("faults"), faults);
    // The PayPal timeout is set to 1 in the config so that the stall case ends with a timeout
    // quickly.
    m_home->writeConfig(QStringLiteral("PayPal"), QStringLiteral("Timeout"), QStringLiteral("1"));
    START_SIM(seed);

    ASSERT_EQ(download(QStringLiteral("GetSellerTransactions")), CallEngine::Done) << str(m_log.lines.join(u'\n'));
    // Keeps only the per-lookup failure lines; there must be exactly four, and each reason must
    // appear in exactly one of them.
    const QStringList failures = m_log.lines.filter(QStringLiteral("查询失败"));
    EXPECT_EQ(failures.size(), 4) << str(m_log.lines.join(u'\n'));
    for (const Case &c : cases) {
        EXPECT_EQ(failures.filter(QString::fromUtf8(c.reason)).size(), 1) << c.kind;
    }
    // A single summary line reports 4 failures out of 4 and says they will be retried on the next
    // download.
    EXPECT_TRUE(m_log.lines.contains(QStringLiteral("PayPal 查询 4 笔中有 4 笔失败，下次下载时会重试")))
        << str(m_log.lines.join(u'\n'));
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions where ppPAYERID<>''")), 0);

    m_log.lines.clear();
    // The next download has no faults left. It stores payer ids for all four orders and logs
    // nothing at all.
    ASSERT_EQ(download(QStringLiteral("GetSellerTransactions")), CallEngine::Done);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions where ppPAYERID<>''")), 4);
    EXPECT_TRUE(m_log.lines.isEmpty()) << str(m_log.lines.join(u'\n'));
}

// PayPal that never answers costs one short wait, not a timeout per order.
TEST_P(SimImportTest, AStalledPayPalDoesNotHoldUpTheDownload) {
    QJsonArray orders;
    for (int n = 0; n < 30; ++n) {
        orders << order(QString::number(8101 + n), {{"paid", true}});
    }
    QJsonObject seed = scenario(orders);
    seed.insert(QStringLiteral("faults"),
                QJsonArray{QJsonObject{{"call", "GetTransactionDetails"}, {"times", 0}, {"kind", "stall"}}});
    // The network timeout is 5 and the PayPal timeout 1, so a stalled lookup ends long before a
    // page request would.
    m_home->writeConfig(QStringLiteral("Network"), QStringLiteral("Timeout"), QStringLiteral("5"));
    m_home->writeConfig(QStringLiteral("PayPal"), QStringLiteral("Timeout"), QStringLiteral("1"));
    START_SIM(seed);

    ASSERT_EQ(download(QStringLiteral("GetSellerTransactions")), CallEngine::Done) << str(m_log.lines.join(u'\n'));
    // Fewer than 30 requests were made. The expected log line reports 8 unanswered lookups in a
    // row and a pause in querying, yet all 30 orders are counted as failed, to be retried.
    EXPECT_LT(payPalRequests(), 30);
    EXPECT_TRUE(m_log.lines.contains(QStringLiteral("PayPal：连续 8 笔查询没有回应，5 分钟内不再查询")))
        << str(m_log.lines.join(u'\n'));
    EXPECT_TRUE(m_log.lines.contains(QStringLiteral("PayPal 查询 30 笔中有 30 笔失败，下次下载时会重试")))
        << str(m_log.lines.join(u'\n'));
}

// A download asks for the orders changed in its last days; an order whose lookup failed earlier
// and that has not changed since is still asked again.
TEST_P(SimImportTest, AnOrderPastTheDownloadsDatesIsStillAskedAgain) {
    START_SIM(scenario({order(QStringLiteral("9001"), {{"paid", true},
                                                       {"created", "-12d"},
                                                       {"externalTransactionId", "8TX90010000000001"},
                                                       {"payPalNote", "old order"}}),
                        order(QStringLiteral("9002"), {{"paid", true}, {"created", "-1h"}})}));
    // Stores 9001 as an earlier download would have left it twelve days ago: paid and with its
    // external id, but with no PayPal details.
    const QString created = QDateTime::currentDateTimeUtc().addDays(-12).toString(Qt::ISODateWithMs);
    exec(QStringLiteral("insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,ExternalTransactionID,Status,"
                        "CreatedDate,account_name) values('%1','9001','8TX90010000000001','1','%2','shop1')")
             .arg(ItemId, created));
    // Only 9002 falls within the download's dates. 9001 must still be looked up, because its
    // stored row has no details.
    ASSERT_EQ(download(QStringLiteral("GetSellerTransactions")), CallEngine::Done) << str(m_log.lines.join(u'\n'));
    // The old order was not in the download (its payment time would have come with it), yet asked for.
    EXPECT_EQ(rows(QStringLiteral("select TransactionID,coalesce(PaidTime,'-'),ppNOTE from "
                                  "sor_tab_GetSellerTransactions order by TransactionID")),
              (Rows{{"9001", "-", "old order"},
                    {"9002",
                     value("select PaidTime from sor_tab_GetSellerTransactions "
                           "where TransactionID='9002'"),
                     ""}}));
    // One lookup per order: 9001 from the stored rows and 9002 from the download.
    EXPECT_EQ(payPalRequests(), 2);
}

// Hands each page on to the importer; after the page given it cancels the run or fails the page.
class PageHook : public ResponseHandler {
public:
    enum Action { None, CancelAfter, FailImport };
    // Holds references to the next handler and the cancel flag, so both must outlive the hook.
    PageHook(ResponseHandler &next, std::atomic_bool &cancel) : m_next(next), m_cancel(cancel) {}
    // Arms the hook for the given 1-based count of ImportResponse calls and restarts the count. A
    // page of 0 never matches, because the count is at least 1 when compared.
    void set(Action action, int page) {
        m_action = action;
        m_page = page;
        m_seen = 0;
    }
    // FailImport returns false for the hit page without passing it on, so that page is never
    // stored. CancelAfter passes the page on first and sets the flag only after it is imported, so
    // that page is stored and later ones are not.
    bool ImportResponse(const QString &call, const QDomDocument &response, const QString &key) override {
        const bool hit = ++m_seen == m_page;
        if (hit && m_action == FailImport) {
            return false;
        }
        const bool imported = m_next.ImportResponse(call, response, key);
        if (hit && m_action == CancelAfter) {
            m_cancel = true;
        }
        return imported;
    }
    // The remaining overrides only pass calls on, so only page imports are changed.
    void RecordListing(const QString &c, const QString &i, const QString &k) override { m_next.RecordListing(c, i, k); }
    void RecordListingTimes(const QString &u, const QString &s, const QString &k, const QString &t,
                            const QString &e) override {
        m_next.RecordListingTimes(u, s, k, t, e);
    }
    void RecordOrderAction(const QString &c, const QString &k) override { m_next.RecordOrderAction(c, k); }
    void FinishPages() override { m_next.FinishPages(); }

private:
    ResponseHandler &m_next;
    // The same flag the engine is given through setCancelFlag; it is atomic because it is set
    // during the run.
    std::atomic_bool &m_cancel;
    Action m_action = None;
    int m_page = 0;
    int m_seen = 0;
};

// The next page is on the wire while a page is imported, and a page's lookups while the next page
// comes. Whatever goes wrong meanwhile, a page asked for ahead is stored only after the one before it,
// the lookups of the pages stored are finished before the run ends, and the next run stores the rest
// exactly once: no order is looked up again once its details are stored.
TEST_P(SimImportTest, APageAskedAheadIsStoredOnceWhateverFails) {
    struct Case {
        const char *name;
        QJsonObject fault; // none when empty
        PageHook::Action action;
        int firstResult;
        int storedFirst;  // orders after the first run
        int payersFirst;  // details stored by the first run; -1: as many as the cancel let through
        int failedLookup; // lookups of the first run that failed
    };
    // With 50 orders per page and PayPal on orders 6000, 6010 and so on: a 500 on page 2 stores 50
    // orders and looks up 5. A reset on page 3 stores 100 and looks up 10. A failed second lookup
    // stores all 120, with 11 of the 12 details stored and 1 lookup failed. Failing page 1's
    // import stores nothing.
    const Case cases[] = {
        {"next page answers 500",
         {{"call", "GetSellerTransactions"}, {"nth", 2}, {"kind", "http500"}},
         PageHook::None,
         CallEngine::TransportFailed,
         50,
         5,
         0},
        {"last page connection reset",
         {{"call", "GetSellerTransactions"}, {"nth", 3}, {"kind", "reset"}},
         PageHook::None,
         CallEngine::TransportFailed,
         100,
         10,
         0},
        {"next page malformed",
         {{"call", "GetSellerTransactions"}, {"nth", 2}, {"kind", "malformed"}},
         PageHook::None,
         CallEngine::TransportFailed,
         50,
         5,
         0},
        {"a lookup answers 500",
         {{"call", "GetTransactionDetails"}, {"nth", 2}, {"kind", "http500"}},
         PageHook::None,
         CallEngine::Done,
         120,
         11,
         1},
        {"first page not stored", {}, PageHook::FailImport, CallEngine::ImportFailed, 0, 0, 0},
        {"cancel with the next page and the lookups in flight", {}, PageHook::CancelAfter, CallEngine::Done, 50, -1, 0},
    };
    // Three pages (50, 50, 20); every tenth order was paid through PayPal.
    QJsonArray orders;
    for (int n = 0; n < 120; ++n) {
        // n % 10 == 0 gives 12 PayPal-paid orders, 6000 through 6110. The others are paid by
        // credit card, and no case expects lookups for them.
        orders << order(QString::number(6000 + n), n % 10 == 0
                                                       ? QJsonObject{{"paid", true}}
                                                       : QJsonObject{{"paid", true}, {"paymentMethod", "CreditCard"}});
    }
    START_SIM(scenario(orders));
    // Slow enough that the page asked ahead is still on its way when its page is imported.
    ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/settings"), {{QStringLiteral("latencyMs"), 150}}));
    std::atomic_bool cancel{false};
    // A separate engine is built with the hook in front of the fixture's importer and with the
    // shared cancel flag, leaving the fixture's own engine untouched.
    PageHook hook(*m_engineImporter, cancel);
    CallEngine engine(*m_ctx, m_log, m_prompter, hook, TradingEnvironment::read(m_home->home()));
    engine.setAccountChoice(QStringLiteral("shop1"));
    engine.setCancelFlag(&cancel);
    // Each run resets the list parameters afterwards, so both runs of a case start at page 1.
    const auto run = [&] {
        m_ctx->CurrentCallName = QStringLiteral("GetSellerTransactions");
        const int result = engine.ExecuteCall(QStringLiteral("-1"));
        engine.ResetListParams(QStringLiteral("GetSellerTransactions"), QStringLiteral("shop1"));
        return result;
    };
    const QString payers = QStringLiteral("select count(*) from sor_tab_GetSellerTransactions where ppPAYERID<>''");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The orders are deleted before each case so that counts start from zero. The server
        // journal keeps counting, so lookups are measured from askedBefore.
        exec(QStringLiteral("delete from sor_tab_GetSellerTransactions"));
        m_log.lines.clear();
        if (!c.fault.isEmpty()) {
            ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/faults"), c.fault));
        }
        // Arms the case's action on the first page the importer receives.
        hook.set(c.action, 1);
        cancel = false;
        const int askedBefore = payPalRequests();
        EXPECT_EQ(run(), c.firstResult) << str(m_log.lines.join(u'\n'));
        EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions")), c.storedFirst);
        const int payersFirst = count(payers);
        const int askedFirst = payPalRequests() - askedBefore;
        if (c.payersFirst >= 0) {
            EXPECT_EQ(payersFirst, c.payersFirst) << str(m_log.lines.join(u'\n'));
            EXPECT_EQ(askedFirst, c.payersFirst + c.failedLookup);
        } else {
            // With cancelling, how many lookups finish is left open, but only page 1's five PayPal
            // orders can have details.
            EXPECT_LE(payersFirst, 5); // only the first page's orders
        }
        if (c.action == PageHook::CancelAfter) {
            EXPECT_TRUE(m_log.lines.contains(QStringLiteral("GetSellerTransactions：已取消，后面的页没有下载。")))
                << str(m_log.lines.join(u'\n'));
        }

        // The second run has no hook action and no cancel; it must complete everything the first
        // run left.
        hook.set(PageHook::None, 0);
        cancel = false;
        EXPECT_EQ(run(), CallEngine::Done) << str(m_log.lines.join(u'\n'));
        EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions")), 120);
        EXPECT_EQ(count(QStringLiteral("select count(distinct TransactionID) from sor_tab_GetSellerTransactions")),
                  120);
        // After the second run, all 12 PayPal orders must have their details.
        EXPECT_EQ(count(payers), 12);
        // The second run asks exactly the orders whose details the first did not store.
        EXPECT_EQ(payPalRequests() - askedBefore - askedFirst, 12 - payersFirst);
    }
}

INSTANTIATE_FOR_BACKENDS(SimImportTest);

} // namespace
