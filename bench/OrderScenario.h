#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

// A simulator scenario of one seller, shop1 (with PayPal API credentials), selling one listing:
// orderCount orders three hours old, all paid and sent to the same address. Orders n for which
// cardPaid(n) holds were paid by card and need no PayPal lookup.
QJsonObject orderScenario(const QString &token, int orderCount, const std::function<bool(int)> &cardPaid = {});
