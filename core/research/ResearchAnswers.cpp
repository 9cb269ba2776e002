#include "ResearchAnswers.h"

#include "import/XmlFields.h"

#include <algorithm>

namespace ResearchAnswers {

namespace {

// The element children of a name, in document order.
QList<QDomElement> children(const QDomElement &parent, const QString &name) {
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name)) {
        out << e;
    }
    return out;
}

QString text(const QDomElement &from, const char *path) {
    return XmlFields::text(from, QString::fromLatin1(path));
}

SalesFigures figures(const QDomElement &e) {
    return {text(e, "Date"),         text(e, "TotalSales"),  text(e, "TotalSoldItems"), text(e, "AverageSoldPrice"),
            text(e, "MaxSoldPrice"), text(e, "MinSoldPrice")};
}

} // namespace

bool succeeded(const QDomDocument &answer, const QString &ackElement) {
    return answer.documentElement().firstChildElement(ackElement).text() == QLatin1String("Success");
}

PopularSearches popularSearches(const QDomDocument &answer) {
    const QDomElement first = answer.documentElement().firstChildElement(QStringLiteral("PopularSearchResult"));
    return {text(first, "AlternativeSearches"), text(first, "RelatedSearches")};
}

QList<TopProduct> topSellingProducts(const QDomDocument &answer) {
    QList<TopProduct> out;
    const QDomElement list = answer.documentElement().firstChildElement(QStringLiteral("productRecommendations"));
    for (const QDomElement &p : children(list, QStringLiteral("product"))) {
        out << TopProduct{text(p, "title"), text(p, "catalogName"), text(p, "reviewCount"), text(p, "priceRangeMin"),
                          text(p, "priceRangeMax")};
    }
    return out;
}

QList<WatchedItem> mostWatchedItems(const QDomDocument &answer) {
    QList<WatchedItem> out;
    const QDomElement list = answer.documentElement().firstChildElement(QStringLiteral("itemRecommendations"));
    for (const QDomElement &i : children(list, QStringLiteral("item"))) {
        out << WatchedItem{text(i, "title"),        text(i, "buyItNowPrice"), text(i, "currentPrice"),
                           text(i, "shippingCost"), text(i, "bidCount"),      text(i, "watchCount")};
    }
    return out;
}

PriceResearch priceResearch(const QDomDocument &answer) {
    const QDomElement root = answer.documentElement();
    PriceResearch out;
    out.total = figures(root.firstChildElement(QStringLiteral("Statistics")));
    out.total.date.clear();
    for (const QDomElement &day : children(root, QStringLiteral("DailyStatistics"))) {
        out.days << figures(day);
    }
    return out;
}

QStringList popularItemIds(const QDomDocument &answer) {
    QStringList ids;
    const QDomElement array = answer.documentElement().firstChildElement(QStringLiteral("ItemArray"));
    for (const QDomElement &item : children(array, QStringLiteral("Item"))) {
        ids << text(item, "ItemID");
    }
    return ids;
}

QList<RankedItem> itemDetails(const QDomDocument &answer) {
    QList<RankedItem> out;
    for (const QDomElement &i : children(answer.documentElement(), QStringLiteral("Item"))) {
        out << RankedItem{text(i, "ItemID"),        text(i, "GalleryURL"),
                          text(i, "Title"),         text(i, "ViewItemURLForNaturalSearch"),
                          text(i, "BidCount"),      text(i, "HitCount"),
                          text(i, "Quantity"),      text(i, "QuantitySold"),
                          text(i, "Seller/UserID"), text(i, "CurrentPrice")};
    }
    return out;
}

void rankBySales(QList<RankedItem> &items) {
    const auto sold = [](const RankedItem &item) {
        bool ok = false;
        const qlonglong n = item.quantitySold.trimmed().toLongLong(&ok);
        return ok ? n : -1;
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](const RankedItem &a, const RankedItem &b) { return sold(a) > sold(b); });
}

} // namespace ResearchAnswers
