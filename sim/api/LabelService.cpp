#include "api/LabelService.h"

#include "market/MarketState.h"
#include "xml/XmlNode.h"

namespace {

const QString SoapNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QStringList Operations{QStringLiteral("AddAPACShippingPackage"), QStringLiteral("ConfirmAPACShippingPackage"),
                             QStringLiteral("GetAPACShippingTrackCode")};

// The children each element may have, in the order the service's schema fixes.
const QMap<QString, QStringList> &sequences() {
    static const QStringList base{"Version", "APIDevUserID", "APIPassword", "APISellerUserID", "MessageID"};
    static const QMap<QString, QStringList> s{
        {"AddAPACShippingPackageRequest", base + QStringList{"OrderDetail"}},
        {"ConfirmAPACShippingPackageRequest", base + QStringList{"TrackCode"}},
        {"GetAPACShippingTrackCodeRequest", base + QStringList{"EBayItemID", "EBayTransactionID"}},
        {"OrderDetail", {"PickUpAddress", "ShipFromAddress", "ShipToAddress", "ItemList", "EMSPickUpType"}},
        {"PickUpAddress",
         {"Email", "Company", "Country", "Province", "City", "District", "Street", "Postcode", "Contact", "Mobile",
          "Phone"}},
        {"ShipFromAddress",
         {"Contact", "Company", "Street", "District", "City", "Province", "Postcode", "Country", "Email", "Mobile"}},
        {"ShipToAddress",
         {"Email", "Company", "Contact", "Phone", "Street", "City", "Province", "Postcode", "Country", "CountryCode"}},
        {"ItemList", {"Item"}},
        {"Item", {"CurrencyCode",      "EBayEmail",   "EBayBuyerID",       "EBayItemID", "EBayItemTitle",
                  "EBayMessage",       "EBaySiteID",  "EBayTransactionID", "Note",       "OrderSalesRecordNumber",
                  "PaymentDate",       "PayPalEmail", "PayPalMessage",     "PostedQTY",  "ReceivedAmount",
                  "SalesRecordNumber", "SoldDate",    "SoldPrice",         "SoldQTY",    "SKU"}},
        {"SKU",
         {"SKUID", "Weight", "CustomsTitleCN", "CustomsTitleEN", "DeclaredValue", "OriginCountryName",
          "OriginCountryCode"}},
    };
    return s;
}

// Why the element breaks the schema (order, unknown or foreign elements); empty when it keeps it.
QString schemaProblem(const XmlNode &node) {
    const auto it = sequences().find(node.name);
    if (it == sequences().end()) {
        return {};
    }
    qsizetype at = 0;
    for (const XmlNode &child : node.children) {
        if (child.nsUri != LabelService::Namespace) {
            return QStringLiteral("element %1 is not in namespace %2").arg(child.name, LabelService::Namespace);
        }
        const qsizetype found = it->indexOf(child.name, at);
        if (found < 0) {
            return QStringLiteral("element %1 is not expected in %2 here").arg(child.name, node.name);
        }
        at = child.name == QLatin1String("Item") ? found : found + 1;
        const QString inner = schemaProblem(child);
        if (!inner.isEmpty()) {
            return inner;
        }
    }
    return {};
}

HttpResponse soap(int status, const XmlNode &payload) {
    XmlNode envelope(QStringLiteral("soap:Envelope"));
    envelope.setAttr(QStringLiteral("xmlns:soap"), SoapNs);
    envelope.add(QStringLiteral("soap:Body")).add(payload);
    HttpResponse r = HttpResponse::text(status, "text/xml; charset=utf-8", serializeXml(envelope, false));
    return r;
}

HttpResponse soapFault(const QString &code, const QString &text) {
    XmlNode fault(QStringLiteral("soap:Fault"));
    fault.add(QStringLiteral("faultcode"), QStringLiteral("soap:") + code);
    fault.add(QStringLiteral("faultstring"), text);
    return soap(500, fault);
}

HttpResponse answer(MarketState &state, const QString &operation, const QString &ack, const QString &message,
                    const QString &trackCode = {}) {
    XmlNode result(operation + QStringLiteral("Result"));
    result.add(QStringLiteral("Version"), QStringLiteral("2.0.0"));
    result.add(QStringLiteral("Ack"), ack);
    result.addIf(QStringLiteral("Message"), message);
    result.add(QStringLiteral("Timestamp"), Clock::iso(state.clock.now()));
    result.add(QStringLiteral("InvocationID"), state.newId(QStringLiteral("message")));
    result.addIf(QStringLiteral("TrackCode"), trackCode);
    XmlNode response(operation + QStringLiteral("Response"));
    response.setAttr(QStringLiteral("xmlns"), LabelService::Namespace);
    response.add(std::move(result));
    return soap(200, response);
}

} // namespace

namespace LabelService {

QString operationName(const HttpRequest &req) {
    QString action = QString::fromUtf8(req.header("SOAPAction")).trimmed();
    if (action.startsWith(u'"') && action.endsWith(u'"') && action.size() >= 2) {
        action = action.mid(1, action.size() - 2);
    }
    return action.startsWith(Namespace) ? action.mid(Namespace.size()) : action;
}

HttpResponse handle(MarketState &state, const HttpRequest &req, const std::optional<FaultSpec> &fault) {
    const QString action = QString::fromUtf8(req.header("SOAPAction")).trimmed();
    const QString operation = operationName(req);
    if (req.method != "POST") {
        return HttpResponse::text(405, "text/plain", "POST only\n");
    }
    if (!req.header("Content-Type").startsWith("text/xml")) {
        return HttpResponse::text(415, "text/plain", "SOAP 1.1 wants text/xml\n");
    }
    if (!Operations.contains(operation) || action != u'"' + Namespace + operation + u'"') {
        return soapFault(
            QStringLiteral("Client"),
            QStringLiteral("Server did not recognize the value of HTTP Header SOAPAction: %1.").arg(action));
    }
    const XmlParseResult parsed = parseXml(req.body);
    if (!parsed.ok) {
        return soapFault(QStringLiteral("Client"),
                         QStringLiteral("Server was unable to read request. ") + parsed.error);
    }
    const XmlNode *body = parsed.root.name == QLatin1String("Envelope") && parsed.root.nsUri == SoapNs
                              ? parsed.root.child(QStringLiteral("Body"))
                              : nullptr;
    const XmlNode *wrapper = body && !body->children.empty() ? &body->children.front() : nullptr;
    const XmlNode *request = wrapper ? wrapper->child(operation + QStringLiteral("Request")) : nullptr;
    if (!request || wrapper->name != operation || wrapper->nsUri != Namespace || request->nsUri != Namespace) {
        return soapFault(
            QStringLiteral("Client"),
            QStringLiteral("Server was unable to read request: no %1 in namespace %2.").arg(operation, Namespace));
    }
    if (const QString problem = schemaProblem(*request); !problem.isEmpty()) {
        return soapFault(QStringLiteral("Client"), QStringLiteral("Server was unable to read request: ") + problem);
    }
    std::lock_guard lock(state.mutex);
    if (fault && fault->kind == FaultKind::Failure) {
        return answer(state, operation, QStringLiteral("Failure"),
                      fault->longMessage.isEmpty() ? QStringLiteral("System error, please try again later.")
                                                   : fault->longMessage);
    }
    if (request->value(QStringLiteral("APIDevUserID")) != DevUserId ||
        request->value(QStringLiteral("APIPassword")) != Password) {
        return answer(state, operation, QStringLiteral("Failure"), QStringLiteral("API user or password is invalid."));
    }
    const QString seller = request->trimmed(QStringLiteral("APISellerUserID"));
    if (!state.account(seller)) {
        return answer(state, operation, QStringLiteral("Failure"),
                      QStringLiteral("The eBay user %1 is not authorised for this service.").arg(seller));
    }
    if (operation == QLatin1String("ConfirmAPACShippingPackage")) {
        const QString code = request->trimmed(QStringLiteral("TrackCode"));
        for (LabelPackage &p : state.labelPackages) {
            if (p.trackCode == code && p.seller == seller) {
                if (p.confirmed) {
                    return answer(state, operation, QStringLiteral("Failure"),
                                  QStringLiteral("Package %1 has been confirmed already.").arg(code));
                }
                p.confirmed = true;
                return answer(state, operation, QStringLiteral("Success"), {});
            }
        }
        return answer(state, operation, QStringLiteral("Failure"), QStringLiteral("No package %1.").arg(code));
    }
    if (operation == QLatin1String("GetAPACShippingTrackCode")) {
        const QString item = request->trimmed(QStringLiteral("EBayItemID"));
        const QString transaction = request->trimmed(QStringLiteral("EBayTransactionID"));
        for (const LabelPackage &p : std::as_const(state.labelPackages)) {
            if (p.seller == seller && p.itemId == item && p.transactionId == transaction) {
                return answer(state, operation, QStringLiteral("Success"), {}, p.trackCode);
            }
        }
        return answer(state, operation, QStringLiteral("Failure"),
                      QStringLiteral("No package for item %1 transaction %2.").arg(item, transaction));
    }
    const XmlNode *detail = request->child(QStringLiteral("OrderDetail"));
    const XmlNode *item = detail ? detail->find(QStringLiteral("ItemList/Item")) : nullptr;
    const QString country = detail ? detail->trimmed(QStringLiteral("ShipToAddress/CountryCode")) : QString();
    if (!item || !detail->has(QStringLiteral("ShipFromAddress/Contact"))) {
        return answer(state, operation, QStringLiteral("Failure"), QStringLiteral("OrderDetail is incomplete."));
    }
    if (country != QLatin1String("US") && country != QLatin1String("AU")) {
        return answer(state, operation, QStringLiteral("Failure"),
                      QStringLiteral("ePacket does not serve country code %1.").arg(country));
    }
    LabelPackage p;
    p.seller = seller;
    p.itemId = item->trimmed(QStringLiteral("EBayItemID"));
    p.transactionId = item->trimmed(QStringLiteral("EBayTransactionID"));
    p.countryCode = country;
    p.created = state.clock.now();
    p.trackCode = QStringLiteral("LK%1CN").arg(100000000 + state.labelPackages.size() + 1, 9, 10, QChar(u'0'));
    state.labelPackages << p;
    return answer(state, operation, QStringLiteral("Success"), {}, p.trackCode);
}

} // namespace LabelService
