#pragma once

#include "FaultPlan.h"
#include "net/HttpTypes.h"

#include <optional>

class MarketState;

// The public research services, GET with query strings and answered from the marketplace's own
// listings and orders: the Shopping API at /shopping (FindPopularSearches, FindPopularItems,
// GetMultipleItems), the Merchandising API at /MerchandisingService (getTopSellingProducts,
// getMostWatchedItems) and price research at /rest/ (GetPriceResearch, 30 days of sales with daily
// statistics). The application id, the fixed parameters and the site are checked.
namespace ResearchService {

inline const QString AppId = QStringLiteral("ListkitZ-8812-4e0c-b97a-3c5d20e6a1b9");

bool handles(const QByteArray &path);
// The call the query names (CallName, or OPERATION-NAME for the Merchandising API).
QString callName(const HttpRequest &req);
HttpResponse handle(MarketState &state, const HttpRequest &req, const QString &baseUrl,
                    const std::optional<FaultSpec> &fault);

} // namespace ResearchService
