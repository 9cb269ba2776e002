/*
 * Derives a listing's remaining stock, effective end time and status, and gives the marketplace
 * state its identifiers and lookups. Identifiers come from one counter per kind, which starts at a
 * fixed base the first time that kind is asked for and skips any value already held by a stored
 * record. Each lookup scans its container and returns a pointer into it, or nullptr on no match.
 * None of these methods lock `mutex`, so callers hold it themselves, and a returned pointer should
 * not be kept across inserts into, removals from, or clear() of its container.
 */
#include "market/MarketState.h"

#include "market/Rng.h"

// With variations, stock is summed over them and the listing-level quantity is ignored. Without
// variations it is quantity minus quantitySold.
int Listing::available() const {
    if (!variations.isEmpty()) {
        int n = 0;
        for (const Variation &v : variations) {
            // Each variation is clamped at zero on its own, so an oversold one cannot cancel stock
            // elsewhere: (5 listed, 2 sold) and (3 listed, 4 sold) give 3 + 0 = 3.
            n += std::max(0, v.quantity - v.quantitySold);
        }
        return n;
    }
    return std::max(0, quantity - quantitySold);
}

QDateTime Listing::currentEnd(const QDateTime &now) const {
    // Non-GTC listings, listings ended early, listings with no valid end and sold-out listings
    // keep their stored endTime unchanged.
    if (duration != QLatin1String("GTC") || endedEarly || !endTime.isValid() || available() == 0) {
        return endTime;
    }
    QDateTime end = endTime;
    // Steps forward in 30-day periods until the end lies after now. An endTime 45 days ago becomes
    // 15 days ago, then 15 days ahead. An endTime already in the future is returned as it is.
    while (end <= now) {
        end = end.addDays(30);
    }
    return end;
}

QString Listing::status(const QDateTime &now) const {
    const QDateTime end = currentEnd(now);
    // Every way of being over leads here. The renewed end from currentEnd is used, so a stocked
    // GTC listing never ends by time alone. Selling out ends any listing.
    if (endedEarly || !end.isValid() || end <= now || available() == 0) {
        // Completed versus Ended depends only on the listing-level quantitySold being above zero.
        return quantitySold > 0 ? QStringLiteral("Completed") : QStringLiteral("Ended");
    }
    return QStringLiteral("Active");
}

QString MarketState::newId(const QString &kind) {
    static const QMap<QString, qint64> bases = {
        {"item", 110150000001LL}, {"transaction", 2876410001LL}, {"message", 5120340001LL}, {"dispute", 120450001LL},
        {"offer", 3310270001LL},  {"feedback", 1450980001LL},    {"picture", 880000001LL},  {"paypal", 1LL},
        {"dmessage", 40001LL},
    };
    // operator[] inserts a zero entry for a new kind, and zero marks the counter as not yet
    // started. A kind missing from bases starts at 1.
    qint64 &seq = sequences[kind];
    if (seq == 0) {
        seq = bases.value(kind, 1);
    }
    // A seed may have taken an id of the sequence already: skip it.
    for (;;) {
        // The post-increment leaves the counter past the id just tried, so a skipped id is never
        // offered again.
        const QString id = formatId(kind, seq++);
        if (!idTaken(kind, id)) {
            return id;
        }
    }
}

QString MarketState::formatId(const QString &kind, qint64 n) {
    if (kind == QLatin1String("paypal")) {
        // PayPal transaction ids: 17 characters, digits and capitals.
        static const char alphabet[] = "0123456789ABCDEFGHJKLMNPRSTUVWXY";
        // The generator is seeded from the sequence number, so each number maps to its own string
        // rather than to digits.
        Rng rng(quint64(n) * 7919);
        QString id;
        for (int i = 0; i < 17; ++i) {
            // The alphabet holds exactly 32 characters, so modulo 32 can pick any of them.
            id += QLatin1Char(alphabet[rng.next() % 32]);
        }
        return id;
    }
    return QString::number(n);
}

// Only the kinds listed below are checked against stored records. Any other kind, "dmessage" among
// them, is never reported as taken.
bool MarketState::idTaken(const QString &kind, const QString &id) const {
    if (kind == QLatin1String("item")) {
        return listings.contains(id);
    }
    if (kind == QLatin1String("transaction")) {
        return std::any_of(orders.begin(), orders.end(), [&](const Order &o) { return o.transactionId == id; });
    }
    if (kind == QLatin1String("paypal")) {
        return std::any_of(orders.begin(), orders.end(), [&](const Order &o) { return o.externalTransactionId == id; });
    }
    if (kind == QLatin1String("message")) {
        return std::any_of(messages.begin(), messages.end(), [&](const MemberMessage &m) { return m.messageId == id; });
    }
    if (kind == QLatin1String("dispute")) {
        return std::any_of(disputes.begin(), disputes.end(), [&](const Dispute &d) { return d.disputeId == id; });
    }
    if (kind == QLatin1String("offer")) {
        return std::any_of(offers.begin(), offers.end(), [&](const BestOffer &o) { return o.offerId == id; });
    }
    if (kind == QLatin1String("feedback")) {
        return std::any_of(feedback.begin(), feedback.end(), [&](const Feedback &f) { return f.feedbackId == id; });
    }
    if (kind == QLatin1String("picture")) {
        return pictures.contains(id);
    }
    return false;
}

void MarketState::clear() {
    accounts.clear();
    listings.clear();
    orders.clear();
    messages.clear();
    sent.clear();
    disputes.clear();
    offers.clear();
    feedback.clear();
    pictures.clear();
    labelPackages.clear();
    hostedImages.clear();
    sessions.clear();
    // Resetting the counters makes later ids start again from their bases.
    sequences.clear();
}

Account *MarketState::accountByToken(const QString &token) {
    // Keeps an empty token from matching an account whose token or olderTokens entry is empty.
    if (token.isEmpty()) {
        return nullptr;
    }
    for (Account &a : accounts) {
        // A token matches an account through its current token or any of its older ones. The first
        // account in list order wins.
        if (a.token == token || a.olderTokens.contains(token)) {
            return &a;
        }
    }
    return nullptr;
}

Account *MarketState::account(const QString &userId) {
    for (Account &a : accounts) {
        // User ids match regardless of case, so "Seller1" finds "seller1".
        if (a.userId.compare(userId, Qt::CaseInsensitive) == 0) {
            return &a;
        }
    }
    return nullptr;
}

Listing *MarketState::listing(const QString &itemId) {
    auto it = listings.find(itemId);
    // Points at the value stored in the map, so changes through it change the listing in place.
    return it == listings.end() ? nullptr : &it.value();
}

Order *MarketState::order(const QString &seller, const QString &itemId, const QString &transactionId) {
    for (Order &o : orders) {
        // All three keys must match exactly and case-sensitively. The first matching order in list
        // order is returned.
        if (o.seller == seller && o.itemId == itemId && o.transactionId == transactionId) {
            return &o;
        }
    }
    return nullptr;
}

Order *MarketState::orderByExternalId(const QString &externalTransactionId) {
    for (Order &o : orders) {
        // An empty id never matches, even though unpaid orders carry an empty
        // externalTransactionId.
        if (!externalTransactionId.isEmpty() && o.externalTransactionId == externalTransactionId) {
            return &o;
        }
    }
    return nullptr;
}

MemberMessage *MarketState::message(const QString &seller, const QString &messageId) {
    for (MemberMessage &m : messages) {
        if (m.seller == seller && m.messageId == messageId) {
            return &m;
        }
    }
    return nullptr;
}

Dispute *MarketState::dispute(const QString &seller, const QString &disputeId) {
    for (Dispute &d : disputes) {
        if (d.seller == seller && d.disputeId == disputeId) {
            return &d;
        }
    }
    return nullptr;
}

BestOffer *MarketState::offer(const QString &seller, const QString &offerId) {
    for (BestOffer &o : offers) {
        if (o.seller == seller && o.offerId == offerId) {
            return &o;
        }
    }
    return nullptr;
}

int MarketState::nextSalesRecord(const QString &seller) const {
    // Numbers start at 101 for a seller with no orders, or whose orders all have lower numbers.
    // Otherwise the result is one above that seller's highest number: numbers 105 and 103 give
    // 106.
    int n = 100;
    for (const Order &o : orders) {
        if (o.seller == seller) {
            n = std::max(n, o.salesRecordNumber);
        }
    }
    return n + 1;
}
