/*
 * Builds simulator scenarios of one seller's paid orders, and a temporary program folder holding
 * that seller's account, for the order benchmarks.
 */
#include "OrderScenario.h"

#include "SimServer.h"

#include <QDir>
#include <QJsonArray>
#include <QSqlQuery>

QJsonObject orderScenario(const QString &token, int orderCount, const std::function<bool(int)> &cardPaid) {
    QJsonArray orders;
    for (int n = 0; n < orderCount; ++n) {
        // Transaction ids run from 100000, so each order's id is distinct. Buyers repeat every 977
        // orders, so orders 0 and 977 share buyer0.
        QJsonObject o{{"transactionId", QString::number(100000 + n)},
                      {"listing", 0},
                      {"buyer", QStringLiteral("buyer%1").arg(n % 977)},
                      {"created", "-3h"},
                      {"paid", true},
                      {"address", QJsonObject{{"name", "Anna Lee"},
                                              {"street1", "12 Rue de la Paix"},
                                              {"city", "Paris"},
                                              {"country", "FR"},
                                              {"postalCode", "75002"}}}};
        // An empty cardPaid is never called, and every order then goes without a payment method.
        if (cardPaid && cardPaid(n)) {
            o.insert(QStringLiteral("paymentMethod"), QStringLiteral("CreditCard"));
        }
        orders << o;
    }
    const QJsonObject account{{"userId", "shop1"},
                              {"token", token},
                              {"paypal", QJsonObject{{"email", "pay@shop1.example"},
                                                     {"apiUser", "api.shop1"},
                                                     {"apiPassword", "pw"},
                                                     {"apiSignature", "sig"}}},
                              {"listings", QJsonArray{QJsonObject{{"itemId", "110000000001"},
                                                                  {"title", "Headset"},
                                                                  {"categoryId", "11483"},
                                                                  {"startPrice", 12.5},
                                                                  {"quantity", 1000000},
                                                                  {"startTime", "-3d"}}}},
                              {"orders", orders}};
    // The seller is the scenario's only account.
    return QJsonObject{{"accounts", QJsonArray{account}}};
}

SellerHome::SellerHome(const QString &token, const SimServer *sim) {
    if (sim) {
        // The config is written before the AppContext is made on the folder; with no sim, nothing
        // is written.
        SimServer::configure(QDir(dir.path()).filePath(QStringLiteral("SorConfig.ini")), *sim);
    }
    ctx = std::make_unique<AppContext>(ProgramHome(dir.path()));
    StartDatabase(*ctx, nullptr);
    QSqlQuery q(ctx->dm().database());
    // The account row carries the same token and PayPal API user, password and signature as the
    // scenario's seller.
    q.prepare(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalAPIUserName,"
                             "PayPalAPIPassword,PayPalAPISignature) values('shop1',:token,'api.shop1','pw','sig')"));
    q.bindValue(QStringLiteral(":token"), token);
    q.exec();
    // Loaded only after the row exists; the session is then set to site 0, US.
    LoadAccount(*ctx, QStringLiteral("shop1"));
    ctx->Session.site_id = QStringLiteral("0");
    ctx->Session.site = QStringLiteral("US");
}
