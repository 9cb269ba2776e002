#pragma once

#include "SimServer.h"

#include "settings/IniFile.h"

#include <QJsonArray>
#include <QJsonObject>

// A marketplace for the research calls, its clock at 2024-03-10 08:00 UTC. On the US site 25 listings
// titled "Silk Scarf & Shawl 丝巾 Floral N" or "... Vintage N" (N 0 to 24): the more watched the lower N, so the 20
// popular ones are N 0 to 19, and their numbers sold, scarfSold(N), run in another order; three much-watched "Silk
// Scarf plain" listings that only lose keywords cut at the "&" find; a lamp whose title carries a script and whose
// gallery address is one. In Germany one scarf sold 3 times two days ago for 20.00.
namespace ResearchScenario {

inline const QString Keywords = QStringLiteral("Silk Scarf & Shawl 丝巾");

inline int scarfSold(int n) {
    return (n * 7) % 25 * 3 + 5;
}

inline QString scarfId(int n) {
    return QStringLiteral("1100000001%1").arg(n, 2, 10, QChar(u'0'));
}

inline QJsonObject scenario() {
    QJsonArray listings;
    const auto listing = [&](const QString &id, const QString &title, int watch, int sold, QJsonObject more = {}) {
        more.insert(QStringLiteral("itemId"), id);
        more.insert(QStringLiteral("title"), title);
        more.insert(QStringLiteral("categoryId"), QStringLiteral("11483"));
        more.insert(QStringLiteral("startPrice"), 9.5);
        more.insert(QStringLiteral("quantity"), 2000);
        more.insert(QStringLiteral("quantitySold"), sold);
        more.insert(QStringLiteral("watchCount"), watch);
        more.insert(QStringLiteral("hitCount"), watch * 10);
        more.insert(QStringLiteral("startTime"), QStringLiteral("-3d"));
        if (!more.contains(QStringLiteral("galleryUrl"))) {
            more.insert(QStringLiteral("galleryUrl"), QStringLiteral("https://i.example.com/%1.jpg").arg(id));
        }
        listings.append(more);
    };
    for (int n = 0; n < 25; ++n) {
        listing(scarfId(n), QStringLiteral("%1 %2 %3").arg(Keywords, n % 2 ? "Vintage" : "Floral").arg(n), 200 - n,
                scarfSold(n));
    }
    for (int n = 0; n < 3; ++n) {
        listing(QStringLiteral("11000000030%1").arg(n), QStringLiteral("Silk Scarf plain %1").arg(n), 900, 999);
    }
    listing(QStringLiteral("110000000400"), QStringLiteral("Lamp <script>document.title='ran'</script> & Shade"), 5, 7,
            {{QStringLiteral("galleryUrl"), QStringLiteral("javascript:document.title='ran'")}});
    listing(QStringLiteral("110000000500"), QStringLiteral("Seidenschal ") + Keywords, 5, 0,
            {{QStringLiteral("site"), 77}, {QStringLiteral("startPrice"), 20.0}});
    QJsonArray orders;
    const auto order = [&](const QString &id, const QString &created, int quantity, double price) {
        orders.append(QJsonObject{{QStringLiteral("itemId"), id},
                                  {QStringLiteral("buyer"), QStringLiteral("buyer_%1").arg(orders.size())},
                                  {QStringLiteral("created"), created},
                                  {QStringLiteral("quantity"), quantity},
                                  {QStringLiteral("price"), price},
                                  {QStringLiteral("paid"), true}});
    };
    order(QStringLiteral("110000000500"), QStringLiteral("-2d"), 1, 20.0);
    order(QStringLiteral("110000000500"), QStringLiteral("-2d"), 2, 20.0);
    order(scarfId(0), QStringLiteral("-1d"), 2, 10.5);
    order(scarfId(1), QStringLiteral("-1d"), 1, 12.0);
    order(scarfId(2), QStringLiteral("-5d"), 1, 8.0);
    order(scarfId(3), QStringLiteral("-40d"), 1, 99.0);
    const QJsonObject account{{QStringLiteral("userId"), QStringLiteral("huaxia")},
                              {QStringLiteral("token"), QStringLiteral("T")},
                              {QStringLiteral("listings"), listings},
                              {QStringLiteral("orders"), orders}};
    return QJsonObject{{QStringLiteral("now"), QStringLiteral("2024-03-10T08:00:00Z")},
                       {QStringLiteral("accounts"), QJsonArray{account}}};
}

// Points the program folder's research endpoints at the simulator.
inline void configure(const QString &configFile, const SimServer &sim) {
    const QString section = QStringLiteral("Research");
    IniFile::write(configFile, section, QStringLiteral("ShoppingEndpoint"), sim.url(QStringLiteral("/shopping")));
    IniFile::write(configFile, section, QStringLiteral("MerchandisingEndpoint"),
                   sim.url(QStringLiteral("/MerchandisingService")));
    IniFile::write(configFile, section, QStringLiteral("PriceResearchEndpoint"), sim.url(QStringLiteral("/rest/")));
}

} // namespace ResearchScenario
