#include "support/Scenario.h"

namespace {

const QString Ns = QStringLiteral("http://shippingapi.ebay.cn/");
const QString Password = QStringLiteral("QZ52R7KD0V3MBT9WX4HNF6L1SG8YCE2UJA5PDK7RZ0VQ3NXB6MTF1YH9W8302744");

QByteArray envelope(const QString &operation, const QString &inner) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><%1 xmlns=\"%2\">"
                          "<%1Request>%3</%1Request></%1></soap:Body></soap:Envelope>")
        .arg(operation, Ns, inner)
        .toUtf8();
}

QString base(const QString &seller, const QString &password = Password) {
    return QStringLiteral("<Version>2.0.0</Version><APIDevUserID>sorvane</APIDevUserID><APIPassword>%1</APIPassword>"
                          "<APISellerUserID>%2</APISellerUserID>")
        .arg(password, seller);
}

CurlResult post(const SimProcess &sim, const QString &operation, const QByteArray &body,
                const QByteArray &action = {}) {
    return curlRequest("POST", sim.url() + QStringLiteral("/production/v2/orderservice.asmx"),
                       {"Content-Type: text/xml; charset=utf-8",
                        "SOAPAction: " + (action.isEmpty() ? ('"' + (Ns + operation).toUtf8() + '"') : action)},
                       body);
}

// One package's request; swapped puts the ship-to address before the ship-from one.
QString package(bool swapped = false) {
    const QString from = QStringLiteral("<ShipFromAddress><Contact>Li</Contact></ShipFromAddress>");
    const QString to = QStringLiteral("<ShipToAddress><Contact>Zoe</Contact><CountryCode>US</CountryCode>"
                                      "</ShipToAddress>");
    const QString items = QStringLiteral("<ItemList><Item><EBayItemID>110000000001</EBayItemID><EBayTransactionID>"
                                         "77</EBayTransactionID></Item></ItemList>");
    return QStringLiteral("<OrderDetail>%1%2%3<EMSPickUpType>1</EMSPickUpType></OrderDetail>")
        .arg(swapped ? to : from, swapped ? from : to, items);
}

TEST_F(SimTest, TheLabelServiceChecksItsEnvelopeAndRemembersPackages) {
    const QString seller = QStringLiteral("seller_one");
    struct Case {
        const char *name;
        QByteArray action;
        QString inner;
        long status;
        QByteArray contains;
    };
    const Case cases[] = {
        {"SOAPAction", "\"urn:other/AddAPACShippingPackage\"", base(seller) + package(), 500, "SOAPAction"},
        {"element order", {}, base(seller) + package(true), 500, "not expected"},
        {"password", {}, base(seller, "guessed") + package(), 200, "API user or password is invalid."},
        {"seller", {}, base("nobody") + package(), 200, "not authorised"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CurlResult r = post(sim, "AddAPACShippingPackage", envelope("AddAPACShippingPackage", c.inner), c.action);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.body.contains(c.contains)) << r.body.toStdString();
        EXPECT_FALSE(r.body.contains("<TrackCode>"));
    }
    const CurlResult made =
        post(sim, "AddAPACShippingPackage", envelope("AddAPACShippingPackage", base(seller) + package()));
    EXPECT_TRUE(made.body.contains("<Ack>Success</Ack>")) << made.body.toStdString();
    EXPECT_TRUE(made.body.contains("<TrackCode>LK100000001CN</TrackCode>"));
    const CurlResult found =
        post(sim, "GetAPACShippingTrackCode",
             envelope("GetAPACShippingTrackCode",
                      base(seller) + "<EBayItemID>110000000001</EBayItemID><EBayTransactionID>77</EBayTransactionID>"));
    EXPECT_TRUE(found.body.contains("<TrackCode>LK100000001CN</TrackCode>")) << found.body.toStdString();
    for (const char *ack : {"<Ack>Success</Ack>", "<Ack>Failure</Ack>"}) {
        const CurlResult confirmed =
            post(sim, "ConfirmAPACShippingPackage",
                 envelope("ConfirmAPACShippingPackage", base(seller) + "<TrackCode>LK100000001CN</TrackCode>"));
        EXPECT_TRUE(confirmed.body.contains(ack)) << confirmed.body.toStdString();
    }
    // Journalled under the operation the SOAPAction names.
    EXPECT_EQ(journal(QStringLiteral("AddAPACShippingPackage")).size(), 4);
    EXPECT_EQ(journal(QStringLiteral("ConfirmAPACShippingPackage")).size(), 2);
}

} // namespace
