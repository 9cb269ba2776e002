#pragma once

#include "FaultPlan.h"
#include "net/HttpTypes.h"

#include <optional>

class MarketState;

// The APAC shipping-label service, SOAP 1.1 document/literal at /production/v2/orderservice.asmx:
// AddAPACShippingPackage hands out tracking numbers and remembers the package,
// ConfirmAPACShippingPackage confirms one, GetAPACShippingTrackCode finds the package of an order
// line. The SOAPAction, namespace, element order and the product's credentials are checked.
namespace LabelService {

inline const char *Path = "/production/v2/orderservice.asmx";
inline const QString Namespace = QStringLiteral("http://shippingapi.ebay.cn/");
inline const QString DevUserId = QStringLiteral("sorvane");
inline const QString Password = QStringLiteral("QZ52R7KD0V3MBT9WX4HNF6L1SG8YCE2UJA5PDK7RZ0VQ3NXB6MTF1YH9W8302744");

// The operation named by the SOAPAction header; empty when there is none.
QString operationName(const HttpRequest &req);
HttpResponse handle(MarketState &state, const HttpRequest &req, const std::optional<FaultSpec> &fault);

} // namespace LabelService
