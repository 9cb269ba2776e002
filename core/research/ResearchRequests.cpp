#include "ResearchRequests.h"

#include "settings/IniFile.h"
#include "settings/ProgramHome.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

using Pairs = QList<QPair<QString, QString>>;

QString withQuery(const QString &endpoint, const Pairs &pairs) {
    QUrlQuery query;
    for (const auto &[key, value] : pairs) {
        // QUrlQuery takes "%" as the start of an escape and leaves "+" alone, which servers read
        // as a blank: both become escapes of their own first.
        QString text = value;
        if (!text.isNull()) {
            text.replace(u'%', QStringLiteral("%25")).replace(u'+', QStringLiteral("%2B"));
        }
        query.addQueryItem(key, text);
    }
    QUrl url(endpoint);
    url.setQuery(query);
    return QString::fromLatin1(url.toEncoded());
}

QString setting(const IniFile &ini, const char *key, const QString &fallback) {
    const QString v = ini.value(QStringLiteral("Research"), QLatin1String(key)).trimmed();
    return v.isEmpty() ? fallback : v;
}

// REST-PAYLOAD is a flag without a value.
const QString Flag;

Pairs merchandising(const QString &operation, const QString &appId) {
    return {{"OPERATION-NAME", operation}, {"SERVICE-NAME", "MerchandisingService"}, {"SERVICE-VERSION", "1.1.0"},
            {"CONSUMER-ID", appId},        {"RESPONSE-DATA-FORMAT", "XML"},          {"REST-PAYLOAD", Flag},
            {"maxResults", "20"}};
}

} // namespace

ResearchRequests::Settings ResearchRequests::Settings::read(const ProgramHome &home) {
    IniFile ini(home.configFile());
    ini.load();
    return {setting(ini, "ShoppingEndpoint", QStringLiteral("https://open.api.ebay.com/shopping")),
            setting(ini, "MerchandisingEndpoint", QStringLiteral("https://svcs.ebay.com/MerchandisingService")),
            setting(ini, "PriceResearchEndpoint", QStringLiteral("https://open.api.ebay.com/rest/")),
            setting(ini, "AppID", QStringLiteral("ListkitZ-8812-4e0c-b97a-3c5d20e6a1b9"))};
}

QString ResearchRequests::popularSearches(const QString &siteId, const QString &categoryId,
                                          const QString &keywords) const {
    Pairs q{{"CallName", "FindPopularSearches"},
            {"responseencoding", "XML"},
            {"AppID", m_settings.appId},
            {"version", "713"},
            {"MaxKeywords", "100"},
            {"MaxResultsPerPage", "100"},
            {"IncludeChildCategories", "true"},
            {"SiteID", siteId}};
    if (!categoryId.isEmpty()) {
        q.append({"CategoryID", categoryId});
    }
    if (!keywords.isEmpty()) {
        q.append({"QueryKeywords", keywords});
    }
    return withQuery(m_settings.shoppingEndpoint, q);
}

QString ResearchRequests::topSellingProducts(const QString &siteId) const {
    Pairs q = merchandising(QStringLiteral("getTopSellingProducts"), m_settings.appId);
    q.append({"SiteID", siteId});
    return withQuery(m_settings.merchandisingEndpoint, q);
}

QString ResearchRequests::mostWatchedItems(const QString &siteId, const QString &categoryId) const {
    Pairs q = merchandising(QStringLiteral("getMostWatchedItems"), m_settings.appId);
    q.append({"SiteID", siteId});
    if (!categoryId.isEmpty()) {
        q.append({"categoryId", categoryId});
    }
    return withQuery(m_settings.merchandisingEndpoint, q);
}

QString ResearchRequests::priceResearch(const QString &keywords, const QString &siteId) const {
    return withQuery(m_settings.priceResearchEndpoint, {{"CallName", "GetPriceResearch"},
                                                        {"AppID", m_settings.appId},
                                                        {"Version", "2"},
                                                        {"ResearchPeriod", "30"},
                                                        {"IncludeDailyStatistics", "true"},
                                                        {"QueryKeywords", keywords},
                                                        {"SiteID", siteId}});
}

QString ResearchRequests::popularItems(const QString &keywords, const QString &siteId) const {
    return withQuery(m_settings.shoppingEndpoint, {{"CallName", "FindPopularItems"},
                                                   {"responseencoding", "XML"},
                                                   {"AppID", m_settings.appId},
                                                   {"version", "531"},
                                                   {"MaxEntries", "20"},
                                                   {"QueryKeywords", keywords},
                                                   {"SiteID", siteId}});
}

QString ResearchRequests::itemDetails(const QString &siteId, const QStringList &itemIds) const {
    return withQuery(m_settings.shoppingEndpoint, {{"CallName", "GetMultipleItems"},
                                                   {"responseencoding", "XML"},
                                                   {"AppID", m_settings.appId},
                                                   {"version", "525"},
                                                   {"SiteID", siteId},
                                                   {"ItemID", itemIds.join(u',')},
                                                   {"IncludeSelector", "Details"}});
}

QStringList ResearchRequests::headers() {
    return {QStringLiteral("Connection: Keep-Alive"), QStringLiteral("Cache-Control: no-cache"),
            QStringLiteral("Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                           "application/x-shockwave-flash, application/msword, */*"),
            QStringLiteral("Content-Type: application/x-www-form-urlencoded"),
            QStringLiteral("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)")};
}
