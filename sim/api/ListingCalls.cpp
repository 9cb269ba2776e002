#include "api/CallContext.h"
#include "api/Calls.h"
#include "api/ItemXml.h"
#include "api/ListingValidator.h"
#include "api/Paging.h"

#include <QRegularExpression>

namespace {

bool isFixedPriceCall(const QString &call) {
    return call.contains(QLatin1String("FixedPrice"));
}

// The seller's own listing named by Item/ItemID (or ItemID); anything else is the marketplace's error 17.
Listing *ownListing(CallContext &ctx, const QString &itemId) {
    if (itemId.isEmpty()) {
        ctx.invalidTag(QStringLiteral("Item.ItemID"));
        return nullptr;
    }
    Listing *l = ctx.state.listing(itemId);
    if (!l || l->seller != ctx.seller()) {
        ctx.error("17", "Item cannot be accessed.",
                  QStringLiteral("This item (%1) cannot be accessed because the listing has been deleted, is a "
                                 "Half.com listing, or you are not the seller.")
                      .arg(itemId),
                  {itemId});
        return nullptr;
    }
    return l;
}

void checkSite(CallContext &ctx, const XmlNode &item) {
    const QString site = item.trimmed(QStringLiteral("Site"));
    if (!site.isEmpty() && site != ctx.site().code) {
        ctx.invalidTag(QStringLiteral("Item.Site"));
    }
}

void addTimes(CallContext &ctx, const Listing &l) {
    ctx.body.add(QStringLiteral("ItemID"), l.itemId);
    ctx.body.add(QStringLiteral("StartTime"), Clock::iso(l.startTime));
    ctx.body.add(QStringLiteral("EndTime"), Clock::iso(l.endTime));
}

// Item.UUID: 32 hex digits. A listing of the seller made with the same UUID is refused with 488,
// naming the listing that exists.
bool checkUuid(CallContext &ctx, const QString &uuid) {
    if (uuid.isEmpty()) {
        return true;
    }
    static const QRegularExpression hex32(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    if (!hex32.match(uuid).hasMatch()) {
        ctx.invalidTag(QStringLiteral("Item.UUID"));
        return false;
    }
    for (const Listing &l : std::as_const(ctx.state.listings)) {
        if (l.seller == ctx.seller() && l.uuid.compare(uuid, Qt::CaseInsensitive) == 0) {
            ctx.error("488", "Duplicate UUID used.",
                      QStringLiteral("The specified UUID has already been used; ListedByRequestAppId=1, item ID=%1.")
                          .arg(l.itemId),
                      {QStringLiteral("1"), l.itemId});
            return false;
        }
    }
    return true;
}

void finishVariations(Listing &l) {
    if (!l.variations.isEmpty()) {
        l.quantity = 0;
        for (const Variation &v : l.variations) {
            l.quantity += v.quantity;
        }
        l.startPrice = l.variations.first().startPrice;
    }
}

} // namespace

namespace Calls {

void addItem(CallContext &ctx) {
    const XmlNode *item = ctx.request.child(QStringLiteral("Item"));
    if (!item) {
        ctx.invalidTag(QStringLiteral("Item"));
        return;
    }
    const bool fixedCall = isFixedPriceCall(ctx.callName);
    const bool verify = ctx.callName.startsWith(QLatin1String("Verify"));
    Listing base;
    base.listingType = fixedCall ? QStringLiteral("FixedPriceItem") : QStringLiteral("Chinese");
    base.quantity = fixedCall ? 0 : 1;
    base.dispatchTimeMax = -1;
    base.currency.clear();
    base.hitCounter = QStringLiteral("NoHitCounter");
    QSet<QString> present;
    Listing l = ListingValidator::parse(ctx, *item, base, &present);
    checkSite(ctx, *item);
    finishVariations(l);
    QDateTime scheduled;
    if (!Paging::readTime(ctx, QStringLiteral("Item/ScheduleTime"), &scheduled)) {
        return;
    }
    if (scheduled.isValid() && (scheduled <= ctx.now || scheduled > ctx.now.addDays(21))) {
        ctx.error("21916288", "Invalid schedule time.",
                  "The scheduled start time must be in the future and at most three weeks away.",
                  {"Item.ScheduleTime"});
    }
    const QString uuid = item->trimmed(QStringLiteral("UUID"));
    if (!checkUuid(ctx, uuid)) {
        return;
    }
    ListingValidator::validate(ctx, l, fixedCall);
    if (ctx.failed()) {
        return;
    }
    const bool free = ctx.account->freeListings > 0;
    const QList<Fee> fees = ListingValidator::fees(l, scheduled.isValid(), free);
    if (verify) {
        ctx.body.add(QStringLiteral("ItemID"), QStringLiteral("0"));
        ListingValidator::addFees(ctx.body, fees, l.currency);
        return;
    }
    l.itemId = ctx.state.newId(QStringLiteral("item"));
    l.seller = ctx.seller();
    l.siteId = ctx.siteId;
    l.startTime = scheduled.isValid() ? scheduled : ctx.now;
    l.endTime = l.startTime.addDays(SiteData::durationDays(l.duration));
    l.currentPrice = l.startPrice;
    l.uuid = uuid;
    l.listingFee = ListingValidator::total(fees);
    if (l.galleryUrl.isEmpty() && !l.pictureUrls.isEmpty()) {
        l.galleryUrl = l.pictureUrls.first();
    }
    if (free) {
        --ctx.account->freeListings;
    }
    ctx.state.listings.insert(l.itemId, l);
    addTimes(ctx, l);
    ListingValidator::addFees(ctx.body, fees, l.currency);
}

void reviseItem(CallContext &ctx) {
    const XmlNode *item = ctx.request.child(QStringLiteral("Item"));
    if (!item) {
        ctx.invalidTag(QStringLiteral("Item"));
        return;
    }
    Listing *existing = ownListing(ctx, item->trimmed(QStringLiteral("ItemID")));
    if (!existing) {
        return;
    }
    if (!existing->isActive(ctx.now)) {
        ctx.error("291", "Auction ended.", "You are not allowed to revise ended listings.", {existing->itemId});
        return;
    }
    const bool fixedCall = isFixedPriceCall(ctx.callName);
    QSet<QString> present;
    Listing l = ListingValidator::parse(ctx, *item, *existing, &present);
    checkSite(ctx, *item);
    for (const QString &deleted : ctx.request.values(QStringLiteral("DeletedField"))) {
        const QString f = deleted.trimmed();
        if (f.compare("Item.SubTitle", Qt::CaseInsensitive) == 0) {
            l.subTitle.clear();
        } else if (f.compare("Item.SKU", Qt::CaseInsensitive) == 0) {
            l.sku.clear();
        } else if (f.compare("Item.PictureDetails.PictureURL", Qt::CaseInsensitive) == 0) {
            l.pictureUrls.clear();
        }
    }
    if (l.listingType != existing->listingType) {
        ctx.error("21916296", "Listing type cannot be changed.", "The listing type of a live listing cannot change.",
                  {"Item.ListingType"});
        return;
    }
    if (existing->isAuction() && existing->bidCount > 0 &&
        (l.title != existing->title || l.startPrice != existing->startPrice)) {
        ctx.error("21916297", "Listing has bids.",
                  "The title and starting price of an auction with bids cannot be changed.", {existing->itemId});
        return;
    }
    finishVariations(l);
    if (!l.variations.isEmpty() || !existing->variations.isEmpty()) {
        l.quantity = std::max(l.quantity, l.quantitySold);
    } else if (present.contains(QStringLiteral("Quantity")) && l.quantity <= existing->quantitySold) {
        ctx.error("21916298", "Quantity too low.",
                  QStringLiteral("The quantity must be more than the %1 already sold.").arg(existing->quantitySold),
                  {"Item.Quantity"});
        return;
    }
    ListingValidator::validate(ctx, l, fixedCall || !existing->variations.isEmpty());
    if (ctx.failed()) {
        return;
    }
    if (!existing->isAuction() || existing->bidCount == 0) {
        l.currentPrice = l.startPrice;
    }
    const QList<Fee> fees = ListingValidator::fees(Listing(), false, false);
    QList<Fee> zero;
    for (Fee f : fees) {
        f.amount = 0;
        f.discount = -1;
        zero.append(f);
    }
    *existing = l;
    addTimes(ctx, l);
    ListingValidator::addFees(ctx.body, zero, l.currency);
}

void relistItem(CallContext &ctx) {
    const XmlNode *item = ctx.request.child(QStringLiteral("Item"));
    if (!item) {
        ctx.invalidTag(QStringLiteral("Item"));
        return;
    }
    Listing *old = ownListing(ctx, item->trimmed(QStringLiteral("ItemID")));
    if (!old) {
        return;
    }
    if (old->isActive(ctx.now)) {
        ctx.error("21916277", "Item is still active.",
                  QStringLiteral("The item %1 cannot be relisted while it is still active.").arg(old->itemId),
                  {old->itemId});
        return;
    }
    if (!old->relistedAsId.isEmpty()) {
        ctx.error("21916278", "Item already relisted.",
                  QStringLiteral("The item %1 has already been relisted as %2.").arg(old->itemId, old->relistedAsId),
                  {old->itemId});
        return;
    }
    const bool fixedCall = isFixedPriceCall(ctx.callName);
    QSet<QString> present;
    Listing l = ListingValidator::parse(ctx, *item, *old, &present);
    checkSite(ctx, *item);
    l.quantitySold = 0;
    l.bidCount = 0;
    l.hitCount = 0;
    l.watchCount = 0;
    l.endedEarly = false;
    l.endingReason.clear();
    for (Variation &v : l.variations) {
        v.quantitySold = 0;
    }
    finishVariations(l);
    if (!present.contains(QStringLiteral("Quantity")) && l.variations.isEmpty()) {
        l.quantity = std::max(1, old->quantity - old->quantitySold);
    }
    const QString uuid = item->trimmed(QStringLiteral("UUID"));
    if (!checkUuid(ctx, uuid)) {
        return;
    }
    ListingValidator::validate(ctx, l, fixedCall);
    if (ctx.failed()) {
        return;
    }
    const bool free = ctx.account->freeListings > 0;
    const QList<Fee> fees = ListingValidator::fees(l, false, free);
    if (free) {
        --ctx.account->freeListings;
    }
    l.itemId = ctx.state.newId(QStringLiteral("item"));
    l.relistParentId = old->itemId;
    l.relistedAsId.clear();
    l.startTime = ctx.now;
    l.endTime = ctx.now.addDays(SiteData::durationDays(l.duration));
    l.currentPrice = l.startPrice;
    l.listingFee = ListingValidator::total(fees);
    old->relistedAsId = l.itemId;
    ctx.state.listings.insert(l.itemId, l);
    addTimes(ctx, l);
    ListingValidator::addFees(ctx.body, fees, l.currency);
}

void endItem(CallContext &ctx) {
    Listing *l = ownListing(ctx, ctx.request.trimmed(QStringLiteral("ItemID")));
    if (!l) {
        return;
    }
    static const QStringList reasons = {"Incorrect",         "LostOrBroken",     "NotAvailable",
                                        "OtherListingError", "SellToHighBidder", "Sold"};
    const QString reason = ctx.request.trimmed(QStringLiteral("EndingReason"));
    if (!reasons.contains(reason)) {
        ctx.invalidTag(QStringLiteral("EndingReason"));
        return;
    }
    if (ctx.callName == QLatin1String("EndFixedPriceItem") && l->isAuction()) {
        ctx.error("21916396", "Listing type not supported by this call.",
                  "EndFixedPriceItem ends fixed-price listings only; use EndItem for an auction.", {l->itemId});
        return;
    }
    if (!l->isActive(ctx.now)) {
        ctx.error("1047", "Auction has been closed.",
                  QStringLiteral("The auction %1 has already been closed.").arg(l->itemId), {l->itemId});
        return;
    }
    l->endedEarly = true;
    l->endingReason = reason;
    l->endTime = ctx.now;
    ctx.body.add(QStringLiteral("EndTime"), Clock::iso(l->endTime));
}

void getItem(CallContext &ctx) {
    const QString itemId = ctx.request.trimmed(QStringLiteral("ItemID"));
    const QString sku = ctx.request.trimmed(QStringLiteral("SKU"));
    const Listing *found = nullptr;
    if (!itemId.isEmpty()) {
        found = ctx.state.listing(itemId);
    } else if (!sku.isEmpty()) {
        for (const Listing &l : ctx.state.listings) {
            if (l.seller == ctx.seller() && l.sku == sku && l.isActive(ctx.now)) {
                found = &l;
            }
        }
    } else {
        ctx.invalidTag(QStringLiteral("ItemID"));
        return;
    }
    if (!found) {
        ctx.error("17", "Item cannot be accessed.",
                  QStringLiteral("This item (%1) cannot be accessed because the listing has been deleted, is a "
                                 "Half.com listing, or you are not the seller.")
                      .arg(itemId.isEmpty() ? sku : itemId),
                  {itemId.isEmpty() ? sku : itemId});
        return;
    }
    if (Listing *l = ctx.state.listing(found->itemId)) {
        ++l->hitCount;
    }
    ctx.body.add(ItemXml::item(ctx, *found, ItemDetail::Full));
}

void getSellerList(CallContext &ctx) {
    TimeWindow start;
    TimeWindow end;
    if (!Paging::readWindow(ctx, QStringLiteral("StartTimeFrom"), QStringLiteral("StartTimeTo"), false, 120, &start) ||
        !Paging::readWindow(ctx, QStringLiteral("EndTimeFrom"), QStringLiteral("EndTimeTo"), false, 120, &end)) {
        return;
    }
    if (!start.present && !end.present) {
        ctx.error("21916264", "Time range is required.",
                  "Either StartTimeFrom and StartTimeTo or EndTimeFrom and EndTimeTo must be given.",
                  {"StartTimeFrom"});
        return;
    }
    PageRequest page;
    if (!Paging::read(ctx, 25, 200, &page)) {
        return;
    }
    QString user = ctx.request.trimmed(QStringLiteral("UserID"));
    if (user.isEmpty()) {
        user = ctx.seller();
    }
    const Account *seller = ctx.state.account(user);
    if (!seller) {
        ctx.error("21", "User not found.", QStringLiteral("The user \"%1\" was not found.").arg(user), {user});
        return;
    }
    const QStringList skus = ctx.request.find(QStringLiteral("SKUArray"))
                                 ? ctx.request.find(QStringLiteral("SKUArray"))->values(QStringLiteral("SKU"))
                                 : QStringList();
    std::vector<const Listing *> matches;
    for (const Listing &l : ctx.state.listings) {
        if (l.seller == seller->userId && start.contains(l.startTime) && end.contains(l.currentEnd(ctx.now)) &&
            (skus.isEmpty() || skus.contains(l.sku))) {
            matches.push_back(&l);
        }
    }
    const int sort = ctx.request.trimmed(QStringLiteral("Sort")).toInt();
    if (sort == 1 || sort == 2) {
        const QDateTime now = ctx.now;
        std::stable_sort(matches.begin(), matches.end(), [sort, now](const Listing *a, const Listing *b) {
            return sort == 1 ? a->currentEnd(now) < b->currentEnd(now) : a->currentEnd(now) > b->currentEnd(now);
        });
    }
    const PageSlice s = Paging::slice(int(matches.size()), page);
    ItemDetail detail = ItemDetail::Brief;
    if (ctx.detailLevel(QStringLiteral("ReturnAll")) || ctx.detailLevel(QStringLiteral("ItemReturnDescription"))) {
        detail = ItemDetail::Full;
    } else if (!ctx.request.trimmed(QStringLiteral("GranularityLevel")).isEmpty()) {
        detail = ItemDetail::Fine;
    }
    Paging::addPaginationResult(ctx.body, s);
    ctx.body.addBool(QStringLiteral("HasMoreItems"), s.hasMore);
    XmlNode &array = ctx.body.add(QStringLiteral("ItemArray"));
    for (int i = s.first; i < s.first + s.count; ++i) {
        array.add(ItemXml::item(ctx, *matches[i], detail));
    }
    ctx.body.add(QStringLiteral("ItemsPerPage"), QString::number(page.entriesPerPage));
    ctx.body.add(QStringLiteral("PageNumber"), QString::number(page.pageNumber));
    ctx.body.add(QStringLiteral("ReturnedItemCountActual"), QString::number(s.count));
    ctx.body.add(ItemXml::seller(ctx, *seller));
}

} // namespace Calls
