/*
 * Drives MarketResearch against a simulated server to check the exact requests it sends and how it
 * reads the answers. Each fixture test gets a new TestHome and SimServer, and SetUp loads the
 * research scenario into the server and writes the home's config file from it before
 * MarketResearch is built over that home. The helpers read back what arrived: sent() gives the
 * target of the last journaled request for a call, and fault() arms a fault for the next request
 * of a call. The tests cover request layout and headers, keyword escaping, the popular-item
 * ranking and its HTML page, price statistics per site, the split between refused and broken
 * answers, and settings defaults.
 */
#include "ResearchScenario.h"
#include "SimServer.h"
#include "TestHome.h"

#include "research/MarketResearch.h"
#include "research/RankingPage.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Status = MarketResearch::Status;

// Expected as the application ID when no AppID setting is written, and built into every expected
// request target below.
const QString AppId = QStringLiteral("ListkitZ-8812-4e0c-b97a-3c5d20e6a1b9");

class MarketResearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_SIM(m_sim, ResearchScenario::scenario(), {});
        ResearchScenario::configure(m_home.home().configFile(), m_sim);
    }
    MarketResearch research() const { return MarketResearch(m_home.home()); }
    // The path and query of the last request of the call, as it arrived.
    QString sent(const QString &call) const {
        // The journal keeps the server's requests across cases, so last() picks the request made
        // by the current case when several cases send the same call.
        const QList<QJsonObject> entries = m_sim.journal(call);
        // Returning a marker instead of calling last() on an empty list makes a missing request
        // fail the comparison with a readable value.
        if (entries.isEmpty()) {
            return QStringLiteral("(none)");
        }
        // An HTTP request line is method, target and protocol separated by spaces, and section('
        // ', 1, 1) keeps the second field: "GET /shopping?a=1 HTTP/1.1" gives "/shopping?a=1".
        return entries.last().value(QStringLiteral("requestLine")).toString().section(u' ', 1, 1);
    }
    void fault(const QString &call, const QString &kind) {
        // A times value of 1 limits the fault to one request of that call, so later requests get
        // normal answers.
        ASSERT_TRUE(m_sim.post(
            QStringLiteral("/_sim/faults"),
            QJsonObject{{QStringLiteral("call"), call}, {QStringLiteral("kind"), kind}, {QStringLiteral("times"), 1}}));
    }

    TestHome m_home;
    SimServer m_sim;
};

TEST_F(MarketResearchTest, RequestsCarryTheirParametersInOrderAndKeywordsAsText) {
    // Each expected target is compared as one whole string, so both the parameter values and their
    // order are checked. shopping and merchandising hold the parts shared by several cases.
    const QString shopping = QStringLiteral("/shopping?CallName=FindPopularSearches&responseencoding=XML&AppID=") +
                             AppId +
                             QStringLiteral("&version=713&MaxKeywords=100&MaxResultsPerPage=100&"
                                            "IncludeChildCategories=true&SiteID=0");
    const QString merchandising = QStringLiteral("&SERVICE-NAME=MerchandisingService&SERVICE-VERSION=1.1.0&"
                                                 "CONSUMER-ID=") +
                                  AppId +
                                  QStringLiteral("&RESPONSE-DATA-FORMAT=XML&REST-PAYLOAD&maxResults=20&SiteID=");
    // The query form of ResearchScenario::Keywords, with the spaces, the ampersand and the
    // non-ASCII characters all percent-escaped.
    const QString scarf = QStringLiteral("Silk%20Scarf%20%26%20Shawl%20%E4%B8%9D%E5%B7%BE");
    struct Case {
        const char *name;
        QString call;
        std::function<Status(MarketResearch &)> ask;
        QString expected;
    };
    // ranking() sends FindPopularItems and then GetMultipleItems, so the last two cases check
    // different calls made by the same method.
    const Case cases[] = {
        {"no category, no keywords", "FindPopularSearches",
         [](MarketResearch &r) { return r.popularSearches("0", "", "").status; }, shopping},
        {"category and keywords", "FindPopularSearches",
         [](MarketResearch &r) { return r.popularSearches("0", "11483", ResearchScenario::Keywords).status; },
         shopping + QStringLiteral("&CategoryID=11483&QueryKeywords=") + scarf},
        {"top selling", "getTopSellingProducts", [](MarketResearch &r) { return r.topSellingProducts("3").status; },
         QStringLiteral("/MerchandisingService?OPERATION-NAME=getTopSellingProducts") + merchandising + "3"},
        {"most watched, no category", "getMostWatchedItems",
         [](MarketResearch &r) { return r.mostWatchedItems("0", "").status; },
         QStringLiteral("/MerchandisingService?OPERATION-NAME=getMostWatchedItems") + merchandising + "0"},
        {"most watched in a category", "getMostWatchedItems",
         [](MarketResearch &r) { return r.mostWatchedItems("0", "11483").status; },
         QStringLiteral("/MerchandisingService?OPERATION-NAME=getMostWatchedItems") + merchandising +
             "0&categoryId=11483"},
        {"price research: plus, percent and Chinese are text", "GetPriceResearch",
         [](MarketResearch &r) { return r.priceResearch(QStringLiteral("C++ 100% 丝巾"), "77").status; },
         QStringLiteral("/rest/?CallName=GetPriceResearch&AppID=") + AppId +
             QStringLiteral("&Version=2&ResearchPeriod=30&IncludeDailyStatistics=true&QueryKeywords="
                            "C%2B%2B%20100%25%20%E4%B8%9D%E5%B7%BE&SiteID=77")},
        {"popular items", "FindPopularItems",
         [](MarketResearch &r) { return r.ranking(ResearchScenario::Keywords, "0").status; },
         QStringLiteral("/shopping?CallName=FindPopularItems&responseencoding=XML&AppID=") + AppId +
             QStringLiteral("&version=531&MaxEntries=20&QueryKeywords=") + scarf + QStringLiteral("&SiteID=0")},
        {"their details", "GetMultipleItems",
         [](MarketResearch &r) { return r.ranking(QStringLiteral("Lamp"), "0").status; },
         QStringLiteral("/shopping?CallName=GetMultipleItems&responseencoding=XML&AppID=") + AppId +
             QStringLiteral("&version=525&SiteID=0&ItemID=110000000400&IncludeSelector=Details")},
    };
    for (const Case &c : cases) {
        // Failures inside the loop are labelled with the case name.
        SCOPED_TRACE(c.name);
        MarketResearch r = research();
        EXPECT_EQ(c.ask(r), Status::Success);
        EXPECT_EQ(sent(c.call), c.expected);
    }
    // These headers come from the last GetMultipleItems request, which the Lamp case sent. The
    // first line is skipped, the next five must match in this order, and a failure prints every
    // header line.
    const QJsonArray headers =
        m_sim.journal(QStringLiteral("GetMultipleItems")).last().value(QStringLiteral("headers")).toArray();
    QStringList lines;
    for (const QJsonValue &h : headers) {
        lines << h.toString();
    }
    EXPECT_EQ(
        lines.mid(1, 5),
        (QStringList{"Connection: Keep-Alive", "Cache-Control: no-cache",
                     "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
                     "application/msword, */*",
                     "Content-Type: application/x-www-form-urlencoded",
                     "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)"}))
        << lines.join(u'\n').toStdString();
}

// Left unescaped, the ampersand would split the query value. A prefix match with the full keywords
// and a trailing space shows that nothing was cut.
TEST_F(MarketResearchTest, KeywordsWithAnAmpersandReachTheServiceWhole) {
    MarketResearch r = research();
    const auto searches = r.popularSearches("0", "", ResearchScenario::Keywords);
    ASSERT_EQ(searches.status, Status::Success);
    // Related searches repeat the keywords the service read.
    EXPECT_TRUE(searches.value.relatedSearches.startsWith(ResearchScenario::Keywords + u' '))
        << searches.value.relatedSearches.toStdString();
    EXPECT_FALSE(searches.value.alternativeSearches.contains(QLatin1String("plain")));
}

// The ranking must hold twenty items whose quantitySold values, read as ints, equal the scenario's
// scarfSold(0) to scarfSold(19) sorted from high to low.
TEST_F(MarketResearchTest, TheRankingIsTheTwentyPopularItemsMostSoldFirst) {
    MarketResearch r = research();
    const auto ranked = r.ranking(ResearchScenario::Keywords, "0");
    ASSERT_EQ(ranked.status, Status::Success) << ranked.error.toStdString();
    ASSERT_EQ(ranked.value.size(), 20);
    QList<int> expected;
    for (int n = 0; n < 20; ++n) {
        expected << ResearchScenario::scarfSold(n);
    }
    // Sorting through reverse iterators orders the list descending: {3, 9, 5} becomes {9, 5, 3}.
    std::sort(expected.rbegin(), expected.rend());
    QList<int> got;
    for (const ResearchAnswers::RankedItem &item : ranked.value) {
        got << item.quantitySold.toInt();
        EXPECT_TRUE(item.title.startsWith(ResearchScenario::Keywords)) << item.title.toStdString();
        EXPECT_EQ(item.userId, QStringLiteral("huaxia"));
        EXPECT_EQ(item.url, m_sim.url(QStringLiteral("/itm/")) + item.itemId);
    }
    EXPECT_EQ(got, expected);
    // The page lists them in that order, one row each below the heading.
    const QString page = RankingPage::html(ranked.value);
    // Twenty item rows plus the heading row give 21.
    EXPECT_EQ(page.count(QStringLiteral("<tr>")), 21);
    qsizetype at = 0;
    for (const ResearchAnswers::RankedItem &item : ranked.value) {
        const qsizetype next = page.indexOf(QStringLiteral("/itm/") + item.itemId, at);
        // Each item's link must appear after the previous one's. A link that is not found gives
        // -1, which fails this check.
        EXPECT_GT(next, at) << item.itemId.toStdString();
        at = next;
    }
}

// In each site's total row the date is empty and the figures sum the listed days. For site 0:
// 33.00 + 8.00 = 41.00 over 3 + 1 = 4 items, an average of 41 / 4 = 10.25, a max of 12.00 and a
// min of 8.00 across both days.
TEST_F(MarketResearchTest, PriceResearchCountsThirtyDaysOfTheSitesSalesNewestDayFirst) {
    MarketResearch r = research();
    struct Case {
        const char *site;
        ResearchAnswers::SalesFigures total;
        QList<ResearchAnswers::SalesFigures> days;
    };
    const Case cases[] = {
        {"0",
         {"", "41.00", "4", "10.25", "12.00", "8.00"},
         {{"2024-03-09", "33.00", "3", "11.00", "12.00", "10.50"},
          {"2024-03-05", "8.00", "1", "8.00", "8.00", "8.00"}}},
        {"77",
         {"", "60.00", "3", "20.00", "20.00", "20.00"},
         {{"2024-03-08", "60.00", "3", "20.00", "20.00", "20.00"}}},
    };
    // Turning the figures into a QStringList makes a mismatch print all six fields at once.
    const auto row = [](const ResearchAnswers::SalesFigures &f) {
        return QStringList{f.date, f.totalSales, f.totalSoldItems, f.averageSoldPrice, f.maxSoldPrice, f.minSoldPrice};
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.site);
        const auto answer = r.priceResearch(ResearchScenario::Keywords, QLatin1String(c.site));
        ASSERT_EQ(answer.status, Status::Success) << answer.error.toStdString();
        EXPECT_EQ(row(answer.value.total), row(c.total));
        // Asserting the size first keeps the indexed loop within both lists.
        ASSERT_EQ(answer.value.days.size(), c.days.size());
        for (int i = 0; i < c.days.size(); ++i) {
            EXPECT_EQ(row(answer.value.days[i]), row(c.days[i]));
        }
    }
}

// Service refusals ("failure", "warning") must give NotSuccess, and transport or parse problems
// ("http500", "malformed", "truncated") must give Failed. Every case must leave the value empty.
TEST_F(MarketResearchTest, ARefusalAndABrokenAnswerAreToldApart) {
    struct Case {
        const char *call;
        const char *kind;
        Status status;
    };
    const Case cases[] = {
        {"FindPopularSearches", "failure", Status::NotSuccess}, {"FindPopularSearches", "warning", Status::NotSuccess},
        {"getMostWatchedItems", "failure", Status::NotSuccess}, {"GetPriceResearch", "http500", Status::Failed},
        {"GetPriceResearch", "malformed", Status::Failed},      {"FindPopularItems", "failure", Status::NotSuccess},
        {"GetMultipleItems", "failure", Status::NotSuccess},    {"GetMultipleItems", "truncated", Status::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.kind);
        // The fault is armed before the call so that it hits this case's request.
        fault(QLatin1String(c.call), QLatin1String(c.kind));
        MarketResearch r = research();
        const QString call = QLatin1String(c.call);
        Status status = Status::Success;
        QString error;
        bool empty = false;
        if (call == QLatin1String("FindPopularSearches")) {
            const auto a = r.popularSearches("0", "", "");
            status = a.status, error = a.error, empty = a.value.relatedSearches.isEmpty();
        } else if (call == QLatin1String("getMostWatchedItems")) {
            const auto a = r.mostWatchedItems("0", "");
            status = a.status, error = a.error, empty = a.value.isEmpty();
        } else if (call == QLatin1String("GetPriceResearch")) {
            const auto a = r.priceResearch(ResearchScenario::Keywords, "0");
            status = a.status, error = a.error, empty = a.value.days.isEmpty();
        } else {
            const auto a = r.ranking(ResearchScenario::Keywords, "0");
            status = a.status, error = a.error, empty = a.value.isEmpty();
        }
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(empty);
        // Error text must be present exactly when the status is Failed, so refusals carry none.
        EXPECT_EQ(error.isEmpty(), c.status != Status::Failed) << error.toStdString();
    }
}

// When the scenario has no popular items for the keywords, ranking() succeeds with an empty list
// and never sends the details request.
TEST_F(MarketResearchTest, NoPopularItemIsAnEmptyRankingWithoutAskingForDetails) {
    MarketResearch r = research();
    const auto ranked = r.ranking(QStringLiteral("nothing-sells-like-this"), "0");
    EXPECT_EQ(ranked.status, Status::Success);
    EXPECT_TRUE(ranked.value.isEmpty());
    EXPECT_TRUE(m_sim.journal(QStringLiteral("GetMultipleItems")).isEmpty());
}

// Runs without the simulated server, on its own TestHome.
TEST(ResearchSettingsTest, EndpointsAndTheApplicationIdComeFromTheSettingsWithTheRegisteredDefaults) {
    TestHome home;
    // The lambda calls Settings::read again on each use, so values written with writeConfig show
    // up in the later checks.
    const auto read = [&] { return ResearchRequests::Settings::read(home.home()); };
    EXPECT_EQ(read().appId, AppId);
    EXPECT_TRUE(read().shoppingEndpoint.startsWith(QLatin1String("https://")));
    EXPECT_TRUE(read().merchandisingEndpoint.startsWith(QLatin1String("https://")));
    EXPECT_TRUE(read().priceResearchEndpoint.startsWith(QLatin1String("https://")));
    home.writeConfig(QStringLiteral("Research"), QStringLiteral("AppID"), QStringLiteral("Own-App-1"));
    // A blank ShoppingEndpoint keeps the https default, while the written AppID replaces the
    // default ID.
    home.writeConfig(QStringLiteral("Research"), QStringLiteral("ShoppingEndpoint"), QStringLiteral(" "));
    EXPECT_EQ(read().appId, QStringLiteral("Own-App-1"));
    EXPECT_TRUE(read().shoppingEndpoint.startsWith(QLatin1String("https://")));
    // The overriding ID must reach a built URL as a complete &AppID=...& parameter.
    const QString url = ResearchRequests(read()).popularItems(QStringLiteral("x"), QStringLiteral("0"));
    EXPECT_TRUE(url.contains(QLatin1String("&AppID=Own-App-1&"))) << url.toStdString();
}

} // namespace
