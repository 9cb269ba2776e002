#include "support/Scenario.h"

#include <QElapsedTimer>
#include <future>

namespace {

const QString kGetItem = QStringLiteral("<ItemID>110000000001</ItemID>");

struct FaultCase {
    const char *name;
    QString kind;
    QList<CURLcode> curlCodes; // any of these
    long status;               // -1: not checked
    bool wellFormed;
    QString ack;
};

class ArmedFault : public SimTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ArmedFault, HitsTheNamedCallOnceThenNoMore) {
    const FaultCase &c = GetParam();
    arm(QJsonObject{{"call", "GetItem"}, {"kind", c.kind}});
    EXPECT_EQ(call("GeteBayOfficialTime", {}).ack(), "Success") << "another call is not hit";

    const Answer a = client->raw("GetItem", tradingBody("GetItem", kGetItem, kTokenOne), {}, 2000);
    EXPECT_TRUE(c.curlCodes.contains(a.http.code)) << a.describe().toStdString();
    if (c.status >= 0) {
        EXPECT_EQ(a.http.status, c.status);
    }
    EXPECT_EQ(a.wellFormed, c.wellFormed) << a.describe().toStdString();
    if (!c.ack.isEmpty()) {
        EXPECT_EQ(a.ack(), c.ack);
        EXPECT_FALSE(a.at("/*/Errors/LongMessage").isEmpty());
    }
    const Answer after = call("GetItem", kGetItem);
    EXPECT_EQ(after.ack(), "Success") << after.describe().toStdString();
    EXPECT_EQ(journal("GetItem").first().toObject()["fault"].toString(), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ArmedFault,
    ::testing::Values(FaultCase{"Http500", "http500", {CURLE_OK}, 500, false, {}},
                      FaultCase{"ConnectionReset", "reset", {CURLE_RECV_ERROR, CURLE_GOT_NOTHING}, -1, false, {}},
                      FaultCase{"Stall", "stall", {CURLE_OPERATION_TIMEDOUT}, -1, false, {}},
                      FaultCase{"MalformedXml", "malformed", {CURLE_OK}, 200, false, {}},
                      FaultCase{"TruncatedBody", "truncated", {CURLE_PARTIAL_FILE, CURLE_RECV_ERROR}, -1, false, {}},
                      FaultCase{"Failure", "failure", {CURLE_OK}, 200, true, "Failure"},
                      FaultCase{"Warning", "warning", {CURLE_OK}, 200, true, "Warning"},
                      FaultCase{"PartialFailure", "partialfailure", {CURLE_OK}, 200, true, "PartialFailure"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SimTest, FaultedAnswersThatArriveStillCarryTheCallsData) {
    arm(QJsonObject{{"call", "GetItem"}, {"kind", "warning"}});
    const Answer warned = call("GetItem", kGetItem);
    EXPECT_EQ(warned.at("/*/Errors/SeverityCode"), "Warning");
    EXPECT_EQ(warned.at("/*/Item/ItemID"), "110000000001");
    arm(QJsonObject{{"call", "GetItem"}, {"kind", "failure"}, {"errorCode", "931"}, {"longMessage", "Token revoked."}});
    const Answer failed = call("GetItem", kGetItem);
    EXPECT_EQ(failed.ack(), "Failure");
    EXPECT_EQ(failed.errorCode(), "931");
    EXPECT_EQ(failed.at("/*/Errors/LongMessage"), "Token revoked.");
    EXPECT_EQ(failed.count("/*/Item"), 0);
}

TEST_F(SimTest, TheNthRequestIsHitAndEveryOneAfterWhenAsked) {
    arm(QJsonObject{{"call", "*"}, {"nth", 3}, {"kind", "http500"}});
    arm(QJsonObject{{"call", "GetStore"}, {"nth", 2}, {"times", 0}, {"kind", "failure"}});
    QList<long> statuses;
    for (int i = 0; i < 4; ++i) {
        statuses.append(call("GeteBayOfficialTime", {}).http.status);
    }
    EXPECT_EQ(statuses, (QList<long>{200, 200, 500, 200}));
    QStringList acks;
    for (int i = 0; i < 4; ++i) {
        acks.append(call("GetStore", {}).ack());
    }
    EXPECT_EQ(acks, (QStringList{"Success", "Failure", "Failure", "Failure"}));
    control("DELETE", "faults");
    EXPECT_EQ(call("GetStore", {}).ack(), "Success");
}

TEST_F(SimTest, ALostAnswerLeavesTheMarketplaceUnchangedUnlessToldOtherwise) {
    const QString end = "<EndingReason>NotAvailable</EndingReason><ItemID>%1</ItemID>";
    arm(QJsonObject{{"call", "EndItem"}, {"kind", "http500"}});
    EXPECT_EQ(call("EndItem", end.arg("110000000002")).http.status, 500);
    EXPECT_EQ(call("GetItem", "<ItemID>110000000002</ItemID>").at("/*/Item/SellingStatus/ListingStatus"), "Active");

    arm(QJsonObject{{"call", "EndItem"}, {"kind", "reset"}, {"commit", true}});
    EXPECT_NE(call("EndItem", end.arg("110000000003")).http.code, CURLE_OK);
    EXPECT_NE(call("GetItem", "<ItemID>110000000003</ItemID>").at("/*/Item/SellingStatus/ListingStatus"), "Active");

    arm(QJsonObject{{"call", "EndItem"}, {"kind", "truncated"}});
    EXPECT_NE(call("EndItem", end.arg("110000000004")).http.code, CURLE_OK);
    EXPECT_EQ(call("EndItem", end.arg("110000000004")).errorCode(), "1047") << "the truncated call did end it";
}

TEST_F(SimTest, AStalledAnswerDoesNotHoldUpOtherClients) {
    arm(QJsonObject{{"call", "GetItem"}, {"kind", "stall"}});
    auto stalled = std::async(std::launch::async, [this] {
        return client->raw("GetItem", tradingBody("GetItem", kGetItem, kTokenOne), {}, 4000);
    });
    // Give the stalled request time to arrive first.
    for (int i = 0; i < 100 && journal("GetItem").isEmpty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(call("GetStore", {}).ack(), "Success");
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(stalled.get().http.code, CURLE_OPERATION_TIMEDOUT);
}

TEST_F(SimTest, PayPalLookupsFailOnRequest) {
    const QString q = "/nvp?METHOD=GetTransactionDetails&TRANSACTIONID=8XY12345AB6789012&VERSION=65.0&USER="
                      "one_api1.example.com&PWD=PW1&SIGNATURE=SIG1";
    arm(QJsonObject{{"call", "GetTransactionDetails"}, {"kind", "failure"}});
    EXPECT_TRUE(curlGet(sim.url() + q).body.contains("&ACK=Failure&"));
    arm(QJsonObject{{"call", "GetTransactionDetails"}, {"kind", "malformed"}});
    const QByteArray broken = curlGet(sim.url() + q).body;
    EXPECT_TRUE(broken.contains("SHIPTONAME=%G")) << broken.toStdString();
    arm(QJsonObject{{"call", "GetTransactionDetails"}, {"kind", "http500"}});
    EXPECT_EQ(curlGet(sim.url() + q).status, 500);
    EXPECT_TRUE(curlGet(sim.url() + q).body.contains("&ACK=Success&"));
}

class ScenarioFaults : public SimTest {
protected:
    QJsonObject scenario() const override {
        QJsonObject s = standardScenario();
        s["faults"] = QJsonArray{QJsonObject{{"call", "GeteBayOfficialTime"}, {"kind", "failure"}}};
        return s;
    }
};

TEST_F(ScenarioFaults, AreArmedFromTheStart) {
    EXPECT_EQ(call("GeteBayOfficialTime", {}).ack(), "Failure");
    EXPECT_EQ(call("GeteBayOfficialTime", {}).ack(), "Success");
    const QJsonArray rules = control("GET", "faults")["array"].toArray();
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].toObject()["fired"].toInt(), 1);
    EXPECT_EQ(rules[0].toObject()["remaining"].toInt(), 0);
}

TEST_F(SimTest, ADeepAnswerIsTheCallsOwnAnswerWithAChainNestedInIt) {
    arm(QJsonObject{{"call", "GetItem"}, {"kind", "deep"}, {"depth", 300}, {"attributes", 3}});
    const QByteArray body = client->raw("GetItem", tradingBody("GetItem", kGetItem, kTokenOne)).http.body;
    EXPECT_TRUE(body.contains("<ItemID>110000000001</ItemID>"));
    EXPECT_EQ(body.count("<Nest"), 300);
    EXPECT_EQ(body.count("</Nest>"), 300);
    EXPECT_TRUE(body.contains("<Nest a0=\"0\" a1=\"1\" a2=\"2\"><Nest><Nest>"));
    EXPECT_TRUE(body.trimmed().endsWith("</Nest></Nest></GetItemResponse>")) << body.right(80).toStdString();
    EXPECT_EQ(journal("GetItem").last().toObject()["fault"].toString(), "deep");
    const CurlResult refused = curlPostJson(sim.control("faults"), R"({"kind": "deep", "depth": 0})");
    EXPECT_EQ(refused.status, 400);
    EXPECT_TRUE(refused.body.contains("depth")) << refused.body.toStdString();
}

TEST_F(SimTest, AnUnknownFaultKindIsRefused) {
    const CurlResult r = curlPostJson(sim.control("faults"), R"({"kind": "meteor"})");
    EXPECT_EQ(r.status, 400);
    EXPECT_TRUE(r.body.contains("unknown fault kind"));
}

} // namespace
