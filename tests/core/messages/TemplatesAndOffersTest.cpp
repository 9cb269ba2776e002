/*
 * Tests, against each database backend, the message template store, counter-offer saving and the
 * XML bodies of the invoice and dispute calls. The template and offer tests write through
 * MessageTemplates and CounterOffers, then read the tables back with raw SQL to see exactly what
 * was stored, including text full of quotes that must land verbatim. The order-call test needs no
 * database and compares whole request strings, so any change in spacing or element order in those
 * builders shows up here.
 */
#include "../import/ImportTestSupport.h"

#include "messages/CounterOffers.h"
#include "messages/MessageTemplates.h"
#include "messages/OrderCalls.h"

namespace {

// The fixture adds nothing of its own; the database context m_ctx and the unqualified exec, count,
// rows and str helpers used below come from the import test support.
class TemplatesAndOffersTest : public ImportTest {};

TEST_P(TemplatesAndOffersTest, ANameFindsItsFirstTemplateAndNothingElse) {
    MessageTemplates templates(m_ctx->dm().database());
    // Saved in this order; the database may hand rows back in any order.
    const qint64 second = templates.save(-1, QStringLiteral("Shipping Notification"), QStringLiteral("S1"),
                                         QStringLiteral("first [[title]]"));
    // A name full of quotes that must be stored and matched as plain text.
    const qint64 quoted =
        templates.save(-1, QStringLiteral("Bob's ' or '1'='1"), QStringLiteral("Q"), QStringLiteral("q"));
    const qint64 third =
        templates.save(-1, QStringLiteral("Shipping Notification"), QStringLiteral("S2"), QStringLiteral("second"));
    ASSERT_GT(second, 0);
    // The second save under the same name gets a larger LocalNo, so "first" below means the
    // template with the lower key.
    ASSERT_GT(third, second);
    // The body is edited with raw SQL, outside the store, so the body check below shows byName
    // reads the row as it is stored now.
    exec(QStringLiteral("update sor_tab_MessagesTemplate set tempbody='first, edited' where LocalNo=%1").arg(second));

    // Maps a missing template to -1 so that found and not-found cases compare as plain numbers.
    const auto byName = [&](const char *name) {
        const auto t = templates.byName(QString::fromUtf8(name));
        return t ? t->localNo : -1;
    };
    EXPECT_EQ(byName("Shipping Notification"), second);
    EXPECT_EQ(byName("Bob's ' or '1'='1"), quoted);
    // The quoted tail alone matches nothing, which shows the quotes in the earlier name were
    // compared as text and not read as SQL.
    EXPECT_EQ(byName("' or '1'='1"), -1);
    EXPECT_EQ(byName("shipping notification"), -1); // compared by the database, which minds case here
    EXPECT_EQ(templates.byName(QStringLiteral("Shipping Notification"))->body, QStringLiteral("first, edited"));

    QString error;
    // Each tuple blanks one field: an empty name, a subject of one space, or a body of one
    // newline. A field holding only whitespace therefore counts as empty.
    for (const auto &[name, subject, body] :
         {std::tuple{"", "s", "b"}, std::tuple{"n", " ", "b"}, std::tuple{"n", "s", "\n"}}) {
        EXPECT_EQ(
            templates.save(-1, QString::fromUtf8(name), QString::fromUtf8(subject), QString::fromUtf8(body), &error),
            -1);
        EXPECT_EQ(error, QStringLiteral("不能为空"));
    }
    // Saving with an existing key updates that row and returns the same key instead of inserting a
    // new one.
    EXPECT_EQ(templates.save(third, QStringLiteral("Payment Reminder"), QStringLiteral("Pay"), QStringLiteral("p")),
              third);
    // An unknown key is refused with -1 rather than turned into a new row.
    EXPECT_EQ(templates.save(9999, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), &error), -1);
    // Three rows: the three valid inserts. The refused saves and the update added none.
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_MessagesTemplate")), 3);
    // A picker entry built from a template gives that template's key back.
    EXPECT_EQ(MessageTemplates::pickedId(MessageTemplates::pickerEntry(*templates.byId(third))), third);
}

TEST_P(TemplatesAndOffersTest, ACounterOfferKeepsTheBuyersPrice) {
    // Accepted prices are positive numbers, with surrounding spaces allowed. Zero, negatives,
    // words, the empty string, an overflowing 1e999 and nan are all refused.
    const std::pair<const char *, bool> prices[] = {{"12.50", true}, {" 9 ", true}, {"0", false},     {"-3", false},
                                                    {"abc", false},  {"", false},   {"1e999", false}, {"nan", false}};
    for (const auto &[price, good] : prices) {
        EXPECT_EQ(CounterOffers::priceProblem(QString::fromUtf8(price)).isEmpty(), good) << price;
    }
    // Three pending offers are seeded. The third is never part of a save and must stay untouched.
    exec(QStringLiteral("insert into sor_tab_GetBestOffers(LocalNo,BestOfferID,OfferPrice,Status,account_name) values"
                        "(1,'B1','8.00','Pending','shop1'),(2,'B2','7.50','Pending','shop1'),"
                        "(3,'B3','6.00','Pending','shop1')"));
    CounterOffers offers(m_ctx->dm().database());
    QString error;
    // A price that is not a number refuses the whole save and sets a fixed message.
    EXPECT_FALSE(offers.save({1}, QStringLiteral("free"), QStringLiteral("x"), &error));
    EXPECT_EQ(error, QStringLiteral("还价必须是大于0的数字"));
    // The padded price must be stored trimmed as "9.75", and the reply with its quotes and comment
    // marks must be stored word for word.
    ASSERT_TRUE(offers.save({1, 2}, QStringLiteral(" 9.75 "), QStringLiteral("It's the best I can do'); --"), &error))
        << str(error);
    // OfferPrice, the buyer's price, keeps its value. The rows helper shows NULL as "<null>", so
    // row 3 proves the save touched only the keys it was given.
    EXPECT_EQ(rows(QStringLiteral("select OfferPrice,CounterOfferPrice,SellerResponse from sor_tab_GetBestOffers "
                                  "order by LocalNo")),
              (Rows{{"8.00", "9.75", "It's the best I can do'); --"},
                    {"7.50", "9.75", "It's the best I can do'); --"},
                    {"6.00", "<null>", "<null>"}}));
}

// Checks the escaping: &, < and > in element text become entities, while double quotes and Chinese
// text pass through as they are. The transaction id is escaped just like free text.
TEST(OrderCallsTest, InvoiceAndDisputeTextsGoEscaped) {
    EXPECT_EQ(OrderCalls::sendInvoiceRequest(QStringLiteral("Pay by Friday & add <2> \"gift\" 谢谢"),
                                             QStringLiteral("110001"), QStringLiteral("T&1"),
                                             QStringLiteral("USPSPriority"), QStringLiteral("2.50")),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><SendInvoiceRequest "
                             "xmlns=\"urn:ebay:apis:eBLBaseComponents\"> <ErrorLanguage>en_US</ErrorLanguage> "
                             "<WarningLevel>High</WarningLevel><CheckoutInstructions>Pay by Friday &amp; add &lt;2&gt; "
                             "\"gift\" 谢谢</CheckoutInstructions><EmailCopyToSeller>true</EmailCopyToSeller>"
                             "<ItemID>110001</ItemID><TransactionID>T&amp;1</TransactionID> <ShippingServiceOptions> "
                             "<ShippingService>USPSPriority</ShippingService><ShippingServiceCost>2.50"
                             "</ShippingServiceCost></ShippingServiceOptions></SendInvoiceRequest>"));
    EXPECT_EQ(OrderCalls::addDisputeRequest(QStringLiteral("BuyerHasNotPaid"), QStringLiteral("Buyer<Not>Paid & more"),
                                            QStringLiteral("110001"), QStringLiteral("T1")),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><AddDisputeRequest "
                             "xmlns=\"urn:ebay:apis:eBLBaseComponents\"> <ErrorLanguage>en_US</ErrorLanguage> "
                             "<WarningLevel>High</WarningLevel><DisputeReason>BuyerHasNotPaid</DisputeReason>"
                             "<DisputeExplanation>Buyer&lt;Not&gt;Paid &amp; more</DisputeExplanation>"
                             "<ItemID>110001</ItemID><TransactionID>T1</TransactionID></AddDisputeRequest>"));
}

// Without this instantiation the fixture's TEST_P cases are registered but never run.
INSTANTIATE_FOR_BACKENDS(TemplatesAndOffersTest);

} // namespace
