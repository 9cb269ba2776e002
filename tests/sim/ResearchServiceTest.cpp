#include "support/Scenario.h"

namespace {

const QString AppId = QStringLiteral("ListkitZ-8812-4e0c-b97a-3c5d20e6a1b9");

// The research services refuse what the real ones refuse, in their own answer's style.
TEST_F(SimTest, TheResearchServicesCheckTheirQueries) {
    const QString shopping = QStringLiteral("/shopping?CallName=FindPopularItems&responseencoding=XML&version=531&");
    const QString merchandising = QStringLiteral("/MerchandisingService?OPERATION-NAME=getMostWatchedItems&"
                                                 "SERVICE-NAME=MerchandisingService&SERVICE-VERSION=1.1.0&"
                                                 "RESPONSE-DATA-FORMAT=XML&REST-PAYLOAD&");
    struct Case {
        const char *name;
        QString target;
        QByteArray method;
        long status;
        QByteArray contains;
    };
    const Case cases[] = {
        {"answers", shopping + "AppID=" + AppId + "&QueryKeywords=Jeans&SiteID=0", "GET", 200, "<Ack>Success</Ack>"},
        {"application id", shopping + "AppID=guess&QueryKeywords=Jeans&SiteID=0", "GET", 200,
         "Application ID invalid."},
        {"keywords", shopping + "AppID=" + AppId + "&SiteID=0", "GET", 200, "QueryKeywords is required."},
        {"site", shopping + "AppID=" + AppId + "&QueryKeywords=Jeans&SiteID=4242", "GET", 200, "Invalid site ID"},
        {"method", shopping + "AppID=" + AppId + "&QueryKeywords=Jeans&SiteID=0", "POST", 405, "GET only"},
        {"merchandising answers", merchandising + "CONSUMER-ID=" + AppId + "&SiteID=0", "GET", 200,
         "<ack>Success</ack>"},
        {"merchandising id", merchandising + "CONSUMER-ID=guess&SiteID=0", "GET", 200, "<ack>Failure</ack>"},
        {"details of nothing",
         "/shopping?CallName=GetMultipleItems&responseencoding=XML&version=525&AppID=" + AppId +
             "&SiteID=0&ItemID=&IncludeSelector=Details",
         "GET", 200, "<Ack>Failure</Ack>"},
        {"a call on the wrong service", "/rest/?CallName=FindPopularItems&AppID=" + AppId + "&QueryKeywords=J&SiteID=0",
         "GET", 200, "Unsupported API call"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CurlResult r = curlRequest(c.method, sim.url() + c.target, {}, {});
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.body.contains(c.contains)) << r.body.toStdString();
    }
    // Journalled and faulted under the call the query names.
    EXPECT_EQ(journal(QStringLiteral("FindPopularItems")).size(), 6);
    arm(QJsonObject{{"call", "getMostWatchedItems"}, {"kind", "http500"}});
    EXPECT_EQ(curlGet(sim.url() + merchandising + "CONSUMER-ID=" + AppId + "&SiteID=0").status, 500);
}

} // namespace
