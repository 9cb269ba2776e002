/*
 * Reads the fields of one sold order that an invoice or a dispute needs, and builds the XML
 * request bodies for those two calls. load answers an Order whose found flag stays false when the
 * row is missing or the query fails. The two builders are static and take plain strings, so a
 * window can load an order, let the seller edit the values and then build the request from them.
 */
#include "OrderCalls.h"

#include "request/RequestBuilder.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Writes the XML declaration and opens the root element, named root plus "Request", with a fixed
// error language and warning level. Each builder closes that same element, so header("AddDispute")
// must pair with </AddDisputeRequest>.
QString header(const char *root) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><%1Request "
                          "xmlns=\"urn:ebay:apis:eBLBaseComponents\"> <ErrorLanguage>en_US</ErrorLanguage> "
                          "<WarningLevel>High</WarningLevel>")
        .arg(QLatin1String(root));
}

} // namespace

OrderCalls::Order OrderCalls::load(qint64 localNo, QString *error) const {
    Order order;
    QSqlQuery q(m_db);
    // An order of a site the program does not know keeps the session's site.
    q.prepare(QStringLiteral("select a.account_name,a.UserID,a.ItemID,a.TransactionID,a.ShippingService,"
                             "a.ShippingServiceCost,b.site_id from sor_tab_GetSellerTransactions a "
                             "left join sor_tab_site b on a.TransactionSiteID=b.site where a.LocalNo=:LocalNo"));
    q.bindValue(QStringLiteral(":LocalNo"), localNo);
    if (!q.exec()) {
        if (error) {
            *error = q.lastError().text();
        }
        return order;
    }
    // A missing order is not an error: found stays false and error is left untouched.
    if (!q.next()) {
        return order;
    }
    order.found = true;
    order.account = q.value(0).toString();
    order.buyer = q.value(1).toString();
    order.itemId = q.value(2).toString();
    order.transactionId = q.value(3).toString();
    order.shippingService = q.value(4).toString();
    order.shippingCost = q.value(5).toString();
    // The left join gives a null site_id when the order's site has no row in the site table; that
    // null becomes an empty siteId.
    order.siteId = q.value(6).isNull() ? QString() : q.value(6).toString();
    return order;
}

QString OrderCalls::sendInvoiceRequest(const QString &instructions, const QString &itemId, const QString &transactionId,
                                       const QString &shippingService, const QString &shippingCost) {
    // A copy to the seller is always asked for. shippingCost goes in as text, so its number format
    // is whatever the caller passes.
    return header("SendInvoice") + QStringLiteral("<CheckoutInstructions>") + EscapeXmlText(instructions) +
           QStringLiteral("</CheckoutInstructions><EmailCopyToSeller>true</EmailCopyToSeller><ItemID>") +
           EscapeXmlText(itemId) + QStringLiteral("</ItemID><TransactionID>") + EscapeXmlText(transactionId) +
           QStringLiteral("</TransactionID> <ShippingServiceOptions> <ShippingService>") +
           EscapeXmlText(shippingService) + QStringLiteral("</ShippingService><ShippingServiceCost>") +
           EscapeXmlText(shippingCost) +
           QStringLiteral("</ShippingServiceCost></ShippingServiceOptions></SendInvoiceRequest>");
}

QString OrderCalls::addDisputeRequest(const QString &reason, const QString &explanation, const QString &itemId,
                                      const QString &transactionId) {
    return header("AddDispute") + QStringLiteral("<DisputeReason>") + EscapeXmlText(reason) +
           QStringLiteral("</DisputeReason><DisputeExplanation>") + EscapeXmlText(explanation) +
           QStringLiteral("</DisputeExplanation><ItemID>") + EscapeXmlText(itemId) +
           QStringLiteral("</ItemID><TransactionID>") + EscapeXmlText(transactionId) +
           QStringLiteral("</TransactionID></AddDisputeRequest>");
}

// The static lists are built on the first call, so the references handed out stay valid for the
// rest of the program.
const QStringList &OrderCalls::disputeReasons() {
    static const QStringList reasons{QStringLiteral("BuyerHasNotPaid"), QStringLiteral("TransactionMutuallyCanceled")};
    return reasons;
}

const QStringList &OrderCalls::disputeExplanations() {
    static const QStringList explanations{QStringLiteral("BuyerNotPaid"), QStringLiteral("BuyerHasNotResponded")};
    return explanations;
}
