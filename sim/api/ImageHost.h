#pragma once

#include "FaultPlan.h"
#include "net/HttpTypes.h"

#include <optional>

class MarketState;

// The product maker's picture-hosting service at /eBayImageAPI/imgapi.php: a POST whose OLE-IMG-TYPE
// header says UPLOAD (the raw JPEG as body) or DEL (the picture's address as body), answered with an
// XML root holding STAT and, for an upload, URL. Stored pictures are served back at that URL.
namespace ImageHost {

inline const char *Path = "/eBayImageAPI/imgapi.php";
inline const QString Key = QStringLiteral("5e0d2a97c41b6f38e09a7d15b2c4f860");
inline constexpr qsizetype MaxBytes = 512000;

// "ImageUpload" or "ImageDelete" by OLE-IMG-TYPE; the type as sent when it is neither.
QString operationName(const HttpRequest &req);
bool servesPicture(const QByteArray &path);

HttpResponse handle(MarketState &state, const HttpRequest &req, const QString &baseUrl,
                    const std::optional<FaultSpec> &fault);
HttpResponse picture(MarketState &state, const HttpRequest &req);

} // namespace ImageHost
