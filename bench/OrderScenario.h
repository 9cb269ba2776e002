#pragma once

#include "app/AppContext.h"
#include "engine/RunLog.h"

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

#include <functional>
#include <memory>

class SimServer;

// The seller's token in the scenario, and the orders a download asks for per page.
inline const QString BenchToken = QStringLiteral("BENCH-TOKEN");
constexpr int OrdersPerPage = 50;

// A run's lines go to stderr, out of the figures' way.
class QuietLog : public RunLog {
public:
    void append(const QString &line) override { std::fprintf(stderr, "%s\n", qPrintable(line)); }
};

// A simulator scenario of one seller, shop1 (with PayPal API credentials), selling one listing:
// orderCount orders three hours old, all paid and sent to the same address. Orders n for which
// cardPaid(n) holds were paid by card and need no PayPal lookup.
QJsonObject orderScenario(const QString &token, int orderCount, const std::function<bool(int)> &cardPaid = {});

// A program folder with that seller's account (token and PayPal API credentials) loaded, pointed
// at sim if there is one.
struct SellerHome {
    SellerHome(const QString &token, const SimServer *sim);

    QTemporaryDir dir;
    std::unique_ptr<AppContext> ctx;
};
