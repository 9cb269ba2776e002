#include "api/CallContext.h"
#include "api/Calls.h"
#include "api/ItemXml.h"
#include "api/Paging.h"

#include <QRegularExpression>

namespace {

XmlNode transactionXml(const CallContext &ctx, const Order &o, bool withFee, bool withOrder) {
    const Listing *l = ctx.state.listing(o.itemId);
    XmlNode t(QStringLiteral("Transaction"));
    t.addAmount(QStringLiteral("AmountPaid"), o.amountPaid, o.currency);
    XmlNode &buyer = t.add(QStringLiteral("Buyer"));
    buyer.addBool(QStringLiteral("AboutMePage"), false);
    buyer.add(QStringLiteral("EIASToken"), QStringLiteral("nY+sHZ2PrBmdj6wVnY+sEZ2PrA2dj6w%1").arg(o.buyer.size()));
    buyer.add(QStringLiteral("Email"), o.buyerEmail);
    buyer.add(QStringLiteral("FeedbackScore"), QString::number(10 + o.buyer.size() * 7));
    buyer.add(QStringLiteral("PositiveFeedbackPercent"), QStringLiteral("100.0"));
    buyer.addBool(QStringLiteral("FeedbackPrivate"), false);
    buyer.addBool(QStringLiteral("IDVerified"), false);
    buyer.addBool(QStringLiteral("eBayGoodStanding"), true);
    buyer.addBool(QStringLiteral("NewUser"), false);
    buyer.add(QStringLiteral("RegistrationDate"), Clock::iso(o.created.addDays(-700)));
    buyer.add(QStringLiteral("Site"), ctx.site().code);
    buyer.add(QStringLiteral("Status"), QStringLiteral("Confirmed"));
    buyer.add(QStringLiteral("UserID"), o.buyer);
    buyer.addBool(QStringLiteral("UserIDChanged"), false);
    buyer.add(QStringLiteral("VATStatus"), QStringLiteral("NoVATTax"));
    XmlNode &addr = buyer.add(QStringLiteral("BuyerInfo")).add(QStringLiteral("ShippingAddress"));
    addr.add(QStringLiteral("Name"), o.address.name);
    addr.add(QStringLiteral("Street1"), o.address.street1);
    addr.add(QStringLiteral("Street2"), o.address.street2);
    addr.add(QStringLiteral("CityName"), o.address.city);
    addr.add(QStringLiteral("StateOrProvince"), o.address.state);
    addr.add(QStringLiteral("Country"), o.address.country);
    addr.add(QStringLiteral("CountryName"), SiteData::countryName(o.address.country));
    addr.add(QStringLiteral("Phone"), o.address.phone);
    addr.add(QStringLiteral("PostalCode"), o.address.postalCode);
    addr.add(QStringLiteral("AddressID"), QString::number(1000000 + o.salesRecordNumber * 37));
    addr.add(QStringLiteral("AddressOwner"), QStringLiteral("eBay"));
    addr.add(QStringLiteral("AddressUsage"), QStringLiteral("DefaultShipping"));
    buyer.addIf(QStringLiteral("UserFirstName"), o.buyerFirstName);
    buyer.addIf(QStringLiteral("UserLastName"), o.buyerLastName);
    XmlNode &sd = t.add(QStringLiteral("ShippingDetails"));
    sd.add(QStringLiteral("SellingManagerSalesRecordNumber"), QString::number(o.salesRecordNumber));
    if (!o.trackingNumber.isEmpty()) {
        XmlNode &track = sd.add(QStringLiteral("ShipmentTrackingDetails"));
        track.add(QStringLiteral("ShippingCarrierUsed"), o.carrier);
        track.add(QStringLiteral("ShipmentTrackingNumber"), o.trackingNumber);
    }
    t.addAmount(QStringLiteral("ConvertedAmountPaid"), o.amountPaid, o.currency);
    t.addAmount(QStringLiteral("ConvertedTransactionPrice"), o.price, o.currency);
    t.add(QStringLiteral("CreatedDate"), Clock::iso(o.created));
    t.add(QStringLiteral("DepositType"), QStringLiteral("None"));
    XmlNode &item = t.add(QStringLiteral("Item"));
    if (l) {
        item.addBool(QStringLiteral("AutoPay"), l->autoPay);
        item.add(QStringLiteral("Currency"), l->currency);
    }
    item.add(QStringLiteral("ItemID"), o.itemId);
    if (l) {
        XmlNode &d = item.add(QStringLiteral("ListingDetails"));
        d.add(QStringLiteral("StartTime"), Clock::iso(l->startTime));
        d.add(QStringLiteral("EndTime"), Clock::iso(l->currentEnd(ctx.now)));
        d.add(QStringLiteral("ViewItemURL"), ctx.viewItemUrl(l->itemId));
        item.add(QStringLiteral("ListingType"), l->listingType);
        item.add(QStringLiteral("PrimaryCategory")).add(QStringLiteral("CategoryID"), l->categoryId);
        item.add(QStringLiteral("Quantity"), QString::number(l->quantity));
        XmlNode &s = item.add(QStringLiteral("SellingStatus"));
        s.addAmount(QStringLiteral("CurrentPrice"), l->currentPrice, l->currency);
        s.add(QStringLiteral("QuantitySold"), QString::number(l->quantitySold));
        s.add(QStringLiteral("ListingStatus"), l->status(ctx.now));
        if (const Site *site = SiteData::site(l->siteId)) {
            item.add(QStringLiteral("Site"), site->code);
        }
        item.add(QStringLiteral("Title"), l->title);
        item.addIf(QStringLiteral("SKU"), l->sku);
        if (l->lotSize > 0) {
            item.add(QStringLiteral("LotSize"), QString::number(l->lotSize));
        }
        item.addIf(QStringLiteral("ConditionID"), l->conditionId);
    }
    t.add(QStringLiteral("QuantityPurchased"), QString::number(o.quantity));
    XmlNode &st = t.add(QStringLiteral("Status"));
    st.add(QStringLiteral("eBayPaymentStatus"), o.paymentStatus);
    st.add(QStringLiteral("CheckoutStatus"), o.checkoutStatus);
    st.add(QStringLiteral("LastTimeModified"), Clock::iso(o.lastModified));
    st.add(QStringLiteral("PaymentMethodUsed"), o.paymentMethod);
    st.add(QStringLiteral("CompleteStatus"), o.completeStatus);
    st.addBool(QStringLiteral("BuyerSelectedShipping"), true);
    st.add(QStringLiteral("PaymentHoldStatus"), QStringLiteral("None"));
    st.addBool(QStringLiteral("IntegratedMerchantCreditCardEnabled"), false);
    t.add(QStringLiteral("TransactionID"), o.transactionId);
    t.addAmount(QStringLiteral("TransactionPrice"), o.price, o.currency);
    t.addBool(QStringLiteral("BestOfferSale"), o.bestOfferSale);
    if (!o.externalTransactionId.isEmpty()) {
        XmlNode &ext = t.add(QStringLiteral("ExternalTransaction"));
        ext.add(QStringLiteral("ExternalTransactionID"), o.externalTransactionId);
        ext.add(QStringLiteral("ExternalTransactionTime"), Clock::iso(o.paidTime.isValid() ? o.paidTime : o.created));
        ext.addAmount(QStringLiteral("FeeOrCreditAmount"), qRound(o.amountPaid * 3.4 + 30) / 100.0, o.currency);
        ext.addAmount(QStringLiteral("PaymentOrRefundAmount"), o.amountPaid, o.currency);
        ext.add(QStringLiteral("ExternalTransactionStatus"),
                o.payPalStatus == QLatin1String("Pending") ? QStringLiteral("Pending") : QStringLiteral("Succeeded"));
    }
    XmlNode &sel = t.add(QStringLiteral("ShippingServiceSelected"));
    sel.add(QStringLiteral("ShippingService"), o.shippingService);
    sel.addAmount(QStringLiteral("ShippingServiceCost"), o.shippingCost, o.currency);
    if (o.shippedTime.isValid()) {
        t.add(QStringLiteral("ShippedTime"), Clock::iso(o.shippedTime));
    }
    if (o.paidTime.isValid()) {
        t.add(QStringLiteral("PaidTime"), Clock::iso(o.paidTime));
    }
    if (withFee) {
        t.addAmount(QStringLiteral("FinalValueFee"), o.finalValueFee, o.currency);
    }
    t.add(QStringLiteral("TransactionSiteID"), ctx.site().code);
    t.add(QStringLiteral("Platform"), QStringLiteral("eBay"));
    t.addIf(QStringLiteral("BuyerCheckoutMessage"), o.checkoutMessage);
    if (!o.variationSpecifics.isEmpty() || !o.variationSku.isEmpty()) {
        XmlNode &v = t.add(QStringLiteral("Variation"));
        v.addIf(QStringLiteral("SKU"), o.variationSku);
        v.add(ItemXml::nameValueList(QStringLiteral("VariationSpecifics"), o.variationSpecifics));
        QStringList parts;
        for (const NameValues &nv : o.variationSpecifics) {
            parts.append(nv.name + ':' + nv.values.join(','));
        }
        v.add(QStringLiteral("VariationTitle"), (l ? l->title : QString()) + '[' + parts.join(',') + ']');
        v.add(QStringLiteral("VariationViewItemURL"),
              ctx.viewItemUrl(o.itemId) + QStringLiteral("?var=") + QString::number(o.variationSku.size() * 1009 + 1));
    }
    if (l) {
        t.addIf(QStringLiteral("PayPalEmailAddress"), l->payPalEmail);
    }
    if (withOrder) {
        XmlNode &co = t.add(QStringLiteral("ContainingOrder"));
        co.add(QStringLiteral("OrderID"), o.orderId);
        co.add(QStringLiteral("OrderStatus"), o.isPaid() ? QStringLiteral("Completed") : QStringLiteral("Active"));
        co.add(QStringLiteral("ShippingDetails"))
            .add(QStringLiteral("SellingManagerSalesRecordNumber"), QString::number(o.salesRecordNumber));
    }
    t.add(QStringLiteral("OrderLineItemID"), o.itemId + '-' + o.transactionId);
    t.addBool(QStringLiteral("IsMultiLegShipping"), false);
    return t;
}

// The order named by ItemID and TransactionID, or by OrderID / OrderLineItemID.
Order *findOrder(CallContext &ctx) {
    QString itemId = ctx.request.trimmed(QStringLiteral("ItemID"));
    QString transactionId = ctx.request.trimmed(QStringLiteral("TransactionID"));
    const QString orderId = ctx.request.trimmed(QStringLiteral("OrderID"));
    const QString lineId = ctx.request.trimmed(QStringLiteral("OrderLineItemID"));
    for (Order &o : ctx.state.orders) {
        if (o.seller != ctx.seller()) {
            continue;
        }
        if ((!orderId.isEmpty() && o.orderId == orderId) ||
            (!lineId.isEmpty() && o.itemId + '-' + o.transactionId == lineId)) {
            return &o;
        }
    }
    if (orderId.isEmpty() && lineId.isEmpty()) {
        if (itemId.isEmpty()) {
            ctx.invalidTag(QStringLiteral("ItemID"));
            return nullptr;
        }
        if (transactionId.isEmpty()) {
            ctx.invalidTag(QStringLiteral("TransactionID"));
            return nullptr;
        }
        if (Order *o = ctx.state.order(ctx.seller(), itemId, transactionId)) {
            return o;
        }
    }
    const QString key = orderId.isEmpty() ? (lineId.isEmpty() ? itemId + '-' + transactionId : lineId) : orderId;
    ctx.error("21916244", "Order line item not found.",
              QStringLiteral("The order line item %1 was not found among your sales.").arg(key), {key});
    return nullptr;
}

bool validTracking(const QString &number) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{4,40}$"));
    return re.match(number).hasMatch();
}

// Shared by LeaveFeedback and CompleteSale's FeedbackInfo.
bool leave(CallContext &ctx, Order &o, const QString &target, const QString &text, const QString &type) {
    if (target.compare(o.buyer, Qt::CaseInsensitive) != 0) {
        ctx.error("21916247", "Invalid target user.",
                  QStringLiteral("The user \"%1\" is not the buyer of this order line item.").arg(target), {target});
        return false;
    }
    if (type != QLatin1String("Positive")) {
        ctx.error("21916246", "Invalid feedback type.",
                  QStringLiteral("Sellers can leave only positive feedback for buyers, not \"%1\".").arg(type), {type});
        return false;
    }
    if (text.trimmed().isEmpty() || text.size() > 80) {
        ctx.error("21916248", "Invalid comment text.", "The feedback comment must be 1 to 80 characters long.",
                  {"CommentText"});
        return false;
    }
    if (o.feedbackLeft) {
        ctx.error("55", "Feedback already left.",
                  QStringLiteral("You have already left feedback for %1 on this order line item.").arg(o.buyer),
                  {o.buyer});
        return false;
    }
    const Listing *l = ctx.state.listing(o.itemId);
    Feedback f;
    f.feedbackId = ctx.state.newId(QStringLiteral("feedback"));
    f.seller = ctx.seller();
    f.itemId = o.itemId;
    f.transactionId = o.transactionId;
    f.commentingUser = ctx.seller();
    f.targetUser = o.buyer;
    f.role = QStringLiteral("Buyer");
    f.type = type;
    f.text = text;
    f.itemTitle = l ? l->title : QString();
    f.itemPrice = o.price;
    f.currency = o.currency;
    f.left = true;
    f.time = ctx.now;
    ctx.state.feedback.append(f);
    o.feedbackLeft = true;
    ctx.body.add(QStringLiteral("FeedbackID"), f.feedbackId);
    return true;
}

} // namespace

namespace Calls {

void getSellerTransactions(CallContext &ctx) {
    TimeWindow window;
    int days = 0;
    if (!Paging::readInt(ctx, QStringLiteral("NumberOfDays"), 0, &days)) {
        return;
    }
    if (days != 0) {
        if (days < 1 || days > 30) {
            ctx.invalidTag(QStringLiteral("NumberOfDays"));
            return;
        }
        window = {ctx.now.addDays(-days), ctx.now, true};
    } else if (!Paging::readWindow(ctx, QStringLiteral("ModTimeFrom"), QStringLiteral("ModTimeTo"), true, 30,
                                   &window)) {
        return;
    }
    if (window.from < ctx.now.addDays(-90)) {
        ctx.error("521", "Invalid time window.",
                  "The specified time window is invalid: ModTimeFrom may be at most 90 days in the past.",
                  {"ModTimeFrom"});
        return;
    }
    PageRequest page;
    if (!Paging::read(ctx, 25, 200, &page)) {
        return;
    }
    std::vector<const Order *> matches;
    for (const Order &o : ctx.state.orders) {
        if (o.seller == ctx.seller() && window.contains(o.lastModified)) {
            matches.push_back(&o);
        }
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Order *a, const Order *b) { return a->lastModified < b->lastModified; });
    const PageSlice s = Paging::slice(int(matches.size()), page);
    const bool withFee = ctx.request.trimmed(QStringLiteral("IncludeFinalValueFee")) == QLatin1String("true");
    const bool withOrder = ctx.request.trimmed(QStringLiteral("IncludeContainingOrder")) == QLatin1String("true");
    Paging::addPaginationResult(ctx.body, s);
    ctx.body.addBool(QStringLiteral("HasMoreTransactions"), s.hasMore);
    ctx.body.add(QStringLiteral("TransactionsPerPage"), QString::number(page.entriesPerPage));
    ctx.body.add(QStringLiteral("PageNumber"), QString::number(page.pageNumber));
    ctx.body.add(QStringLiteral("ReturnedTransactionCountActual"), QString::number(s.count));
    ctx.body.add(ItemXml::seller(ctx, *ctx.account));
    XmlNode &array = ctx.body.add(QStringLiteral("TransactionArray"));
    for (int i = s.first; i < s.first + s.count; ++i) {
        array.add(transactionXml(ctx, *matches[i], withFee, withOrder));
    }
}

void completeSale(CallContext &ctx) {
    Order *o = findOrder(ctx);
    if (!o) {
        return;
    }
    const XmlNode *track = ctx.request.find(QStringLiteral("Shipment/ShipmentTrackingDetails"));
    QString number;
    QString carrier;
    if (track) {
        number = track->trimmed(QStringLiteral("ShipmentTrackingNumber"));
        carrier = track->trimmed(QStringLiteral("ShippingCarrierUsed"));
        if (number.isEmpty() || !validTracking(number)) {
            ctx.invalidTag(QStringLiteral("Shipment.ShipmentTrackingDetails.ShipmentTrackingNumber"));
        }
        // Carriers are matched by name as sellers write them: "China Post" is ChinaPost.
        if (!SiteData::shippingCarriers().contains(QString(carrier).remove(u' '), Qt::CaseInsensitive)) {
            ctx.error("21916287", "Invalid shipping carrier.",
                      QStringLiteral("The shipping carrier \"%1\" is not valid.").arg(carrier), {carrier});
        }
        if (ctx.failed()) {
            return;
        }
    }
    const QString shipped = ctx.request.trimmed(QStringLiteral("Shipped"));
    const QString paid = ctx.request.trimmed(QStringLiteral("Paid"));
    if (const XmlNode *fb = ctx.request.child(QStringLiteral("FeedbackInfo"))) {
        if (!leave(ctx, *o, fb->trimmed(QStringLiteral("TargetUser")), fb->value(QStringLiteral("CommentText")),
                   fb->trimmed(QStringLiteral("CommentType")))) {
            return;
        }
        ctx.body.children.clear(); // CompleteSale answers no FeedbackID
    }
    if (paid == QLatin1String("true") && !o->isPaid()) {
        o->paidTime = ctx.now;
        o->checkoutStatus = QStringLiteral("CheckoutComplete");
        o->completeStatus = QStringLiteral("Complete");
        o->paymentMethod = QStringLiteral("None");
    }
    if (shipped == QLatin1String("true") || track) {
        if (!o->shippedTime.isValid()) {
            o->shippedTime = ctx.now;
        }
    } else if (shipped == QLatin1String("false")) {
        o->shippedTime = QDateTime();
    }
    if (track) {
        o->trackingNumber = number;
        o->carrier = carrier;
    }
    o->lastModified = ctx.now;
}

void leaveFeedback(CallContext &ctx) {
    Order *o = findOrder(ctx);
    if (!o) {
        return;
    }
    leave(ctx, *o, ctx.request.trimmed(QStringLiteral("TargetUser")), ctx.request.value(QStringLiteral("CommentText")),
          ctx.request.trimmed(QStringLiteral("CommentType")));
}

void getFeedback(CallContext &ctx) {
    const QString itemId = ctx.request.trimmed(QStringLiteral("ItemID"));
    QString transactionId = ctx.request.trimmed(QStringLiteral("TransactionID"));
    const QString type = ctx.request.trimmed(QStringLiteral("FeedbackType"));
    static const QStringList types = {"FeedbackLeft", "FeedbackReceived", "FeedbackReceivedAsBuyer",
                                      "FeedbackReceivedAsSeller"};
    if (!type.isEmpty() && !types.contains(type)) {
        ctx.invalidTag(QStringLiteral("FeedbackType"));
        return;
    }
    PageRequest page;
    if (!Paging::read(ctx, 25, 200, &page)) {
        return;
    }
    const QStringList commentTypes = ctx.request.values(QStringLiteral("CommentType"));
    std::vector<const Feedback *> matches;
    int positive = 0;
    int total = 0;
    for (const Feedback &f : ctx.state.feedback) {
        if (f.seller != ctx.seller()) {
            continue;
        }
        if (!f.left) {
            ++total;
            positive += f.type == QLatin1String("Positive") ? 1 : 0;
        }
        const bool typeOk = type.isEmpty() || (type == "FeedbackLeft" && f.left) ||
                            (type == "FeedbackReceived" && !f.left) ||
                            (type == "FeedbackReceivedAsSeller" && !f.left && f.role == "Seller") ||
                            (type == "FeedbackReceivedAsBuyer" && !f.left && f.role == "Buyer");
        const bool itemOk = itemId.isEmpty() || f.itemId == itemId;
        const bool txOk = transactionId.isEmpty() || transactionId == "0" || f.transactionId == transactionId;
        const bool commentOk = commentTypes.isEmpty() || commentTypes.contains(f.type);
        if (typeOk && itemOk && txOk && commentOk) {
            matches.push_back(&f);
        }
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Feedback *a, const Feedback *b) { return a->time > b->time; });
    const PageSlice s = Paging::slice(int(matches.size()), page);
    XmlNode &array = ctx.body.add(QStringLiteral("FeedbackDetailArray"));
    for (int i = s.first; i < s.first + s.count; ++i) {
        const Feedback &f = *matches[i];
        XmlNode &d = array.add(QStringLiteral("FeedbackDetail"));
        d.add(QStringLiteral("CommentingUser"), f.commentingUser);
        d.add(QStringLiteral("CommentingUserScore"), QString::number(10 + f.commentingUser.size() * 7));
        d.add(QStringLiteral("CommentText"), f.text);
        d.add(QStringLiteral("CommentTime"), Clock::iso(f.time));
        d.add(QStringLiteral("CommentType"), f.type);
        d.add(QStringLiteral("ItemID"), f.itemId);
        d.add(QStringLiteral("Role"), f.role);
        d.add(QStringLiteral("ItemTitle"), f.itemTitle);
        d.addAmount(QStringLiteral("ItemPrice"), f.itemPrice, f.currency);
        d.add(QStringLiteral("FeedbackID"), f.feedbackId);
        d.add(QStringLiteral("TransactionID"), f.transactionId);
        d.add(QStringLiteral("OrderLineItemID"), f.itemId + '-' + f.transactionId);
    }
    ctx.body.add(QStringLiteral("FeedbackDetailItemTotal"), QString::number(s.count));
    XmlNode &summary = ctx.body.add(QStringLiteral("FeedbackSummary"));
    summary.add(QStringLiteral("UniquePositiveFeedbackCount"), QString::number(positive));
    summary.add(QStringLiteral("UniqueNegativeFeedbackCount"), QStringLiteral("0"));
    summary.add(QStringLiteral("UniqueNeutralFeedbackCount"), QString::number(total - positive));
    ctx.body.add(QStringLiteral("FeedbackScore"), QString::number(ctx.account->feedbackScore));
    Paging::addPaginationResult(ctx.body, s);
    ctx.body.add(QStringLiteral("EntriesPerPage"), QString::number(page.entriesPerPage));
    ctx.body.add(QStringLiteral("PageNumber"), QString::number(page.pageNumber));
}

void sendInvoice(CallContext &ctx) {
    Order *o = findOrder(ctx);
    if (!o) {
        return;
    }
    if (o->isPaid()) {
        ctx.error("21916249", "Invoice not allowed.",
                  "An invoice can only be sent for an active order line item that the buyer has not paid yet.",
                  {o->itemId + '-' + o->transactionId});
        return;
    }
    const QString instructions = ctx.request.value(QStringLiteral("CheckoutInstructions"));
    if (instructions.size() > 500) {
        ctx.invalidTag(QStringLiteral("CheckoutInstructions"));
        return;
    }
    const XmlNode *opt = ctx.request.child(QStringLiteral("ShippingServiceOptions"));
    QString service;
    double cost = o->shippingCost;
    if (opt) {
        service = opt->trimmed(QStringLiteral("ShippingService"));
        if (!SiteData::shippingService(ctx.siteId, service)) {
            ctx.error("21915464", "Shipping service is not valid.",
                      QStringLiteral("The shipping service \"%1\" is not valid on this site.").arg(service), {service});
            return;
        }
        bool ok = true;
        const QString costText = opt->trimmed(QStringLiteral("ShippingServiceCost"));
        cost = costText.isEmpty() ? 0 : costText.toDouble(&ok);
        if (!ok || cost < 0) {
            ctx.invalidTag(QStringLiteral("ShippingServiceOptions.ShippingServiceCost"));
            return;
        }
    }
    if (!service.isEmpty()) {
        o->shippingService = service;
        o->shippingCost = cost;
    }
    o->invoiceInstructions = instructions;
    o->invoiceSent = ctx.now;
    o->lastModified = ctx.now;
}

} // namespace Calls
