/*
 * Answers the read-only research calls from the simulated market's own listings and orders. handle
 * accepts a GET and reads the call name. It then locks the market state and runs check, which
 * tests the path, application id, fixed parameters, site and required keywords; a Failure fault
 * from the plan also becomes a problem at this point. Each call writes into an envelope whose
 * element names and casing follow the call's service, as chosen by merchandising. Any problem
 * replaces the whole envelope with a Failure answer carrying one error. Warning, PartialFailure or
 * Malformed faults then alter an otherwise good answer.
 */
#include "api/ResearchService.h"

#include "market/CategoryTree.h"
#include "market/MarketState.h"
#include "market/SiteData.h"
#include "xml/XmlNode.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// check accepts each call only at the one path it maps that call to, while handles accepts a
// request at any of the three.
const QByteArray ShoppingPath = "/shopping";
const QByteArray MerchandisingPath = "/MerchandisingService";
const QByteArray PriceResearchPath = "/rest/";
// Used as the root's xmlns: Shopping and price research share the first namespace, and the
// Merchandising calls use the second.
const QString ShoppingNs = QStringLiteral("urn:ebay:apis:eBLBaseComponents");
const QString MerchandisingNs = QStringLiteral("http://www.ebay.com/marketplace/services");

// One error to report. code goes into errorId or ErrorCode and message into the message texts; the
// severity is passed to addError separately.
struct Problem {
    QString code;
    QString message;
};

// Fixed notation with two decimals and no grouping: 3.5 becomes 3.50 and 1234.567 becomes 1234.57.
QString money(double v) {
    return QString::number(v, 'f', 2);
}

// Identifies the service by the first letter. Of the six calls handle accepts, only the two
// Merchandising calls start with a lower-case g, so getTopSellingProducts gives true and
// GetMultipleItems gives false.
bool merchandising(const QString &call) {
    return call.startsWith(u'g');
}

// The answer's root in the service's style: Shopping and price research say Ack, the
// Merchandising API says ack.
XmlNode envelope(MarketState &state, const QString &call, const QString &ack) {
    // The root is named after the call, so FindPopularItems is answered with
    // FindPopularItemsResponse.
    XmlNode root(call + QStringLiteral("Response"));
    const bool m = merchandising(call);
    root.setAttr(QStringLiteral("xmlns"), m ? MerchandisingNs : ShoppingNs);
    // The ack element is added first, so it is children[0]; handle relies on that position when a
    // Warning or PartialFailure fault rewrites it.
    root.add(m ? QStringLiteral("ack") : QStringLiteral("Ack"), ack);
    root.add(m ? QStringLiteral("version") : QStringLiteral("Version"),
             m ? QStringLiteral("1.5.0") : QStringLiteral("1193"));
    root.add(m ? QStringLiteral("timestamp") : QStringLiteral("Timestamp"), Clock::iso(state.clock.now()));
    return root;
}

// Appends one error in the service's own layout. Merchandising nests it in errorMessage/error with
// the domain fixed to Marketplace. The other services add an Errors element that uses the message
// as both short and long text, with the classification fixed to RequestError.
void addError(XmlNode &root, const QString &call, const Problem &p, const QString &severity) {
    if (merchandising(call)) {
        XmlNode &e = root.add(QStringLiteral("errorMessage")).add(QStringLiteral("error"));
        e.add(QStringLiteral("errorId"), p.code);
        e.add(QStringLiteral("domain"), QStringLiteral("Marketplace"));
        e.add(QStringLiteral("severity"), severity);
        e.add(QStringLiteral("message"), p.message);
        return;
    }
    XmlNode &e = root.add(QStringLiteral("Errors"));
    e.add(QStringLiteral("ShortMessage"), p.message);
    e.add(QStringLiteral("LongMessage"), p.message);
    e.add(QStringLiteral("ErrorCode"), p.code);
    e.add(QStringLiteral("SeverityCode"), severity);
    e.add(QStringLiteral("ErrorClassification"), QStringLiteral("RequestError"));
}

// Every word of the keywords in the title, whatever the case.
bool matches(const Listing &l, const QStringList &words) {
    // An empty word list matches every listing, which is what keeps the keywords of
    // FindPopularSearches optional. Matching is by substring, so the word lamp also matches a
    // title containing lamps.
    for (const QString &w : words) {
        if (!l.title.contains(w, Qt::CaseInsensitive)) {
            return false;
        }
    }
    return true;
}

QStringList words(const QString &keywords) {
    // Splits on runs of whitespace and drops empty pieces, so "  red  lamp " gives [red, lamp] and
    // a blank string gives an empty list.
    return keywords.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Active listings of the site, in item number order.
QList<const Listing *> activeOn(MarketState &state, int siteId) {
    // The pointers point into state.listings, so they stay valid only while that list is
    // unchanged; handle holds the market mutex while they are in use.
    QList<const Listing *> out;
    const QDateTime now = state.clock.now();
    for (const Listing &l : std::as_const(state.listings)) {
        if (l.siteId == siteId && l.isActive(now)) {
            out << &l;
        }
    }
    return out;
}

QString itemUrl(const QString &base, const Listing &l) {
    // The item page link is the base, then /itm/, then the item id.
    return base + QStringLiteral("/itm/") + l.itemId;
}

QString gallery(const Listing &l) {
    // Falls back to the first picture, and to an empty string when there are no pictures; addIf
    // then leaves the element out.
    return l.galleryUrl.isEmpty() ? l.pictureUrls.value(0) : l.galleryUrl;
}

// Counts how many listings each title word appears in. Only active listings of the site are used,
// and they must match the keywords and the optional category. Each word counts at most once per
// listing because of seen. A word must be three or more word characters or hyphens, and it is
// never one of the asked words.
void popularSearches(MarketState &state, const HttpRequest &req, int site, XmlNode &root) {
    const QString category = req.queryValue(QStringLiteral("CategoryID")).trimmed();
    const QString keywords = req.queryValue(QStringLiteral("QueryKeywords")).trimmed();
    const QStringList asked = words(keywords);
    QMap<QString, int> counts;
    for (const Listing *l : activeOn(state, site)) {
        if ((!category.isEmpty() && l->categoryId != category) || !matches(*l, asked)) {
            continue;
        }
        QSet<QString> seen;
        // Titles are lowercased first, so Lamp and lamp add to the same count.
        for (const QString &w : words(l->title.toLower())) {
            static const QRegularExpression word(QStringLiteral("^[\\w-]{3,}$"));
            if (word.match(w).hasMatch() && !asked.contains(w, Qt::CaseInsensitive) && !seen.contains(w)) {
                seen.insert(w);
                ++counts[w];
            }
        }
    }
    // Negating the count lets an ascending sort put the most frequent word first, and equal counts
    // fall back to alphabetical order: {lamp:3, desk:3, oak:1} ranks desk, lamp, oak.
    QList<QPair<int, QString>> ranked;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        ranked.append({-it.value(), it.key()});
    }
    std::sort(ranked.begin(), ranked.end());
    // A missing or non-numeric MaxKeywords parses as 0 and is clamped up to 1.
    const int max = std::clamp(req.queryValue(QStringLiteral("MaxKeywords")).toInt(), 1, 100);
    QStringList alternative;
    QStringList related;
    for (const auto &r : ranked.mid(0, max)) {
        alternative << r.second;
    }
    // Related searches add a word to the keywords, or pair the popular words.
    for (qsizetype i = 0; i < alternative.size(); ++i) {
        // With keywords red and alternatives [lamp, desk], this gives "red lamp;red desk". With no
        // keywords it pairs neighbours instead, so [lamp, desk] gives only "lamp desk", one fewer
        // than the alternatives.
        if (!keywords.isEmpty()) {
            related << keywords + u' ' + alternative[i];
        } else if (i + 1 < alternative.size()) {
            related << alternative[i] + u' ' + alternative[i + 1];
        }
    }
    XmlNode &result = root.add(QStringLiteral("PopularSearchResult"));
    result.addIf(QStringLiteral("CategoryID"), category);
    result.add(QStringLiteral("AlternativeSearches"), alternative.join(u';'));
    // Related searches are capped at ten, whatever MaxKeywords allows.
    result.add(QStringLiteral("RelatedSearches"), related.mid(0, 10).join(u';'));
    result.addIf(QStringLiteral("QueryKeywords"), keywords);
}

// Ranks every listing of the site that has sales, active or not, by quantity sold. The stable sort
// keeps the state's listing order among equal counts.
void topSellingProducts(MarketState &state, int site, int max, XmlNode &root) {
    QList<const Listing *> listings;
    for (const Listing &l : std::as_const(state.listings)) {
        if (l.siteId == site && l.quantitySold > 0) {
            listings << &l;
        }
    }
    std::stable_sort(listings.begin(), listings.end(),
                     [](const Listing *a, const Listing *b) { return a->quantitySold > b->quantitySold; });
    // Builds the site's tree with the configured category count. catalogName stays empty when the
    // listing's category is not found in it.
    const auto tree = CategoryTree::forSite(site, state.settings.categoryCount);
    XmlNode &list = root.add(QStringLiteral("productRecommendations"));
    for (const Listing *l : listings.mid(0, max)) {
        // The range spans the listing's own start price and the start prices of its variations;
        // with no variations, both ends equal the start price.
        double low = l->startPrice;
        double high = l->startPrice;
        for (const Variation &v : l->variations) {
            low = std::min(low, v.startPrice);
            high = std::max(high, v.startPrice);
        }
        const Category *c = tree->find(l->categoryId);
        XmlNode &p = list.add(QStringLiteral("product"));
        // The product id is the item id with an EPID prefix, and reviewCount carries the listing's
        // watch count.
        p.add(QStringLiteral("productId"), QStringLiteral("EPID") + l->itemId);
        p.add(QStringLiteral("title"), l->title);
        p.add(QStringLiteral("catalogName"), c ? c->name : QString());
        p.add(QStringLiteral("reviewCount"), QString::number(l->watchCount));
        p.add(QStringLiteral("priceRangeMin"), money(low)).setAttr(QStringLiteral("currencyId"), l->currency);
        p.add(QStringLiteral("priceRangeMax"), money(high)).setAttr(QStringLiteral("currencyId"), l->currency);
    }
}

// Lists active listings of the site, most watched first, optionally limited to one category. This
// call reads categoryId in lower camel case, unlike CategoryID in FindPopularSearches.
void mostWatchedItems(MarketState &state, const HttpRequest &req, int site, int max, const QString &base,
                      XmlNode &root) {
    const QString category = req.queryValue(QStringLiteral("categoryId")).trimmed();
    QList<const Listing *> listings;
    for (const Listing *l : activeOn(state, site)) {
        if (category.isEmpty() || l->categoryId == category) {
            listings << l;
        }
    }
    std::stable_sort(listings.begin(), listings.end(),
                     [](const Listing *a, const Listing *b) { return a->watchCount > b->watchCount; });
    XmlNode &list = root.add(QStringLiteral("itemRecommendations"));
    for (const Listing *l : listings.mid(0, max)) {
        XmlNode &i = list.add(QStringLiteral("item"));
        i.add(QStringLiteral("itemId"), l->itemId);
        i.add(QStringLiteral("title"), l->title);
        i.add(QStringLiteral("viewItemURL"), itemUrl(base, *l));
        i.add(QStringLiteral("primaryCategoryId"), l->categoryId);
        i.add(QStringLiteral("buyItNowPrice"), money(l->buyItNowPrice))
            .setAttr(QStringLiteral("currencyId"), l->currency);
        i.add(QStringLiteral("currentPrice"), money(l->currentPrice))
            .setAttr(QStringLiteral("currencyId"), l->currency);
        // Uses the first shipping option's cost, and 0.00 when the listing has none.
        i.add(QStringLiteral("shippingCost"), money(l->shipping.isEmpty() ? 0 : l->shipping.first().cost))
            .setAttr(QStringLiteral("currencyId"), l->currency);
        i.add(QStringLiteral("bidCount"), QString::number(l->bidCount));
        i.add(QStringLiteral("watchCount"), QString::number(l->watchCount));
    }
}

// The average is 0 when nothing sold, which avoids dividing by zero; a total of 30 with 4 sold
// gives 7.50.
void addFigures(XmlNode &node, double total, int sold, double low, double high) {
    node.add(QStringLiteral("TotalSales"), money(total));
    node.add(QStringLiteral("TotalSoldItems"), QString::number(sold));
    node.add(QStringLiteral("AverageSoldPrice"), money(sold ? total / sold : 0));
    node.add(QStringLiteral("MaxSoldPrice"), money(high));
    node.add(QStringLiteral("MinSoldPrice"), money(low));
}

// Sums the orders of matching listings on the site over the last 30 days, both overall and per
// calendar day.
void priceResearch(MarketState &state, const QStringList &asked, int site, XmlNode &root) {
    struct Day {
        double total = 0;
        int sold = 0;
        double low = 0;
        double high = 0;
        // The first sale sets low and high from its unit price, and later sales widen them; total
        // weighs the price by quantity. add(10,2) then add(4,1) gives low 4, high 10, total 24,
        // sold 3.
        void add(double price, int quantity) {
            low = sold ? std::min(low, price) : price;
            high = sold ? std::max(high, price) : price;
            total += price * quantity;
            sold += quantity;
        }
    };
    const QDateTime now = state.clock.now();
    QMap<QString, Day> days;
    Day all;
    for (const Order &o : std::as_const(state.orders)) {
        const Listing *l = state.listing(o.itemId);
        // Orders whose listing no longer exists are skipped. The window runs from 30 days before
        // the simulated now up to now, inclusive, so future-dated orders are left out.
        if (!l || l->siteId != site || !matches(*l, asked) || o.created < now.addDays(-30) || o.created > now) {
            continue;
        }
        // The key is an ISO yyyy-MM-dd date, so the map's ascending key order is also
        // chronological order.
        days[o.created.date().toString(Qt::ISODate)].add(o.price, o.quantity);
        all.add(o.price, o.quantity);
    }
    // Statistics is always present, with all figures zero when no order matched.
    addFigures(root.add(QStringLiteral("Statistics")), all.total, all.sold, all.low, all.high);
    // The newest day first.
    const QStringList dates = days.keys();
    for (auto it = dates.crbegin(); it != dates.crend(); ++it) {
        const Day &day = days[*it];
        XmlNode &d = root.add(QStringLiteral("DailyStatistics"));
        d.add(QStringLiteral("Date"), *it);
        addFigures(d, day.total, day.sold, day.low, day.high);
    }
}

// Lists active listings that match the keywords, most watched first, with ties kept in item order.
// ConvertedCurrentPrice is given the USD currency whatever the listing's own currency is.
void popularItems(MarketState &state, const QStringList &asked, int site, int max, const QString &base, XmlNode &root) {
    QList<const Listing *> listings;
    for (const Listing *l : activeOn(state, site)) {
        if (matches(*l, asked)) {
            listings << l;
        }
    }
    std::stable_sort(listings.begin(), listings.end(),
                     [](const Listing *a, const Listing *b) { return a->watchCount > b->watchCount; });
    XmlNode &array = root.add(QStringLiteral("ItemArray"));
    for (const Listing *l : listings.mid(0, max)) {
        XmlNode &i = array.add(QStringLiteral("Item"));
        i.add(QStringLiteral("ItemID"), l->itemId);
        i.add(QStringLiteral("Title"), l->title);
        i.addIf(QStringLiteral("GalleryURL"), gallery(*l));
        i.add(QStringLiteral("ViewItemURLForNaturalSearch"), itemUrl(base, *l));
        i.add(QStringLiteral("ListingType"), l->listingType);
        i.add(QStringLiteral("PrimaryCategoryID"), l->categoryId);
        i.add(QStringLiteral("BidCount"), QString::number(l->bidCount));
        i.addAmount(QStringLiteral("ConvertedCurrentPrice"), l->currentPrice, QStringLiteral("USD"));
        i.add(QStringLiteral("WatchCount"), QString::number(l->watchCount));
    }
}

// Looks up each comma-separated, trimmed id in the order given, up to 20 ids. Unknown ids are
// skipped, and repeated ids produce repeated Item elements. A problem is returned only when no id
// was found at all.
std::optional<Problem> itemDetails(MarketState &state, const HttpRequest &req, const QString &base, XmlNode &root) {
    const QStringList ids = req.queryValue(QStringLiteral("ItemID")).split(u',', Qt::SkipEmptyParts);
    if (ids.isEmpty()) {
        return Problem{QStringLiteral("10.20"), QStringLiteral("Invalid item ID.")};
    }
    if (ids.size() > 20) {
        return Problem{QStringLiteral("1.23"), QStringLiteral("Too many item IDs: at most 20.")};
    }
    // Any IncludeSelector text containing Details, such as Details,TextDescription, adds HitCount.
    const bool details = req.queryValue(QStringLiteral("IncludeSelector")).contains(QLatin1String("Details"));
    const QDateTime now = state.clock.now();
    int found = 0;
    for (const QString &id : ids) {
        const Listing *l = state.listing(id.trimmed());
        if (!l) {
            continue;
        }
        ++found;
        XmlNode &i = root.add(QStringLiteral("Item"));
        i.add(QStringLiteral("ItemID"), l->itemId);
        i.add(QStringLiteral("EndTime"), Clock::iso(l->currentEnd(now)));
        i.add(QStringLiteral("ViewItemURLForNaturalSearch"), itemUrl(base, *l));
        i.add(QStringLiteral("ListingType"), l->listingType);
        i.addIf(QStringLiteral("GalleryURL"), gallery(*l));
        i.add(QStringLiteral("PrimaryCategoryID"), l->categoryId);
        i.add(QStringLiteral("BidCount"), QString::number(l->bidCount));
        i.addAmount(QStringLiteral("ConvertedCurrentPrice"), l->currentPrice, QStringLiteral("USD"));
        i.add(QStringLiteral("ListingStatus"), l->status(now));
        i.add(QStringLiteral("Title"), l->title);
        if (details) {
            i.add(QStringLiteral("HitCount"), QString::number(l->hitCount));
        }
        XmlNode &seller = i.add(QStringLiteral("Seller"));
        seller.add(QStringLiteral("UserID"), l->seller);
        i.add(QStringLiteral("Quantity"), QString::number(l->quantity));
        i.add(QStringLiteral("QuantitySold"), QString::number(l->quantitySold));
        i.addAmount(QStringLiteral("CurrentPrice"), l->currentPrice, l->currency);
    }
    // When a problem is returned, handle throws the envelope away, just as it does for check's
    // problems.
    if (found == 0) {
        return Problem{QStringLiteral("10.12"), QStringLiteral("Invalid or non-existent item ID.")};
    }
    return std::nullopt;
}

// Why the request is refused before any work; nullopt when it may be answered.
std::optional<Problem> check(const HttpRequest &req, const QString &call, int *site) {
    const auto q = [&req](const char *name) { return req.queryValue(QLatin1String(name)); };
    const bool m = merchandising(call);
    const QByteArray path = m                                           ? MerchandisingPath
                            : call == QLatin1String("GetPriceResearch") ? PriceResearchPath
                                                                        : ShoppingPath;
    if (req.path != path) {
        return Problem{QStringLiteral("1.1"), QStringLiteral("Unsupported API call %1 here.").arg(call)};
    }
    // Merchandising sends the application id as CONSUMER-ID, and the other services send it as
    // AppID.
    if ((m ? q("CONSUMER-ID") : q("AppID")) != ResearchService::AppId) {
        return Problem{QStringLiteral("1.20"), QStringLiteral("Application ID invalid.")};
    }
    if (m && (q("SERVICE-NAME") != QLatin1String("MerchandisingService") || q("SERVICE-VERSION").isEmpty() ||
              q("RESPONSE-DATA-FORMAT") != QLatin1String("XML"))) {
        return Problem{QStringLiteral("2"), QStringLiteral("SERVICE-NAME, SERVICE-VERSION or RESPONSE-DATA-FORMAT "
                                                           "is missing or wrong.")};
    }
    // Only calls at /shopping need responseencoding XML and a positive version; price research at
    // /rest/ skips this test.
    if (path == ShoppingPath && (q("responseencoding") != QLatin1String("XML") || q("version").toInt() <= 0)) {
        return Problem{QStringLiteral("1.19"), QStringLiteral("responseencoding XML and a version are required.")};
    }
    bool ok = false;
    *site = q("SiteID").toInt(&ok);
    if (!ok || !SiteData::site(*site)) {
        return Problem{QStringLiteral("1.21"), QStringLiteral("Invalid site ID \"%1\".").arg(q("SiteID"))};
    }
    const bool needsKeywords = call == QLatin1String("GetPriceResearch") || call == QLatin1String("FindPopularItems");
    if (needsKeywords && q("QueryKeywords").trimmed().isEmpty()) {
        return Problem{QStringLiteral("1.22"), QStringLiteral("QueryKeywords is required.")};
    }
    return std::nullopt;
}

} // namespace

namespace ResearchService {

bool handles(const QByteArray &path) {
    return path == ShoppingPath || path == MerchandisingPath || path == PriceResearchPath;
}

QString callName(const HttpRequest &req) {
    const QString call = req.queryValue(QStringLiteral("CallName"));
    // CallName wins when both parameters are present.
    return call.isEmpty() ? req.queryValue(QStringLiteral("OPERATION-NAME")) : call;
}

HttpResponse handle(MarketState &state, const HttpRequest &req, const QString &baseUrl,
                    const std::optional<FaultSpec> &fault) {
    // A non-GET request or an unknown call name gets plain text, not an XML envelope.
    if (req.method != "GET") {
        return HttpResponse::text(405, "text/plain", "GET only\n");
    }
    static const QStringList calls{"FindPopularSearches", "FindPopularItems",      "GetMultipleItems",
                                   "GetPriceResearch",    "getTopSellingProducts", "getMostWatchedItems"};
    const QString call = callName(req);
    if (!calls.contains(call)) {
        return HttpResponse::text(400, "text/plain", "unknown call\n");
    }
    // The lock is held until the body is serialized, so the listing pointers that the helpers
    // collect stay valid.
    std::lock_guard lock(state.mutex);
    int site = 0;
    std::optional<Problem> problem = check(req, call, &site);
    // A Failure fault applies only when the request itself passed check; otherwise the real
    // problem is reported. Empty fault fields fall back to code 10007 and System error.
    if (!problem && fault && fault->kind == FaultKind::Failure) {
        problem = Problem{fault->errorCode.isEmpty() ? QStringLiteral("10007") : fault->errorCode,
                          fault->longMessage.isEmpty() ? QStringLiteral("System error.") : fault->longMessage};
    }
    XmlNode root = envelope(state, call, QStringLiteral("Success"));
    // maxResults applies to the Merchandising calls. FindPopularItems uses MaxEntries clamped to
    // 1..20 instead, and FindPopularSearches reads MaxKeywords itself.
    const int max = std::clamp(req.queryValue(QStringLiteral("maxResults")).toInt(), 1, 100);
    const QStringList asked = words(req.queryValue(QStringLiteral("QueryKeywords")));
    if (!problem) {
        if (call == QLatin1String("FindPopularSearches")) {
            popularSearches(state, req, site, root);
        } else if (call == QLatin1String("getTopSellingProducts")) {
            topSellingProducts(state, site, max, root);
        } else if (call == QLatin1String("getMostWatchedItems")) {
            mostWatchedItems(state, req, site, max, baseUrl, root);
        } else if (call == QLatin1String("GetPriceResearch")) {
            priceResearch(state, asked, site, root);
        } else if (call == QLatin1String("FindPopularItems")) {
            popularItems(state, asked, site, std::clamp(req.queryValue(QStringLiteral("MaxEntries")).toInt(), 1, 20),
                         baseUrl, root);
        } else {
            // Only GetMultipleItems is left here, because the call was checked against the calls
            // list above.
            problem = itemDetails(state, req, baseUrl, root);
        }
    }
    if (problem) {
        // Rebuilding the envelope drops any results already added and sets Ack to Failure.
        root = envelope(state, call, QStringLiteral("Failure"));
        addError(root, call, *problem, QStringLiteral("Error"));
    } else if (fault && (fault->kind == FaultKind::Warning || fault->kind == FaultKind::PartialFailure)) {
        const bool warning = fault->kind == FaultKind::Warning;
        // children[0] is the ack that envelope added first. The added error's severity matches the
        // fault: Warning for Warning, Error for PartialFailure.
        root.children[0].text = warning ? QStringLiteral("Warning") : QStringLiteral("PartialFailure");
        addError(root, call, {QStringLiteral("10007"), QStringLiteral("Some data could not be read.")},
                 warning ? QStringLiteral("Warning") : QStringLiteral("Error"));
    }
    QByteArray body = serializeXml(root, state.settings.pretty);
    // Everything from the last end tag onward is removed, yet the status stays 200 with an XML
    // content type.
    if (fault && fault->kind == FaultKind::Malformed) {
        // The root is never closed.
        body.truncate(body.lastIndexOf("</"));
    }
    return HttpResponse::text(200, "text/xml;charset=utf-8", body);
}

} // namespace ResearchService
