#pragma once

#include <QString>
#include <QStringList>

class ProgramHome;

// The marketplace's public research services: where they are, the application id they know the
// program by, and the GET request of each question. Every value goes through QUrlQuery, so
// keywords keep their "&", "+", "%" and Chinese characters as text, never as query syntax.
class ResearchRequests {
public:
    // SorConfig.ini [Research]: ShoppingEndpoint, MerchandisingEndpoint, PriceResearchEndpoint,
    // AppID; a missing or empty key takes the registered value.
    struct Settings {
        QString shoppingEndpoint;
        QString merchandisingEndpoint;
        QString priceResearchEndpoint;
        QString appId;
        static Settings read(const ProgramHome &home);
    };

    explicit ResearchRequests(Settings settings) : m_settings(std::move(settings)) {}

    // Popular and related searches; an empty category or keywords text sends no parameter for it.
    QString popularSearches(const QString &siteId, const QString &categoryId, const QString &keywords) const;
    QString topSellingProducts(const QString &siteId) const;
    QString mostWatchedItems(const QString &siteId, const QString &categoryId) const;
    QString priceResearch(const QString &keywords, const QString &siteId) const;
    QString popularItems(const QString &keywords, const QString &siteId) const;
    QString itemDetails(const QString &siteId, const QStringList &itemIds) const;

    // The header lines every research request carries, in their order.
    static QStringList headers();

private:
    Settings m_settings;
};
