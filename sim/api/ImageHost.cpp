#include "api/ImageHost.h"

#include "market/MarketState.h"
#include "xml/XmlNode.h"

#include <QUrl>

namespace {

const QByteArray PicturePath = "/imghost/";

HttpResponse answer(const QString &stat, const QString &message, const QString &url = {},
                    const std::optional<FaultSpec> &fault = std::nullopt) {
    XmlNode root(QStringLiteral("IMGAPI"));
    root.add(QStringLiteral("STAT"), stat);
    root.addIf(QStringLiteral("URL"), url);
    root.addIf(QStringLiteral("MSG"), message);
    QByteArray body = serializeXml(root, false);
    if (fault && fault->kind == FaultKind::Malformed) {
        // Cut inside the first element: the answer ends before its root does.
        body.truncate(body.indexOf("<STAT>") + 8);
    }
    return HttpResponse::text(200, "text/xml; charset=utf-8", body);
}

QString faultText(const FaultSpec &fault, const char *fallback) {
    return fault.longMessage.isEmpty() ? QString::fromUtf8(fallback) : fault.longMessage;
}

bool isJpeg(const QByteArray &bytes) {
    return bytes.startsWith("\xFF\xD8\xFF");
}

} // namespace

namespace ImageHost {

QString operationName(const HttpRequest &req) {
    const QByteArray type = req.header("OLE-IMG-TYPE");
    if (type == "UPLOAD") {
        return QStringLiteral("ImageUpload");
    }
    if (type == "DEL") {
        return QStringLiteral("ImageDelete");
    }
    return QString::fromUtf8(type);
}

bool servesPicture(const QByteArray &path) {
    return path.startsWith(PicturePath);
}

HttpResponse handle(MarketState &state, const HttpRequest &req, const QString &baseUrl,
                    const std::optional<FaultSpec> &fault) {
    if (req.method != "POST") {
        return HttpResponse::text(405, "text/plain", "POST only\n");
    }
    if (!req.header("Content-Type").startsWith("text/xml")) {
        return HttpResponse::text(415, "text/plain", "text/xml expected\n");
    }
    if (QString::fromUtf8(req.header("OLE-IMG-KEY")) != Key) {
        return answer(QStringLiteral("KeyError"), QStringLiteral("The key is not valid."));
    }
    const QString operation = operationName(req);
    if (operation != QLatin1String("ImageUpload") && operation != QLatin1String("ImageDelete")) {
        return answer(QStringLiteral("Failure"), QStringLiteral("Unknown OLE-IMG-TYPE."));
    }
    std::lock_guard lock(state.mutex);
    const bool commit = !fault || fault->kind != FaultKind::Failure || fault->commit;
    if (!commit) {
        return answer(QStringLiteral("Failure"), faultText(*fault, "System error, please try again later."));
    }
    const QString stat =
        fault && fault->kind == FaultKind::Warning ? QStringLiteral("Warning") : QStringLiteral("Success");
    const QString warning =
        stat == QLatin1String("Warning") ? faultText(*fault, "The picture space is almost full.") : QString();

    if (operation == QLatin1String("ImageDelete")) {
        const QString address = QString::fromUtf8(req.body).trimmed();
        if (address.isEmpty()) {
            return answer(QStringLiteral("Failure"), QStringLiteral("No picture address."));
        }
        // Any host name of this service will do: the path names the picture.
        const QByteArray path = QUrl(address).path(QUrl::FullyEncoded).toUtf8();
        if (!state.hostedImages.remove(QString::fromUtf8(path))) {
            return answer(QStringLiteral("Warning"), QStringLiteral("There is no picture at this address."));
        }
        return answer(stat, warning, {}, fault);
    }

    const QString prefix = QString::fromUtf8(req.header("OLE-IMG-PREFIX"));
    if (prefix.trimmed().isEmpty()) {
        return answer(QStringLiteral("Failure"), QStringLiteral("OLE-IMG-PREFIX names no seller."));
    }
    if (req.header("OLE-IMG-SUFFIX").toLower() != "jpg") {
        return answer(QStringLiteral("Failure"), QStringLiteral("Only jpg pictures are taken."));
    }
    if (req.body.size() > MaxBytes) {
        return answer(QStringLiteral("Failure"), QStringLiteral("The picture is larger than 500k."));
    }
    if (!isJpeg(req.body)) {
        return answer(QStringLiteral("Failure"), QStringLiteral("The body is not a JPEG picture."));
    }
    Picture p;
    p.id = QString::number(++state.sequences[QStringLiteral("hostedImage")] + 700000);
    p.seller = prefix;
    p.bytes = req.body;
    p.format = QStringLiteral("JPG");
    p.contentType = QStringLiteral("image/jpeg");
    p.created = state.clock.now();
    const QString path =
        QString::fromLatin1(PicturePath + QUrl::toPercentEncoding(prefix) + '/' + p.id.toLatin1() + ".jpg");
    state.hostedImages.insert(path, p);
    return answer(stat, warning, baseUrl + path, fault);
}

HttpResponse picture(MarketState &state, const HttpRequest &req) {
    if (req.method != "GET" && req.method != "HEAD") {
        return HttpResponse::text(405, "text/plain", "GET only\n");
    }
    std::lock_guard lock(state.mutex);
    const auto it = state.hostedImages.constFind(QString::fromUtf8(req.path));
    if (it == state.hostedImages.cend()) {
        return HttpResponse::text(404, "text/plain", "no such picture\n");
    }
    HttpResponse r = HttpResponse::text(200, it->contentType.toLatin1(), it->bytes);
    r.setHeader("Cache-Control", "max-age=86400");
    return r;
}

} // namespace ImageHost
