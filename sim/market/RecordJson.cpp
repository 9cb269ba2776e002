/*
 * Converts listings and orders between the simulator's records and JSON objects. The save
 * functions write every field. The load functions fill absent keys with defaults derived from the
 * owning account, the site tables, the state and a reference time. Loading needs the state:
 * missing item, transaction and PayPal ids are drawn from its sequences, and sales record numbers
 * come from orders already in it. Orders should therefore be loaded after the listings they name
 * have been placed in the state, and each order appended before the next is loaded. Neither save
 * function writes the seller; loading takes it from the account passed in.
 */
#include "market/RecordJson.h"

#include "market/SiteData.h"

using namespace JsonFields;

namespace RecordJson {

QJsonObject saveListing(const Listing &l) {
    // Each shipping option becomes an object whose keys match the ones loadListing reads back.
    QJsonArray shipping;
    for (const ShippingOption &s : l.shipping) {
        shipping.append(QJsonObject{{"service", s.service},
                                    {"cost", s.cost},
                                    {"additionalCost", s.additionalCost},
                                    {"priority", s.priority},
                                    {"international", s.international},
                                    {"shipTo", strings(s.shipTo)}});
    }
    QJsonArray variations;
    for (const Variation &v : l.variations) {
        variations.append(QJsonObject{{"sku", v.sku},
                                      {"startPrice", v.startPrice},
                                      {"quantity", v.quantity},
                                      {"quantitySold", v.quantitySold},
                                      {"specifics", nameValues(v.specifics)}});
    }
    QJsonObject returns;
    for (auto it = l.returnPolicy.begin(); it != l.returnPolicy.end(); ++it) {
        returns.insert(it.key(), it.value());
    }
    // seller is not written, because loadListing sets it from the account.
    QJsonObject o{{"itemId", l.itemId},
                  {"site", l.siteId},
                  {"listingType", l.listingType},
                  {"title", l.title},
                  {"subTitle", l.subTitle},
                  {"description", l.description},
                  {"sku", l.sku},
                  {"categoryId", l.categoryId},
                  {"category2Id", l.category2Id},
                  {"storeCategoryId", l.storeCategoryId},
                  {"storeCategory2Id", l.storeCategory2Id},
                  {"currency", l.currency},
                  {"country", l.country},
                  {"location", l.location},
                  {"postalCode", l.postalCode},
                  {"startPrice", l.startPrice},
                  {"buyItNowPrice", l.buyItNowPrice},
                  {"reservePrice", l.reservePrice},
                  {"currentPrice", l.currentPrice},
                  {"quantity", l.quantity},
                  {"quantitySold", l.quantitySold},
                  {"bidCount", l.bidCount},
                  {"hitCount", l.hitCount},
                  {"watchCount", l.watchCount},
                  {"lotSize", l.lotSize},
                  {"duration", l.duration},
                  {"startTime", iso(l.startTime)},
                  {"endTime", iso(l.endTime)},
                  {"endedEarly", l.endedEarly},
                  {"endingReason", l.endingReason},
                  {"paymentMethods", strings(l.paymentMethods)},
                  {"payPalEmail", l.payPalEmail},
                  {"autoPay", l.autoPay},
                  {"hitCounter", l.hitCounter},
                  {"dispatchTimeMax", l.dispatchTimeMax},
                  {"conditionId", l.conditionId},
                  {"pictureUrls", strings(l.pictureUrls)},
                  {"galleryUrl", l.galleryUrl},
                  {"uuid", l.uuid},
                  {"shippingType", l.shippingType},
                  {"shipping", shipping},
                  {"excludeShipTo", strings(l.excludeShipTo)},
                  {"returnPolicy", returns},
                  {"itemSpecifics", nameValues(l.itemSpecifics)},
                  {"variations", variations},
                  {"variationSpecificsSet", nameValues(l.variationSpecificsSet)},
                  {"bestOfferEnabled", l.bestOfferEnabled},
                  {"bestOfferAutoAccept", l.bestOfferAutoAccept},
                  {"bestOfferMinimum", l.bestOfferMinimum},
                  {"privateListing", l.privateListing},
                  {"relistParentId", l.relistParentId},
                  {"relistedAsId", l.relistedAsId},
                  {"listingFee", l.listingFee}};
    // Written only when present. loadListing also reads the key back only when it holds a
    // non-empty object.
    if (l.variationPictures) {
        QJsonObject byValue;
        for (auto it = l.variationPictures->urlsByValue.begin(); it != l.variationPictures->urlsByValue.end(); ++it) {
            byValue.insert(it.key(), strings(it.value()));
        }
        o.insert("variationPictures", QJsonObject{{"name", l.variationPictures->specificName}, {"urls", byValue}});
    }
    return o;
}

Listing loadListing(const JsonReader &r, const Account &acct, MarketState &state, const QDateTime &now) {
    Listing l;
    l.seller = acct.userId;
    l.itemId = r.str("itemId");
    // An empty or absent itemId gets a fresh id from the "item" sequence, which skips ids already
    // in state.listings.
    if (l.itemId.isEmpty()) {
        l.itemId = state.newId("item");
    }
    // The site defaults to the account's. site stays null for an unknown site id, and currency
    // then falls back to USD.
    l.siteId = r.integer("site", acct.siteId);
    const Site *site = SiteData::site(l.siteId);
    l.listingType = r.str("listingType", "FixedPriceItem");
    l.title = r.str("title");
    l.subTitle = r.str("subTitle");
    l.description = r.str("description");
    l.sku = r.str("sku");
    l.categoryId = r.str("categoryId");
    l.category2Id = r.str("category2Id");
    l.storeCategoryId = r.str("storeCategoryId");
    l.storeCategory2Id = r.str("storeCategory2Id");
    l.currency = r.str("currency", site ? site->currency : "USD");
    l.country = r.str("country", "CN");
    l.location = r.str("location", "Shenzhen, Guangdong");
    l.postalCode = r.str("postalCode");
    l.startPrice = r.num("startPrice", 9.99);
    l.buyItNowPrice = r.num("buyItNowPrice");
    l.reservePrice = r.num("reservePrice");
    // With no explicit current price, the start price is used. That defaults to 9.99 when it is
    // absent too.
    l.currentPrice = r.num("currentPrice", l.startPrice);
    l.quantity = r.integer("quantity", 1);
    l.quantitySold = r.integer("quantitySold");
    l.bidCount = r.integer("bidCount");
    l.hitCount = r.integer("hitCount");
    l.watchCount = r.integer("watchCount");
    l.lotSize = r.integer("lotSize");
    // Auctions default to a 7-day duration and fixed-price listings to GTC.
    l.duration = r.str("duration", l.isAuction() ? "Days_7" : "GTC");
    l.startTime = r.time("startTime", now.addDays(-1));
    // The end defaults to the start plus the duration's day count. A listing with no startTime
    // therefore starts a day before now.
    l.endTime = r.time("endTime", l.startTime.addDays(SiteData::durationDays(l.duration)));
    l.endedEarly = r.boolean("endedEarly");
    l.endingReason = r.str("endingReason");
    // PayPal is the default only when the key is absent. An explicit empty array stays empty.
    l.paymentMethods = r.has("paymentMethods") ? strings(r.value("paymentMethods")) : QStringList{"PayPal"};
    l.payPalEmail = r.str("payPalEmail", acct.payPal.email);
    l.autoPay = r.boolean("autoPay");
    l.hitCounter = r.str("hitCounter", "BasicStyle");
    l.dispatchTimeMax = r.integer("dispatchTimeMax", 3);
    l.conditionId = r.str("conditionId", "1000");
    l.pictureUrls = strings(r.value("pictureUrls"));
    // The gallery defaults to the first picture, or to an empty string when there are no pictures.
    l.galleryUrl = r.str("galleryUrl", l.pictureUrls.value(0));
    l.uuid = r.str("uuid", QString());
    l.shippingType = r.str("shippingType", "Flat");
    for (const QJsonValue &v : r.value("shipping").toArray()) {
        const QJsonObject o = v.toObject();
        ShippingOption s;
        s.service = o["service"].toString();
        s.cost = o["cost"].toDouble();
        s.additionalCost = o["additionalCost"].toDouble();
        s.priority = o["priority"].toInt(1);
        const ShippingServiceInfo *info = SiteData::shippingService(l.siteId, s.service);
        // An explicit "international" flag wins. Otherwise the site's service table decides, and
        // an unknown service counts as domestic.
        s.international = o.contains("international") ? o["international"].toBool() : info && info->international;
        s.shipTo = strings(o["shipTo"]);
        l.shipping.append(s);
    }
    // The default applies only when the key is absent, so an explicit empty array gives a listing
    // with no shipping. The first domestic ECONOMY service of the site is taken, and none is added
    // if the site has no such service.
    if (l.shipping.isEmpty() && !r.has("shipping")) {
        for (const ShippingServiceInfo &info : SiteData::shippingServices(l.siteId)) {
            if (!info.international && info.category == "ECONOMY") {
                l.shipping.append({info.service, 0, 0, 1, false, {}});
                break;
            }
        }
    }
    l.excludeShipTo = strings(r.value("excludeShipTo"));
    const QJsonObject returns = r.value("returnPolicy").toObject();
    // The four default return terms apply only when the key is absent. An explicit empty object
    // leaves no return policy.
    if (returns.isEmpty() && !r.has("returnPolicy")) {
        l.returnPolicy = {{"ReturnsAcceptedOption", "ReturnsAccepted"},
                          {"RefundOption", "MoneyBack"},
                          {"ReturnsWithinOption", "Days_30"},
                          {"ShippingCostPaidByOption", "Buyer"}};
    }
    // Copies any given terms, converting each value to a string.
    for (auto it = returns.begin(); it != returns.end(); ++it) {
        l.returnPolicy.insert(it.key(), it.value().toString());
    }
    l.itemSpecifics = nameValues(r.value("itemSpecifics"));
    for (const QJsonValue &v : r.value("variations").toArray()) {
        Variation var;
        var.sku = v.toObject()["sku"].toString();
        // A variation without its own price inherits the listing's start price, and its quantity
        // defaults to 1.
        var.startPrice = v.toObject()["startPrice"].toDouble(l.startPrice);
        var.quantity = v.toObject()["quantity"].toInt(1);
        var.quantitySold = v.toObject()["quantitySold"].toInt(0);
        var.specifics = nameValues(v.toObject()["specifics"]);
        l.variations.append(var);
    }
    l.variationSpecificsSet = nameValues(r.value("variationSpecificsSet"));
    // Builds the set from the variations when the input gives none. Names and values keep the
    // order they are first seen in, without repeats. {Color: Red, Size: M} and {Color: Blue, Size:
    // M} give Color [Red, Blue] and Size [M].
    if (l.variationSpecificsSet.isEmpty()) {
        for (const Variation &v : l.variations) {
            for (const NameValues &nv : v.specifics) {
                auto it = std::find_if(l.variationSpecificsSet.begin(), l.variationSpecificsSet.end(),
                                       [&](const NameValues &x) { return x.name == nv.name; });
                if (it == l.variationSpecificsSet.end()) {
                    l.variationSpecificsSet.append({nv.name, {}});
                    // Points at the entry just appended, so its values can be filled in below.
                    it = l.variationSpecificsSet.end() - 1;
                }
                for (const QString &val : nv.values) {
                    if (!it->values.contains(val)) {
                        it->values.append(val);
                    }
                }
            }
        }
    }
    const QJsonObject vp = r.value("variationPictures").toObject();
    // An absent key or an empty object leaves variationPictures unset.
    if (!vp.isEmpty()) {
        VariationPictures pics;
        pics.specificName = vp["name"].toString();
        const QJsonObject urls = vp["urls"].toObject();
        for (auto it = urls.begin(); it != urls.end(); ++it) {
            pics.urlsByValue.insert(it.key(), strings(it.value()));
        }
        l.variationPictures = pics;
    }
    l.bestOfferEnabled = r.boolean("bestOfferEnabled");
    l.bestOfferAutoAccept = r.num("bestOfferAutoAccept");
    l.bestOfferMinimum = r.num("bestOfferMinimum");
    l.privateListing = r.boolean("privateListing");
    l.relistParentId = r.str("relistParentId");
    l.relistedAsId = r.str("relistedAsId");
    l.listingFee = r.num("listingFee");
    return l;
}

QJsonObject saveOrder(const Order &o) {
    // seller is not written, because loadOrder sets it from the account.
    return QJsonObject{{"transactionId", o.transactionId},
                       {"itemId", o.itemId},
                       {"orderId", o.orderId},
                       {"buyer", o.buyer},
                       {"buyerEmail", o.buyerEmail},
                       {"buyerFirstName", o.buyerFirstName},
                       {"buyerLastName", o.buyerLastName},
                       {"address", QJsonObject{{"name", o.address.name},
                                               {"street1", o.address.street1},
                                               {"street2", o.address.street2},
                                               {"city", o.address.city},
                                               {"state", o.address.state},
                                               {"country", o.address.country},
                                               {"phone", o.address.phone},
                                               {"postalCode", o.address.postalCode}}},
                       {"quantity", o.quantity},
                       {"price", o.price},
                       {"amountPaid", o.amountPaid},
                       {"currency", o.currency},
                       {"created", iso(o.created)},
                       {"paidTime", iso(o.paidTime)},
                       {"shippedTime", iso(o.shippedTime)},
                       {"lastModified", iso(o.lastModified)},
                       {"checkoutStatus", o.checkoutStatus},
                       {"paymentStatus", o.paymentStatus},
                       {"completeStatus", o.completeStatus},
                       {"paymentMethod", o.paymentMethod},
                       {"shippingService", o.shippingService},
                       {"shippingCost", o.shippingCost},
                       {"checkoutMessage", o.checkoutMessage},
                       {"variationSku", o.variationSku},
                       {"variationSpecifics", nameValues(o.variationSpecifics)},
                       {"externalTransactionId", o.externalTransactionId},
                       {"payPalStatus", o.payPalStatus},
                       {"payPalPendingReason", o.payPalPendingReason},
                       {"payPalNote", o.payPalNote},
                       {"payerId", o.payerId},
                       {"salesRecordNumber", o.salesRecordNumber},
                       {"finalValueFee", o.finalValueFee},
                       {"trackingNumber", o.trackingNumber},
                       {"carrier", o.carrier},
                       {"feedbackLeft", o.feedbackLeft},
                       {"invoiceInstructions", o.invoiceInstructions},
                       {"invoiceSent", iso(o.invoiceSent)},
                       {"bestOfferSale", o.bestOfferSale}};
}

// An explicit itemId wins. Otherwise "listing" indexes the account's items: 2 picks the third. An
// out-of-range index or an empty list yields an empty id.
QString resolveItem(const JsonReader &r, const QList<QString> &accountItems) {
    QString id = r.str("itemId");
    if (id.isEmpty() && r.has("listing")) {
        id = accountItems.value(r.integer("listing"));
    }
    return id;
}

Order loadOrder(const JsonReader &r, const Account &acct, MarketState &state, const QList<QString> &items,
                const QDateTime &now, QString *error) {
    Order o;
    o.seller = acct.userId;
    o.itemId = resolveItem(r, items);
    const Listing *l = state.listing(o.itemId);
    // error must not be null. Only the first problem is recorded. The order is still built, with
    // price, currency and shipping falling back to fixed defaults.
    if (!l && error->isEmpty()) {
        *error = QStringLiteral("order of %1 names no known listing (itemId \"%2\")").arg(acct.userId, o.itemId);
    }
    o.transactionId = r.str("transactionId");
    if (o.transactionId.isEmpty()) {
        o.transactionId = state.newId("transaction");
    }
    // Defaults join item and transaction: item 123 with transaction 456 gives "123-456".
    o.orderId = r.str("orderId", o.itemId + '-' + o.transactionId);
    // The default buyer name uses the last four characters of the transaction id.
    o.buyer = r.str("buyer", "buyer_" + o.transactionId.right(4));
    o.buyerEmail = r.str("buyerEmail", o.buyer + "@example.com");
    const QJsonObject a = r.value("address").toObject();
    o.address.name = a["name"].toString(o.buyer);
    o.address.street1 = a["street1"].toString();
    o.address.street2 = a["street2"].toString();
    o.address.city = a["city"].toString();
    o.address.state = a["state"].toString();
    o.address.country = a["country"].toString("US");
    o.address.phone = a["phone"].toString();
    o.address.postalCode = a["postalCode"].toString();
    // The first name is the address name's first word and the last name is everything after it:
    // "Ann Lee Smith" gives "Ann" and "Lee Smith".
    o.buyerFirstName = r.str("buyerFirstName", o.address.name.section(' ', 0, 0));
    o.buyerLastName = r.str("buyerLastName", o.address.name.section(' ', 1));
    o.quantity = r.integer("quantity", 1);
    o.price = r.num("price", l ? l->currentPrice : 0);
    o.currency = r.str("currency", l ? l->currency : "USD");
    o.created = r.time("created", now.addDays(-1));
    // An explicit "paid" wins. Otherwise the order counts as paid when paidTime is given or when
    // checkoutStatus is absent, so a bare order is paid by default.
    const bool paidFlag = r.has("paid") ? r.boolean("paid") : r.has("paidTime") || !r.has("checkoutStatus");
    // Default payment comes an hour after creation, but never later than now.
    o.paidTime = r.time("paidTime", paidFlag ? std::min(o.created.addSecs(3600), now) : QDateTime());
    // A default ship time exists only when "shipped" is true. It falls a day after payment, capped
    // at now.
    o.shippedTime = r.time("shippedTime", r.boolean("shipped") ? std::min(o.paidTime.addDays(1), now) : QDateTime());
    o.payPalStatus = r.str("payPalStatus", o.paidTime.isValid() ? "Completed" : "");
    const bool pending = o.payPalStatus == QLatin1String("Pending");
    // A pending PayPal payment does not count as paid. Clearing paidTime here makes isPaid()
    // false, and makes the default statuses and amountPaid below follow the pending case.
    if (pending) {
        o.paidTime = QDateTime();
    }
    o.checkoutStatus =
        r.str("checkoutStatus", o.paidTime.isValid() || pending ? "CheckoutComplete" : "CheckoutIncomplete");
    o.paymentStatus = r.str("paymentStatus", pending ? "PayPalPaymentInProcess" : "NoPaymentFailure");
    // Complete when paid, Pending while PayPal is pending, Incomplete otherwise.
    o.completeStatus = r.str("completeStatus", o.paidTime.isValid() ? "Complete" : pending ? "Pending" : "Incomplete");
    o.paymentMethod = r.str("paymentMethod", "PayPal");
    // Shipping defaults to the listing's first option. It is empty, with zero cost, when the
    // listing is unknown or has no options.
    o.shippingService = r.str("shippingService", l && !l->shipping.isEmpty() ? l->shipping.first().service : "");
    o.shippingCost = r.num("shippingCost", l && !l->shipping.isEmpty() ? l->shipping.first().cost : 0);
    // Paid orders default to the unit price times quantity plus shipping. Unpaid and pending ones
    // default to 0.
    o.amountPaid = r.num("amountPaid", o.paidTime.isValid() ? o.price * o.quantity + o.shippingCost : 0);
    o.checkoutMessage = r.str("checkoutMessage");
    o.variationSku = r.str("variationSku");
    o.variationSpecifics = nameValues(r.value("variationSpecifics"));
    o.externalTransactionId = r.str("externalTransactionId");
    // PayPal ids are generated only for paid or pending PayPal orders, from the "paypal" sequence,
    // which skips ids already held by an order.
    if (o.externalTransactionId.isEmpty() && (o.paidTime.isValid() || pending) && o.paymentMethod == "PayPal") {
        o.externalTransactionId = state.newId("paypal");
    }
    o.payPalPendingReason = r.str("payPalPendingReason", pending ? "echeck" : "");
    o.payPalNote = r.str("payPalNote");
    // The default payer id is the first 13 characters of the PayPal transaction id, or empty when
    // there is none.
    o.payerId = r.str("payerId", o.externalTransactionId.isEmpty() ? QString() : o.externalTransactionId.left(13));
    // Only orders already in state.orders are counted, so two orders loaded before either is
    // appended get the same number.
    o.salesRecordNumber = r.integer("salesRecordNumber", state.nextSalesRecord(acct.userId));
    // Defaults to 10% of the order total, rounded to cents: 19.99 × 2 + 3.50 = 43.48 becomes
    // 434.8, rounded to 435, which gives 4.35.
    o.finalValueFee = r.num("finalValueFee", qRound((o.price * o.quantity + o.shippingCost) * 10.0) / 100.0);
    o.trackingNumber = r.str("trackingNumber");
    o.carrier = r.str("carrier");
    o.feedbackLeft = r.boolean("feedbackLeft");
    o.invoiceInstructions = r.str("invoiceInstructions");
    o.invoiceSent = r.time("invoiceSent");
    o.bestOfferSale = r.boolean("bestOfferSale");
    // The modification time defaults to the latest of creation, payment, shipping and invoice.
    // Invalid times are skipped.
    QDateTime last = o.created;
    for (const QDateTime &t : {o.paidTime, o.shippedTime, o.invoiceSent}) {
        if (t.isValid() && t > last) {
            last = t;
        }
    }
    o.lastModified = r.time("lastModified", last);
    return o;
}

} // namespace RecordJson
