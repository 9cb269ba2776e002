#include "support/Scenario.h"

#include <QDateTime>

namespace {

using Fields = QList<QPair<QString, QString>>;

// An auction as Sorvane's builder writes it, field by field, so a case can change or drop one.
Fields auction() {
    return {{"AutoPay", "false"},
            {"Country", "CN"},
            {"Currency", "USD"},
            {"Description", "&lt;p&gt;Hand-made &amp; glazed&lt;/p&gt;"},
            {"DispatchTimeMax", "3"},
            {"ConditionID", "1000"},
            {"ListingDuration", "Days_7"},
            {"ListingType", "Chinese"},
            {"Location", "Shenzhen"},
            {"PaymentMethods", "PayPal"},
            {"PayPalEmailAddress", "pay@one.example"},
            {"PictureDetails", "<PictureURL>http://i.example/1.jpg</PictureURL>"},
            {"PrimaryCategory", "<CategoryID>1044</CategoryID>"},
            {"Quantity", "1"},
            {"Site", "US"},
            {"StartPrice", "12.5"},
            {"Title", "Yixing teapot &amp; cups &lt;set&gt;"},
            {"ShippingDetails",
             "<ShippingType>Flat</ShippingType><ShippingServiceOptions><ShippingServicePriority>1"
             "</ShippingServicePriority><ShippingService>ePacketChina</ShippingService><ShippingServiceCost>0"
             "</ShippingServiceCost><ShippingServiceAdditionalCost>0</ShippingServiceAdditionalCost>"
             "</ShippingServiceOptions><ShippingServiceOptions><ShippingServicePriority></ShippingServicePriority>"
             "<ShippingService></ShippingService><ShippingServiceCost></ShippingServiceCost>"
             "</ShippingServiceOptions><InternationalShippingServiceOption><ShippingService>"
             "ePacketChinaInternational</ShippingService><ShippingServiceCost>5</ShippingServiceCost>"
             "<ShipToLocation>Worldwide</ShipToLocation><ShippingServicePriority>1</ShippingServicePriority>"
             "</InternationalShippingServiceOption>"},
            {"ReturnPolicy",
             "<ReturnsAcceptedOption>ReturnsAccepted</ReturnsAcceptedOption><RefundOption>MoneyBack</RefundOption>"
             "<ReturnsWithinOption>Days_30</ReturnsWithinOption><ShippingCostPaidByOption>Buyer"
             "</ShippingCostPaidByOption>"},
            {"ItemSpecifics", "<NameValueList><Name>Brand</Name><Value>Handmade</Value></NameValueList>"}};
}

Fields fixedPrice() {
    Fields f = auction();
    for (auto &p : f) {
        if (p.first == "ListingType") {
            p.second = "FixedPriceItem";
        } else if (p.first == "ListingDuration") {
            p.second = "GTC";
        } else if (p.first == "Quantity") {
            p.second = "10";
        }
    }
    return f;
}

Fields set(Fields f, const QString &name, const QString &value) {
    for (auto &p : f) {
        if (p.first == name) {
            p.second = value;
            return f;
        }
    }
    f.append({name, value});
    return f;
}

Fields drop(Fields f, const QString &name) {
    f.removeIf([&](const auto &p) { return p.first == name; });
    return f;
}

QString item(const Fields &f, const QString &itemId = {}) {
    QString x = QStringLiteral("<ErrorHandling>AllOrNothing</ErrorHandling><ErrorLanguage>en_US</ErrorLanguage>"
                               "<MessageID>12345</MessageID><WarningLevel>High</WarningLevel><Item>");
    if (!itemId.isEmpty()) {
        x += "<ItemID>" + itemId + "</ItemID>";
    }
    for (const auto &p : f) {
        x += QStringLiteral("<%1>%2</%1>").arg(p.first, p.second);
    }
    return x + "</Item>";
}

const QString kVariations =
    "<Variation><SKU>T-RED-S</SKU><StartPrice>20</StartPrice><Quantity>3</Quantity><VariationSpecifics>"
    "<NameValueList><Name>Color</Name><Value>Red</Value></NameValueList><NameValueList><Name>Size</Name><Value>S"
    "</Value></NameValueList></VariationSpecifics></Variation><Variation><SKU>T-RED-M</SKU><StartPrice>21"
    "</StartPrice><Quantity>4</Quantity><VariationSpecifics><NameValueList><Name>Color</Name><Value>Red</Value>"
    "</NameValueList><NameValueList><Name>Size</Name><Value>M</Value></NameValueList></VariationSpecifics>"
    "</Variation><VariationSpecificsSet><NameValueList><Name>Color</Name><Value>Red</Value></NameValueList>"
    "<NameValueList><Name>Size</Name><Value>S</Value><Value>M</Value></NameValueList></VariationSpecificsSet>";

QString fee(const Answer &a, const QString &name) {
    for (int i = 1; i <= a.count("/*/Fees/Fee"); ++i) {
        if (a.at(QStringLiteral("/*/Fees/Fee[%1]/Name").arg(i)) == name) {
            return a.at(QStringLiteral("/*/Fees/Fee[%1]/Fee").arg(i));
        }
    }
    return {};
}

TEST_F(SimTest, AddItemListsAndAnswersItsFeesInTheNestedShape) {
    const Answer a = call("AddItem", item(auction()));
    ASSERT_EQ(a.ack(), "Success") << a.describe().toStdString();
    const QString id = a.at("/*/ItemID");
    EXPECT_EQ(id.size(), 12);
    const QDateTime start = QDateTime::fromString(a.at("/*/StartTime"), Qt::ISODateWithMs);
    const QDateTime end = QDateTime::fromString(a.at("/*/EndTime"), Qt::ISODateWithMs);
    EXPECT_LT(std::abs(start.secsTo(QDateTime::fromString(kNow, Qt::ISODateWithMs))), 60);
    EXPECT_EQ(start.daysTo(end), 7);
    EXPECT_EQ(a.count("/*/Fees/Fee"), 27);
    EXPECT_EQ(a.count("/*/Fees/Fee/Name"), 27);
    EXPECT_EQ(xpathAll(a.doc, "/*/Fees/Fee/Fee/@currencyID").count("USD"), 27);
    EXPECT_EQ(fee(a, "InsertionFee"), "0.5");
    EXPECT_EQ(fee(a, "ListingFee"), "0.5");
    EXPECT_EQ(fee(a, "BoldFee"), "0.0");
    EXPECT_EQ(a.count("//PromotionalDiscount"), 0);

    const Answer got = call("GetItem", "<ItemID>" + id + "</ItemID>");
    ASSERT_EQ(got.ack(), "Success");
    EXPECT_EQ(got.at("/*/Item/Title"), "Yixing teapot & cups <set>");
    EXPECT_EQ(got.at("/*/Item/Description"), "<p>Hand-made & glazed</p>");
    EXPECT_EQ(got.at("/*/Item/SellingStatus/ListingStatus"), "Active");
    EXPECT_EQ(got.at("/*/Item/StartPrice"), "12.5");
    EXPECT_EQ(got.at("/*/Item/ListingDetails/EndTime"), a.at("/*/EndTime"));
    EXPECT_EQ(curlGet(got.at("/*/Item/ListingDetails/ViewItemURL")).status, 200);
}

TEST_F(SimTest, AFreeListingCarriesAPromotionalDiscount) {
    const Fields f = set(auction(), "PayPalEmailAddress", "pay@two.example");
    const Answer first = call("AddItem", item(f), kTokenTwo);
    ASSERT_EQ(first.ack(), "Success") << first.describe().toStdString();
    EXPECT_EQ(first.count("/*/Fees/Fee/PromotionalDiscount"), 1);
    EXPECT_EQ(xpathAll(first.doc, "/*/Fees/Fee/PromotionalDiscount/@currencyID"), QStringList{"USD"});
    EXPECT_EQ(fee(first, "ListingFee"), "0.0");
    const Answer second = call("AddItem", item(f), kTokenTwo);
    EXPECT_EQ(second.count("/*/Fees/Fee/PromotionalDiscount"), 0);
    EXPECT_EQ(fee(second, "ListingFee"), "0.5");
}

struct InvalidCase {
    const char *name;
    QString call;
    Fields fields;
    QString code;
    QString param; // expected first ErrorParameters value, if any
};

std::vector<InvalidCase> invalidCases() {
    return {
        {"TitleTooLong", "AddItem", set(auction(), "Title", QString(81, 'x')), "70", "Item.Title"},
        {"NoTitle", "AddItem", drop(auction(), "Title"), "37", "Item.Title"},
        {"UnknownCategory", "AddItem", set(auction(), "PrimaryCategory", "<CategoryID>99999999</CategoryID>"), "107",
         "99999999"},
        {"NotALeafCategory", "AddItem", set(auction(), "PrimaryCategory", "<CategoryID>11450</CategoryID>"), "87",
         "Item.PrimaryCategory.CategoryID"},
        {"NoCurrency", "AddItem", drop(auction(), "Currency"), "37", "Item.Currency"},
        {"UuidNotHex", "AddItem", set(auction(), "UUID", "7f3c-not-hex"), "37", "Item.UUID"},
        {"CurrencyOfAnotherSite", "AddItem", set(auction(), "Currency", "EUR"), "37", "Item.Currency"},
        {"SiteOtherThanTheHeader", "AddItem", set(auction(), "Site", "UK"), "37", "Item.Site"},
        {"AuctionOfTwo", "AddItem", set(auction(), "Quantity", "2"), "515", "Item.Quantity"},
        {"AuctionForGoodTillCancelled", "AddItem", set(auction(), "ListingDuration", "GTC"), "83", "GTC"},
        {"NoDuration", "AddItem", drop(auction(), "ListingDuration"), "37", "Item.ListingDuration"},
        {"PriceZero", "AddItem", set(auction(), "StartPrice", "0"), "73", "Item.StartPrice"},
        {"PriceNotANumber", "AddItem", set(auction(), "StartPrice", "12,50"), "37", "Item.StartPrice"},
        {"NoShipping", "AddItem", drop(auction(), "ShippingDetails"), "37",
         "Item.ShippingDetails.ShippingServiceOptions"},
        {"UnknownShippingService", "AddItem",
         set(auction(), "ShippingDetails",
             "<ShippingServiceOptions><ShippingService>PigeonPost</ShippingService></ShippingServiceOptions>"),
         "21915464", "PigeonPost"},
        {"NoReturnPolicy", "AddItem", drop(auction(), "ReturnPolicy"), "21916250",
         "Item.ReturnPolicy.ReturnsAcceptedOption"},
        {"NoCondition", "AddItem", drop(auction(), "ConditionID"), "21916884", "Item.ConditionID"},
        {"LocalPicturePath", "AddItem", set(auction(), "PictureDetails", "<PictureURL>C:\\pics\\1.jpg</PictureURL>"),
         "21916265", "C:\\pics\\1.jpg"},
        {"NoDispatchTime", "AddItem", drop(auction(), "DispatchTimeMax"), "37", "Item.DispatchTimeMax"},
        {"PayPalWithoutAddress", "AddItem", drop(auction(), "PayPalEmailAddress"), "37", "Item.PayPalEmailAddress"},
        {"NoDescription", "VerifyAddItem", drop(auction(), "Description"), "37", "Item.Description"},
        {"VariationsOutsideFixedPriceCalls", "AddItem", set(fixedPrice(), "Variations", kVariations), "21916587",
         "Item.Variations"},
        {"AuctionThroughAFixedPriceCall", "AddFixedPriceItem", auction(), "21916396", "Item.ListingType"},
        {"DuplicateVariations",
         "AddFixedPriceItem",
         set(fixedPrice(), "Variations",
             QString(kVariations)
                 .replace("<Value>M</Value></NameValueList></Variation"
                          "Specifics></Variation>",
                          "<Value>S</Value></NameValueList></Variation"
                          "Specifics></Variation>")),
         "21916585",
         {}},
        {"VariationValueOutsideTheSet", "AddFixedPriceItem",
         set(fixedPrice(), "Variations",
             QString(kVariations)
                 .replace("<Value>Red</Value></NameValueList><NameValueList>"
                          "<Name>Size</Name><Value>M</Value>",
                          "<Value>Blue</Value></NameValueList>"
                          "<NameValueList><Name>Size</Name><Value>M"
                          "</Value>")),
         "21916664", "Color"},
    };
}

class InvalidListing : public SimTest, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidListing, IsRefusedAndListsNothing) {
    const InvalidCase &c = GetParam();
    const int before = account("seller_one")["listings"].toArray().size();
    const Answer a = call(c.call, item(c.fields));
    EXPECT_EQ(a.ack(), "Failure");
    EXPECT_TRUE(xpathAll(a.doc, "/*/Errors/ErrorCode").contains(c.code)) << a.describe().toStdString();
    if (!c.param.isEmpty()) {
        EXPECT_TRUE(xpathAll(a.doc, "/*/Errors/ErrorParameters/Value").contains(c.param)) << a.describe().toStdString();
    }
    EXPECT_EQ(a.count("/*/ItemID"), 0);
    EXPECT_EQ(account("seller_one")["listings"].toArray().size(), before);
}

INSTANTIATE_TEST_SUITE_P(Listing, InvalidListing, ::testing::ValuesIn(invalidCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// A second listing with a UUID the seller used before is refused and names the first; another seller's
// UUID is no concern of this seller.
TEST_F(SimTest, AReusedUuidNamesTheListingItMade) {
    const Fields f = set(fixedPrice(), "UUID", "0123456789abcdef0123456789ABCDEF");
    const Answer first = call("AddFixedPriceItem", item(f));
    ASSERT_EQ(first.ack(), "Success") << first.describe().toStdString();
    const int listings = account("seller_one")["listings"].toArray().size();
    for (const char *callName : {"AddItem", "AddFixedPriceItem"}) {
        const Answer again = call(callName, item(set(f, "Title", "Another title")));
        EXPECT_EQ(again.ack(), "Failure") << callName;
        EXPECT_EQ(again.at("/*/Errors/ErrorCode"), "488");
        EXPECT_EQ(again.at("/*/Errors/ErrorParameters[2]/Value"), first.at("/*/ItemID"));
        EXPECT_TRUE(again.at("/*/Errors/LongMessage").contains("item ID=" + first.at("/*/ItemID")));
    }
    EXPECT_EQ(account("seller_one")["listings"].toArray().size(), listings);
    const Answer other = call("AddFixedPriceItem", item(set(f, "PayPalEmailAddress", "pay@two.example")), kTokenTwo);
    EXPECT_EQ(other.ack(), "Success") << other.describe().toStdString();
}

TEST_F(SimTest, VerifyAddItemPricesWithoutListing) {
    const int before = account("seller_one")["listings"].toArray().size();
    const Answer a = call("VerifyAddItem", item(auction()));
    ASSERT_EQ(a.ack(), "Success") << a.describe().toStdString();
    EXPECT_EQ(a.at("/*/ItemID"), "0");
    EXPECT_EQ(fee(a, "ListingFee"), "0.5");
    EXPECT_EQ(account("seller_one")["listings"].toArray().size(), before);
}

TEST_F(SimTest, AMissingRequiredSpecificWarnsButLists) {
    const Answer a = call("AddItem", item(drop(auction(), "ItemSpecifics")));
    EXPECT_EQ(a.ack(), "Warning") << a.describe().toStdString();
    EXPECT_EQ(a.at("/*/Errors/SeverityCode"), "Warning");
    EXPECT_EQ(a.errorCode(), "21919303");
    EXPECT_NE(a.at("/*/ItemID"), "0");
    EXPECT_EQ(a.count("/*/Fees/Fee"), 27);
}

TEST_F(SimTest, AFixedPriceListingWithVariationsLivesRevisesEndsAndRelists) {
    const Answer added = call("AddFixedPriceItem", item(set(fixedPrice(), "Variations", kVariations)));
    ASSERT_EQ(added.ack(), "Success") << added.describe().toStdString();
    const QString id = added.at("/*/ItemID");

    Answer got = call("GetItem", "<ItemID>" + id + "</ItemID>");
    EXPECT_EQ(got.count("/*/Item/Variations/Variation"), 2);
    EXPECT_EQ(got.at("/*/Item/Quantity"), "7");

    const Answer revised =
        call("ReviseFixedPriceItem",
             item({{"Title", "New title &amp; more"},
                   {"Variations", QString(kVariations).replace("<Quantity>4</Quantity>", "<Quantity>9</Quantity>")}},
                  id));
    ASSERT_EQ(revised.ack(), "Success") << revised.describe().toStdString();
    EXPECT_EQ(revised.at("/*/ItemID"), id);
    got = call("GetItem", "<ItemID>" + id + "</ItemID>");
    EXPECT_EQ(got.at("/*/Item/Title"), "New title & more");
    EXPECT_EQ(got.at("/*/Item/Quantity"), "12");

    const Answer ended =
        call("EndFixedPriceItem", "<EndingReason>NotAvailable</EndingReason><ItemID>" + id + "</ItemID>");
    ASSERT_EQ(ended.ack(), "Success") << ended.describe().toStdString();
    EXPECT_FALSE(ended.at("/*/EndTime").isEmpty());
    got = call("GetItem", "<ItemID>" + id + "</ItemID>");
    EXPECT_EQ(got.at("/*/Item/SellingStatus/ListingStatus"), "Ended");
    EXPECT_EQ(got.at("/*/Item/TimeLeft"), "PT0S");

    EXPECT_EQ(
        call("EndFixedPriceItem", "<EndingReason>NotAvailable</EndingReason><ItemID>" + id + "</ItemID>").errorCode(),
        "1047");
    EXPECT_EQ(call("ReviseFixedPriceItem", item({{"Title", "Too late"}}, id)).errorCode(), "291");

    const Answer relisted = call("RelistFixedPriceItem", item({}, id));
    ASSERT_EQ(relisted.ack(), "Success") << relisted.describe().toStdString();
    const QString newId = relisted.at("/*/ItemID");
    EXPECT_NE(newId, id);
    EXPECT_EQ(relisted.count("/*/Fees/Fee"), 27);
    EXPECT_EQ(call("GetItem", "<ItemID>" + id + "</ItemID>").at("/*/Item/ListingDetails/RelistedItemID"), newId);
    EXPECT_EQ(call("GetItem", "<ItemID>" + newId + "</ItemID>").at("/*/Item/SellingStatus/ListingStatus"), "Active");
    EXPECT_EQ(call("RelistFixedPriceItem", item({}, id)).errorCode(), "21916278");
    EXPECT_EQ(call("RelistItem", item({}, newId)).errorCode(), "21916277");
}

struct ForeignCase {
    const char *name;
    QString call;
    QString inner;
    QString code;
};

class ForeignOrBadItem : public SimTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignOrBadItem, IsRefused) {
    const Answer a = call(GetParam().call, GetParam().inner);
    EXPECT_EQ(a.ack(), "Failure");
    EXPECT_EQ(a.errorCode(), GetParam().code) << a.describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Listing, ForeignOrBadItem,
    ::testing::Values(
        ForeignCase{"ReviseAnotherSellersItem", "ReviseItem", item({{"Title", "Mine now"}}, "120000000001"), "17"},
        ForeignCase{"EndAnUnknownItem", "EndItem", "<EndingReason>Sold</EndingReason><ItemID>1</ItemID>", "17"},
        ForeignCase{"EndWithoutAReason", "EndItem", "<ItemID>110000000002</ItemID>", "37"},
        ForeignCase{"EndAnAuctionAsFixedPrice", "EndFixedPriceItem",
                    "<EndingReason>Sold</EndingReason><ItemID>110000000009</ItemID>", "21916396"},
        ForeignCase{"GetAnUnknownItem", "GetItem", "<ItemID>999</ItemID>", "17"},
        ForeignCase{"ReviseWithoutItemId", "ReviseItem", item({{"Title", "x"}}), "37"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

class SeededIds : public SimTest {
protected:
    QJsonObject scenario() const override {
        QJsonObject s = standardScenario();
        QJsonArray accounts = s["accounts"].toArray();
        QJsonObject one = accounts[0].toObject();
        QJsonArray listings = one["listings"].toArray();
        // The first id the marketplace would hand out itself.
        listings.append(QJsonObject{
            {"itemId", "110150000001"}, {"title", "Seeded first"}, {"categoryId", "11483"}, {"description", "x"}});
        one["listings"] = listings;
        accounts[0] = one;
        s["accounts"] = accounts;
        return s;
    }
};

TEST_F(SeededIds, ANewListingNeverTakesASeededItemId) {
    const Answer a = call("AddItem", item(auction()));
    ASSERT_EQ(a.ack(), "Success") << a.describe().toStdString();
    EXPECT_NE(a.at("/*/ItemID"), "110150000001");
    EXPECT_EQ(call("GetItem", "<ItemID>110150000001</ItemID>").at("/*/Item/Title"), "Seeded first");
}

} // namespace
