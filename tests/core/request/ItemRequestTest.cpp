#include "CanonicalXml.h"
#include "ListingFixture.h"
#include "TestHome.h"

#include "request/ItemRequestBuilder.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <tuple>

namespace {

const QString FooterHtml =
    QStringLiteral("<div id=\"sorvanediv\" style=\"text-align: center; width: 100%; padding-top: 20px;\">"
                   "<a target=\"_blank\" href=\"https://www.sorvane.com/\">"
                   "<img src=\"https://www.sorvane.com/images/logo.gif\" alert=\"Sorvane\" border=\"0\"></a></div>");

QString readFixture(const QString &name) {
    QFile file(QStringLiteral(SORVANE_SOURCE_DIR "/tests/fixtures/request/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("missing fixture ") + name;
    }
    return QString::fromUtf8(file.readAll());
}

// Golden requests: one stored listing sent with each listing call. Calls of one shape share a
// golden file, whose root element is renamed for the call.
struct GoldenCase {
    const char *call;
    const char *golden;
};

const GoldenCase GoldenCases[] = {
    {"AddItem", "AddItem.xml"},
    {"VerifyAddItem", "AddItem.xml"},
    {"ReviseItem", "ReviseItem.xml"},
    {"RelistItem", "ReviseItem.xml"},
    {"AddFixedPriceItem", "AddFixedPriceItem.xml"},
    {"VerifyAddFixedPriceItem", "AddFixedPriceItem.xml"},
    {"ReviseFixedPriceItem", "ReviseFixedPriceItem.xml"},
    {"RelistFixedPriceItem", "ReviseFixedPriceItem.xml"},
};

void PrintTo(const GoldenCase &c, std::ostream *os) {
    *os << c.call;
}

class GoldenRequestTest : public ::testing::TestWithParam<std::tuple<Backend, GoldenCase>> {};

TEST_P(GoldenRequestTest, MatchesGoldenFile) {
    const auto [backend, c] = GetParam();
    TestHome home(backend);
    REQUIRE_BACKEND(home);
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    const qint64 localNo = InsertGoldenListing(*ctx);

    ListingRequestOptions options;
    options.otherPayMethodsXml = QStringLiteral("<PaymentMethods>MOCC</PaymentMethods>");
    ItemRequestBuilder builder(ctx->dm().database(), options);
    const QString call = QLatin1String(c.call);
    const QString text = builder.BuildItemRequest(call, localNo);
    ASSERT_FALSE(text.isEmpty()) << builder.lastError().toStdString();

    EXPECT_TRUE(text.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>")));
    EXPECT_EQ(text.count(QLatin1String("xmlns=")), 1) << "only the root declares the namespace";
    EXPECT_FALSE(text.contains(QLatin1String("AgAAAA"))) << "the token is the transport's to add";

    QString golden = readFixture(QLatin1String(c.golden));
    const QString goldenRoot = QString::fromLatin1(c.golden).section(u'.', 0, 0) + QLatin1String("Request");
    golden.replace(goldenRoot, call + QLatin1String("Request"));
    EXPECT_EQ(CanonicalXml(text).toStdString(), CanonicalXml(golden).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Calls, GoldenRequestTest,
                         ::testing::Combine(::testing::Values(Backend::Sqlite, Backend::PostgreSql),
                                            ::testing::ValuesIn(GoldenCases)),
                         [](const auto &info) {
                             return std::string(backendName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).call;
                         });

// The edge cases of a listing request, each on a plain stored item (title "Lamp", SKU "LAMP",
// the first profile, policy and specifics row) changed as the case says.
enum class Part { Item, Shipping, ReturnPolicy, Specifics, Account };

struct Change {
    Part part;
    const char *column;
    QVariant value;
};

struct Expect {
    const char *path; // below the root
    QStringList texts;
};

struct EdgeCase {
    const char *name;
    const char *call;
    QList<Change> changes;
    QList<VariationRow> variations;
    QList<Expect> expected; // none: the request is empty
    QString otherPayMethods = {};
    bool unknownKey = false;
};

VariationRow variation(const char *sku, const char *colour, const char *size, int enabled = 1) {
    return {QLatin1String(sku),
            QStringLiteral("9.99"),
            QStringLiteral("1"),
            QLatin1String(colour),
            QLatin1String(size),
            QStringLiteral("https://i.example/%1.jpg").arg(QLatin1String(colour)),
            enabled};
}

QList<VariationRow> twelveVariations() {
    QList<VariationRow> rows;
    for (int n = 1; n <= 12; ++n) {
        const QString size = QStringLiteral("S%1").arg(n, 2, 10, QLatin1Char('0'));
        rows << VariationRow{QStringLiteral("LAMP-") + size,
                             QStringLiteral("9.99"),
                             QStringLiteral("1"),
                             QStringLiteral("Red"),
                             size,
                             QStringLiteral("https://i.example/red.jpg")};
    }
    return rows;
}

QStringList sizes(int count) {
    QStringList s;
    for (int n = 1; n <= count; ++n) {
        s << QStringLiteral("S%1").arg(n, 2, 10, QLatin1Char('0'));
    }
    return s;
}

const QString Body = QStringLiteral("<p>Tea & cake</p>");

const EdgeCase EdgeCases[] = {
    {"TwoPicturesInOnePictureDetails",
     "AddItem",
     {{Part::Item, "PictureDetails_PictureURL", QStringLiteral("https://i.example/0.jpg")},
      {Part::Item, "PictureDetails_PictureURL1", QStringLiteral("https://i.example/1.jpg")}},
     {},
     {{"Item/PictureDetails", {QString()}},
      {"Item/PictureDetails/PictureURL",
       {QStringLiteral("https://i.example/0.jpg"), QStringLiteral("https://i.example/1.jpg")}}}},
    {"BlankValueMakesNoElement",
     "AddItem",
     {{Part::Item, "SubTitle", QStringLiteral("   ")}},
     {},
     {{"Item/SubTitle", {}}, {"Item/Title", {QStringLiteral("Lamp")}}}},
    {"BlanksAroundValueKept",
     "AddItem",
     {{Part::Item, "Title", QStringLiteral("  Lamp  ")}},
     {},
     {{"Item/Title", {QStringLiteral("  Lamp  ")}}}},
    {"DomesticCostUnderShippingServiceOptions",
     "AddItem",
     {{Part::Shipping, "SPD_ShippingServiceOptions1_ShippingServiceCost", QStringLiteral("2.50")}},
     {},
     // The first profile's own free service comes first.
     {{"Item/ShippingDetails/ShippingServiceOptions/ShippingServiceCost",
       {QStringLiteral("0.00"), QStringLiteral("2.50")}},
      {"Item/ShippingDetails/ShippingType", {QStringLiteral("Flat")}},
      {"Item/SPD", {}}}},
    {"FirstSpecificsList",
     "AddItem",
     {{Part::Specifics, "ItemSpecifics_NameValueList0_Name", QStringLiteral("Brand")},
      {Part::Specifics, "ItemSpecifics_NameValueList0_Value1", QStringLiteral("Acme")}},
     {},
     {{"Item/ItemSpecifics/NameValueList/Name", {QStringLiteral("Brand")}},
      {"Item/ItemSpecifics/NameValueList/Value", {QStringLiteral("Acme")}}}},
    {"TwoVariationRows",
     "AddFixedPriceItem",
     {},
     {variation("LAMP-RED", "Red", "S"), variation("LAMP-BLACK", "Black", "S")},
     {{"Item/Variations/Variation/SKU", {QStringLiteral("LAMP-BLACK"), QStringLiteral("LAMP-RED")}},
      {"Item/Vars", {}}}},
    {"ColourSetOfTwoValues",
     "AddFixedPriceItem",
     {},
     {variation("LAMP-RED", "Red", "S"), variation("LAMP-BLACK", "Black", "S")},
     {{"Item/Variations/VariationSpecificsSet/NameValueList/Name", {QStringLiteral("Color"), QStringLiteral("Size")}},
      {"Item/Variations/VariationSpecificsSet/NameValueList/Value",
       {QStringLiteral("Black"), QStringLiteral("Red"), QStringLiteral("S")}},
      {"Item/Variations/Pictures/VariationSpecificPictureSet/VariationSpecificValue",
       {QStringLiteral("Black"), QStringLiteral("Red")}}}},
    {"TwelveVariationsAllRenamed",
     "AddFixedPriceItem",
     {},
     twelveVariations(),
     {{"Item/Variations/Variation/VariationSpecifics/NameValueList/Value",
       [] {
           QStringList values;
           for (const QString &size : sizes(12)) {
               values << QStringLiteral("Red") << size;
           }
           return values;
       }()},
      {"Item/Variations/VariationSpecificsSet/NameValueList/Value", QStringList{QStringLiteral("Red")} + sizes(12)}}},
    {"DisabledVariationLeftOut",
     "AddFixedPriceItem",
     {},
     {variation("LAMP-RED", "Red", "S"), variation("LAMP-BLUE", "Blue", "S", 0)},
     {{"Item/Variations/Variation/SKU", {QStringLiteral("LAMP-RED")}},
      {"Item/Variations/VariationSpecificsSet/NameValueList/Value", {QStringLiteral("Red"), QStringLiteral("S")}}}},
    {"SkuWithoutVariationsSendsNone",
     "AddFixedPriceItem",
     {},
     {},
     {{"Item/Variations", {}}, {"Item/SKU", {QStringLiteral("LAMP")}}}},
    {"UpperCaseBodyGetsFooter",
     "AddItem",
     {{Part::Item, "Description", QStringLiteral("<BODY>") + Body + QStringLiteral("</BODY>")}},
     {},
     {{"Item/Description", {Body + FooterHtml}}}},
    {"LowerCaseBodyLeftAlone",
     "AddItem",
     {{Part::Item, "Description", QStringLiteral("<body>") + Body + QStringLiteral("</body>")}},
     {},
     {{"Item/Description", {QStringLiteral("<body>") + Body + QStringLiteral("</body>")}}}},
    {"ReviseItemSendsItemId",
     "ReviseItem",
     {{Part::Item, "eBayItemID", QStringLiteral("110001")}},
     {},
     {{"Item/ItemID", {QStringLiteral("110001")}}}},
    {"AddItemSendsNoItemId",
     "AddItem",
     {{Part::Item, "eBayItemID", QStringLiteral("110001")}},
     {},
     {{"Item/ItemID", {}}, {"Item/Title", {QStringLiteral("Lamp")}}}},
    {"AddItemSendsNoVariations",
     "AddItem",
     {},
     {variation("LAMP-RED", "Red", "S")},
     {{"Item/Variations", {}}, {"Item/Vars", {}}, {"Item/SKU", {QStringLiteral("LAMP")}}}},
    {"ReviseFixedPriceItemSendsIdAndVariations",
     "ReviseFixedPriceItem",
     {{Part::Item, "eBayItemID", QStringLiteral("110002")}},
     {variation("LAMP-RED", "Red", "S")},
     {{"Item/ItemID", {QStringLiteral("110002")}}, {"Item/Variations/Variation/SKU", {QStringLiteral("LAMP-RED")}}}},
    {"MissingReturnPolicySendsNothing", "AddItem", {{Part::Item, "ReturnPolicy_ID", 99}}, {}, {}},
    {"MissingShippingProfileSendsNothing", "AddItem", {{Part::Item, "Shipping_ID", 99}}, {}, {}},
    {"MissingSpecificsRowSendsNothing", "AddItem", {{Part::Item, "ItemSpecifics_No", 99}}, {}, {}},
    {"MissingAccountSendsNothing", "AddItem", {{Part::Item, "account_name", QStringLiteral("nobody")}}, {}, {}},
    {"UnknownItemSendsNothing", "AddItem", {}, {}, {}, {}, true},
    {"OtherPayMethodsBeforePayPal",
     "AddItem",
     {{Part::Item, "PaymentMethods", QStringLiteral("PayPal")}},
     {},
     {{"Item/PaymentMethods", {QStringLiteral("MOCC"), QStringLiteral("PayPal")}}},
     QStringLiteral("<PaymentMethods>MOCC</PaymentMethods>")},
    {"BlankOtherPayMethodsIgnored",
     "AddItem",
     {{Part::Item, "PaymentMethods", QStringLiteral("PayPal")}},
     {},
     {{"Item/PaymentMethods", {QStringLiteral("PayPal")}}},
     QStringLiteral("  ")},
    {"MarkupAndChineseExact",
     "AddItem",
     {{Part::Item, "Title", QStringLiteral("鱼 & 薯条 <b>x</b> > 5 \"q\"")},
      {Part::ReturnPolicy, "ReturnPolicy_Description", QStringLiteral("退货 &amp; <退款>")}},
     {},
     {{"Item/Title", {QStringLiteral("鱼 & 薯条 <b>x</b> > 5 \"q\"")}},
      {"Item/ReturnPolicy/Description", {QStringLiteral("退货 &amp; <退款>")}}}},
    {"CurrencyAndPayPalAddressFromAccount",
     "AddItem",
     {{Part::Item, "Currency99", QStringLiteral("USD")},
      {Part::Account, "PayPalEmailAddress", QStringLiteral("pay@seller.example")}},
     {},
     {{"Item/Currency", {QStringLiteral("USD")}}, {"Item/PayPalEmailAddress", {QStringLiteral("pay@seller.example")}}}},
};

QString tableOf(Part part) {
    switch (part) {
    case Part::Item:
        return QStringLiteral("sor_tab_items");
    case Part::Shipping:
        return QStringLiteral("sor_tab_Shipping");
    case Part::ReturnPolicy:
        return QStringLiteral("sor_tab_ReturnPolicy");
    case Part::Specifics:
        return QStringLiteral("sor_tab_ItemSpecifics");
    case Part::Account:
        return QStringLiteral("sor_tab_eBayAccounts");
    }
    return {};
}

void PrintTo(const EdgeCase &c, std::ostream *os) {
    *os << c.name;
}

class ListingEdgeCaseTest : public ::testing::TestWithParam<std::tuple<Backend, EdgeCase>> {};

TEST_P(ListingEdgeCaseTest, BuildsTheRequest) {
    const auto [backend, c] = GetParam();
    TestHome home(backend);
    REQUIRE_BACKEND(home);
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    InsertRow(*ctx, QStringLiteral("sor_tab_eBayAccounts"),
              {{QStringLiteral("account_name"), QStringLiteral("seller_cn")}});
    const qint64 localNo = InsertRow(*ctx, QStringLiteral("sor_tab_items"),
                                     {{QStringLiteral("Title"), QStringLiteral("Lamp")},
                                      {QStringLiteral("SKU"), QStringLiteral("LAMP")},
                                      {QStringLiteral("account_name"), QStringLiteral("seller_cn")},
                                      {QStringLiteral("Shipping_ID"), 1},
                                      {QStringLiteral("ReturnPolicy_ID"), 1},
                                      {QStringLiteral("ItemSpecifics_No"), 1}},
                                     QStringLiteral("LocalNo"))
                               .toLongLong();
    ASSERT_GT(localNo, 0);
    for (const Change &change : c.changes) {
        // The seeded profile, policy and specifics rows are the only ones, and so are the item and account.
        QSqlQuery q(ctx->dm().database());
        q.prepare(QStringLiteral("update %1 set %2=:v").arg(tableOf(change.part), QLatin1String(change.column)));
        q.bindValue(QStringLiteral(":v"), change.value);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    for (const VariationRow &row : c.variations) {
        InsertVariation(*ctx, QStringLiteral("LAMP"), row);
    }

    ListingRequestOptions options;
    options.otherPayMethodsXml = c.otherPayMethods;
    ItemRequestBuilder builder(ctx->dm().database(), options);
    const QString text = builder.BuildItemRequest(QLatin1String(c.call), c.unknownKey ? localNo + 1000 : localNo);
    EXPECT_TRUE(builder.lastError().isEmpty()) << builder.lastError().toStdString();
    if (c.expected.isEmpty()) {
        EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        return;
    }
    ASSERT_FALSE(text.isEmpty());
    ASSERT_FALSE(CanonicalXml(text).startsWith(QLatin1String("ill-formed"))) << CanonicalXml(text).toStdString();
    for (const Expect &e : c.expected) {
        EXPECT_EQ(TextsAt(text, QLatin1String(e.path)), e.texts) << e.path << "\n" << CanonicalXml(text).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListingEdgeCaseTest,
                         ::testing::Combine(::testing::Values(Backend::Sqlite, Backend::PostgreSql),
                                            ::testing::ValuesIn(EdgeCases)),
                         [](const auto &info) {
                             return std::string(backendName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(ItemRequestBuilderTest, RefusesKeysThatAreNotIntegers) {
    TestHome home;
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    ItemRequestBuilder builder(ctx->dm().database(), {});
    for (const QString &key : {QStringLiteral("1 or 1=1"), QStringLiteral("1;drop table sor_tab_items"),
                               QStringLiteral(""), QStringLiteral("1.5")}) {
        EXPECT_TRUE(builder.BuildItemRequest(QStringLiteral("AddItem"), key).isEmpty());
        EXPECT_TRUE(builder.lastError().contains(QLatin1String("not an integer"))) << key.toStdString();
    }
}

TEST(ItemRequestBuilderTest, RefusesCallsThatAreNotListingCalls) {
    TestHome home;
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    ItemRequestBuilder builder(ctx->dm().database(), {});
    EXPECT_TRUE(builder.BuildItemRequest(QStringLiteral("GetItem"), 1).isEmpty());
    EXPECT_FALSE(builder.lastError().isEmpty());
}

} // namespace
