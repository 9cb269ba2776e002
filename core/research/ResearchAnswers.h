#pragma once

#include <QDomDocument>
#include <QList>
#include <QString>

// What the research services answer, read out of their XML. Every value is the element's text as
// received; whoever shows one in a page escapes it there.
namespace ResearchAnswers {

struct PopularSearches {
    QString alternativeSearches;
    QString relatedSearches;
};

struct TopProduct {
    QString title;
    QString catalogName;
    QString reviewCount;
    QString priceRangeMin;
    QString priceRangeMax;
};

struct WatchedItem {
    QString title;
    QString buyItNowPrice;
    QString currentPrice;
    QString shippingCost;
    QString bidCount;
    QString watchCount;
};

// One day of the price research, or (with an empty date) its whole period.
struct SalesFigures {
    QString date;
    QString totalSales;
    QString totalSoldItems;
    QString averageSoldPrice;
    QString maxSoldPrice;
    QString minSoldPrice;
};

struct PriceResearch {
    SalesFigures total;
    QList<SalesFigures> days; // in the order received
};

struct RankedItem {
    QString itemId;
    QString galleryUrl;
    QString title;
    QString url;
    QString bidCount;
    QString hitCount;
    QString quantity;
    QString quantitySold;
    QString userId;
    QString currentPrice;
};

// Whether the root's acknowledgement element (Ack, or ack for the merchandising service) says Success.
bool succeeded(const QDomDocument &answer, const QString &ackElement = QStringLiteral("Ack"));

// The first PopularSearchResult.
PopularSearches popularSearches(const QDomDocument &answer);
QList<TopProduct> topSellingProducts(const QDomDocument &answer);
QList<WatchedItem> mostWatchedItems(const QDomDocument &answer);
PriceResearch priceResearch(const QDomDocument &answer);
// The ItemID of every Item of ItemArray, in order.
QStringList popularItemIds(const QDomDocument &answer);
QList<RankedItem> itemDetails(const QDomDocument &answer);

// Most sold first, by the number sold; items that sold equally keep their order, and a count that
// is not a number goes last.
void rankBySales(QList<RankedItem> &items);

} // namespace ResearchAnswers
