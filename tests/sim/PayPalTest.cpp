#include "support/Scenario.h"

#include <QUrl>

namespace {

// Reads a field the way Sorvane does: "&NAME=" up to the next "&", then URL-decoded.
QString field(const QByteArray &body, const QString &name) {
    const QByteArray key = "&" + name.toLatin1() + "=";
    const int at = body.indexOf(key);
    if (at < 0) {
        return {};
    }
    const int start = at + key.size();
    const int end = body.indexOf('&', start);
    QByteArray raw = body.mid(start, end < 0 ? -1 : end - start);
    raw.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

QString query(const QString &tx, const QString &user, const QString &pwd, const QString &sig,
              const QString &method = QStringLiteral("GetTransactionDetails"), const QString &version = "65.0") {
    return QStringLiteral("METHOD=%1&TRANSACTIONID=%2&VERSION=%3&USER=%4&PWD=%5&SIGNATURE=%6")
        .arg(method, tx, version, user, pwd, sig);
}

QByteArray lookup(const SimProcess &sim, const QString &q, const QString &path = "/nvp") {
    const CurlResult r = curlRequest("GET", sim.url() + path + "?" + q, {"Content-Type: text/xml"}, {});
    EXPECT_EQ(r.status, 200);
    return r.body;
}

TEST_F(SimTest, TransactionDetailsCarryThePayerAndShipTo) {
    const QByteArray body = lookup(sim, query("8XY12345AB6789012", "one_api1.example.com", "PW1", "SIG1"));
    EXPECT_TRUE(body.startsWith("TIMESTAMP=")) << body.toStdString();
    EXPECT_TRUE(body.contains("&ACK=Success&"));
    EXPECT_TRUE(body.contains("SHIPTONAME=Zo%c3%ab%20D%27Angelo")) << "PayPal's own encoding";
    EXPECT_EQ(field(body, "PAYERID"), "PAYERZOE12345");
    EXPECT_EQ(field(body, "SHIPTONAME"), "Zoë D'Angelo");
    EXPECT_EQ(field(body, "SHIPTOSTREET"), "221 O'Farrell St");
    EXPECT_EQ(field(body, "SHIPTOSTREET2"), "Apt #4B");
    EXPECT_EQ(field(body, "SHIPTOCITY"), "San Francisco");
    EXPECT_EQ(field(body, "SHIPTOSTATE"), "CA");
    EXPECT_EQ(field(body, "SHIPTOCOUNTRYCODE"), "US");
    EXPECT_EQ(field(body, "SHIPTOCOUNTRYNAME"), "United States");
    EXPECT_EQ(field(body, "SHIPTOZIP"), "94102");
    EXPECT_EQ(field(body, "AMT"), "10.00");
    EXPECT_EQ(field(body, "PAYMENTSTATUS"), "Completed");
    EXPECT_EQ(field(body, "NOTE"), "Please ship ASAP & wrap it <3");
}

struct NvpCase {
    const char *name;
    QString query;
    QString ack;
    QString errorCode;
    QString paymentStatus;
};

class NvpAnswer : public SimTest, public ::testing::WithParamInterface<NvpCase> {};

TEST_P(NvpAnswer, AnswersInPayPalsForm) {
    const QByteArray body = lookup(sim, GetParam().query);
    EXPECT_TRUE(body.startsWith("TIMESTAMP=")) << body.toStdString();
    EXPECT_EQ(field(body, "ACK"), GetParam().ack) << body.toStdString();
    EXPECT_EQ(field(body, "L_ERRORCODE0"), GetParam().errorCode);
    EXPECT_EQ(field(body, "PAYMENTSTATUS"), GetParam().paymentStatus);
    if (!GetParam().errorCode.isEmpty()) {
        EXPECT_FALSE(field(body, "L_LONGMESSAGE0").isEmpty());
        EXPECT_EQ(field(body, "L_SEVERITYCODE0"), "Error");
    }
}

INSTANTIATE_TEST_SUITE_P(
    PayPal, NvpAnswer,
    ::testing::Values(
        NvpCase{"Pending", query("PENDING0000000001", "one_api1.example.com", "PW1", "SIG1"), "Success", {}, "Pending"},
        NvpCase{"WrongSignature",
                query("8XY12345AB6789012", "one_api1.example.com", "PW1", "SIGX"),
                "Failure",
                "10002",
                {}},
        NvpCase{"UnknownTransaction", query("NOPE", "one_api1.example.com", "PW1", "SIG1"), "Failure", "10004", {}},
        NvpCase{"AnotherSellersTransaction",
                query("TWOTX000000000001", "one_api1.example.com", "PW1", "SIG1"),
                "Failure",
                "10007",
                {}},
        NvpCase{"UnknownMethod",
                query("8XY12345AB6789012", "one_api1.example.com", "PW1", "SIG1", "DoRefund"),
                "Failure",
                "81002",
                {}},
        NvpCase{"NoVersion",
                query("8XY12345AB6789012", "one_api1.example.com", "PW1", "SIG1", "GetTransactionDetails", ""),
                "Failure",
                "81101",
                {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SimTest, AnAddressWithoutASecondLineSendsNoStreet2) {
    const QJsonArray orders = account("seller_one")["orders"].toArray();
    const QString tx = orders.at(1).toObject()["externalTransactionId"].toString();
    const QByteArray body = lookup(sim, query(tx, "one_api1.example.com", "PW1", "SIG1"));
    EXPECT_EQ(field(body, "ACK"), "Success") << body.toStdString();
    EXPECT_FALSE(body.contains("&SHIPTOSTREET2="));
}

class SlowPayPal : public SimTest {
protected:
    QStringList extraArgs() const override { return {"--latency", "300"}; }
};

TEST_F(SlowPayPal, AnswersAfterTheLatencyAsTheTradingApiDoes) {
    lookup(sim, query("8XY12345AB6789012", "one_api1.example.com", "PW1", "SIG1"));
    call("GeteBayOfficialTime", {});
    for (const char *name : {"GetTransactionDetails", "GeteBayOfficialTime"}) {
        const QJsonArray entries = journal(QLatin1String(name));
        ASSERT_EQ(entries.size(), 1) << name;
        EXPECT_GE(entries.first().toObject()["ms"].toInt(), 300) << name;
    }
}

class MovedPayPal : public SimTest {
protected:
    QStringList extraArgs() const override { return {"--paypal-path", "/paypal/nvp"}; }
};

TEST_F(MovedPayPal, ThePathIsASettingAndPostWorksToo) {
    EXPECT_EQ(curlGet(sim.url() + "/nvp?METHOD=GetTransactionDetails").status, 404);
    const CurlResult r =
        curlRequest("POST", sim.url() + "/paypal/nvp", {"Content-Type: application/x-www-form-urlencoded"},
                    query("8XY12345AB6789012", "one_api1.example.com", "PW1", "SIG1").toUtf8());
    EXPECT_EQ(field(r.body, "ACK"), "Success");
}

} // namespace
