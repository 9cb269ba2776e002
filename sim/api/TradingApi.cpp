/*
 * Dispatches Trading calls posted as XML to the handlers in the calls table. handle locks the
 * market state, checks the call name and developer headers, takes the UTF-8 request body (or its
 * first multipart part) and parses it. It then verifies the namespace and the root name, builds
 * the real CallContext from the parsed root, and authenticates when the call needs a token. Errors
 * collect in the context, and a handler runs only on a context without errors. Fault plans then
 * replace, add to or damage the answer; the lock is released before serialization, the latency
 * sleep and any damage.
 */
#include "api/TradingApi.h"

#include "api/CallContext.h"
#include "api/Calls.h"
#include "api/ItemXml.h"
#include "market/MarketState.h"

#include <QRegularExpression>

#include <thread>

namespace {

// needsToken is false only for GetSessionID and FetchToken, the two calls that obtain a token.
struct CallInfo {
    void (*handler)(CallContext &);
    bool needsToken;
};

const QHash<QString, CallInfo> &calls() {
    // Several names share one handler; for example, AddItem, AddFixedPriceItem and both Verify
    // forms all run Calls::addItem. Each handler's context is built with the actual call name.
    static const QHash<QString, CallInfo> table = {
        {"AddItem", {Calls::addItem, true}},
        {"AddFixedPriceItem", {Calls::addItem, true}},
        {"VerifyAddItem", {Calls::addItem, true}},
        {"VerifyAddFixedPriceItem", {Calls::addItem, true}},
        {"ReviseItem", {Calls::reviseItem, true}},
        {"ReviseFixedPriceItem", {Calls::reviseItem, true}},
        {"RelistItem", {Calls::relistItem, true}},
        {"RelistFixedPriceItem", {Calls::relistItem, true}},
        {"EndItem", {Calls::endItem, true}},
        {"EndFixedPriceItem", {Calls::endItem, true}},
        {"GetItem", {Calls::getItem, true}},
        {"GetSellerList", {Calls::getSellerList, true}},
        {"GetSellerTransactions", {Calls::getSellerTransactions, true}},
        {"CompleteSale", {Calls::completeSale, true}},
        {"LeaveFeedback", {Calls::leaveFeedback, true}},
        {"GetFeedback", {Calls::getFeedback, true}},
        {"SendInvoice", {Calls::sendInvoice, true}},
        {"GetMemberMessages", {Calls::getMemberMessages, true}},
        {"AddMemberMessageRTQ", {Calls::addMemberMessageRTQ, true}},
        {"AddMemberMessageAAQToPartner", {Calls::addMemberMessageAAQToPartner, true}},
        {"GetUserDisputes", {Calls::getUserDisputes, true}},
        {"AddDispute", {Calls::addDispute, true}},
        {"AddDisputeResponse", {Calls::addDisputeResponse, true}},
        {"GetBestOffers", {Calls::getBestOffers, true}},
        {"RespondToBestOffer", {Calls::respondToBestOffer, true}},
        {"GetCategories", {Calls::getCategories, true}},
        {"GetCategory2CS", {Calls::getCategory2CS, true}},
        {"GetCategorySpecifics", {Calls::getCategorySpecifics, true}},
        {"GetStore", {Calls::getStore, true}},
        {"GeteBayDetails", {Calls::geteBayDetails, true}},
        {"GeteBayOfficialTime", {Calls::geteBayOfficialTime, true}},
        {"GetProductSearchResults", {Calls::getProductSearchResults, true}},
        {"UploadSiteHostedPictures", {Calls::uploadSiteHostedPictures, true}},
        {"GetSessionID", {Calls::getSessionID, false}},
        {"FetchToken", {Calls::fetchToken, false}},
    };
    return table;
}

struct Parts {
    QByteArray xml;
    QByteArray attachment;
    bool ok = false;
};

// multipart/form-data: the first part is the XML request, the next the picture bytes.
Parts splitMultipart(const QByteArray &contentType, const QByteArray &body) {
    Parts parts;
    static const QRegularExpression re(QStringLiteral("boundary=\"?([^\";]+)\"?"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromLatin1(contentType));
    if (!m.hasMatch()) {
        return parts;
    }
    const QByteArray delimiter = "--" + m.captured(1).toLatin1();
    int pos = body.indexOf(delimiter);
    QList<QByteArray> contents;
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--") {
            break;
        }
        const int headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0) {
            break;
        }
        const int next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0) {
            break;
        }
        contents.append(body.mid(headEnd + 4, next - headEnd - 4));
        // Steps past the CRLF, so pos lands on the next delimiter.
        pos = next + 2;
    }
    if (contents.isEmpty()) {
        return parts;
    }
    parts.xml = contents.value(0);
    // value() gives an empty array when there is no second part.
    parts.attachment = contents.value(1);
    parts.ok = true;
    return parts;
}

// A call name that is not a letter followed by at most 60 letters or digits is kept out of the
// root name, and such answers are named GeteBayOfficialTimeResponse.
QString responseRoot(const QString &call) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9]{0,60}$"));
    return name.match(call).hasMatch() ? call + QStringLiteral("Response")
                                       : QStringLiteral("GeteBayOfficialTimeResponse");
}

// A well-formed answer that nests deeper than any real one: the call's own answer with a chain of
// elements before the root's end tag.
QByteArray nest(QByteArray text, const FaultSpec &fault) {
    // With attributes 2 and depth 3, the chain is <Nest a0="0"
    // a1="1"><Nest><Nest></Nest></Nest></Nest>, three levels deep. It is inserted before the last
    // end tag, so it sits inside the root.
    QByteArray chain = "<Nest";
    for (int i = 0; i < fault.attributes; ++i) {
        chain += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + '"';
    }
    chain += '>';
    chain += QByteArray("<Nest>").repeated(fault.depth - 1);
    chain += QByteArray("</Nest>").repeated(fault.depth);
    const qsizetype close = text.lastIndexOf("</");
    return close > 0 ? text.insert(close, chain) : text;
}

QByteArray corrupt(QByteArray text) {
    // A damaged but complete answer: the root is never closed and a bare ampersand sits in a text.
    const int close = text.lastIndexOf("</");
    if (close > 0) {
        text.truncate(close);
    }
    // Inserting right after <Ack> turns the value into S&Success; a second, unterminated Ack
    // element is then appended at the very end.
    const int ack = text.indexOf("<Ack>");
    if (ack > 0) {
        text.insert(ack + 5, "S&");
    }
    return text + "<Ack>Success</Ack";
}

// Fault fields that are set override the fallback's fields, and empty ones keep the fallback's
// text, so a fault that gives only a code keeps the fallback's messages.
ApiError faultError(const FaultSpec &f, const ApiError &fallback) {
    ApiError e = fallback;
    if (!f.errorCode.isEmpty()) {
        e.code = f.errorCode;
    }
    if (!f.shortMessage.isEmpty()) {
        e.shortMessage = f.shortMessage;
    }
    if (!f.longMessage.isEmpty()) {
        e.longMessage = f.longMessage;
    }
    return e;
}

// Dev, app and cert names are checked in that order, and only the first mismatch is reported. Site
// and compatibility level are checked only when all three names match. The level must be an
// integer from 400 to 1500 inclusive, so 399 or an empty header fails.
void checkHeaders(CallContext &ctx, const HttpRequest &req, const DeveloperKeys &dev) {
    const QString dn = QString::fromUtf8(req.header("X-EBAY-API-DEV-NAME"));
    const QString an = QString::fromUtf8(req.header("X-EBAY-API-APP-NAME"));
    const QString cn = QString::fromUtf8(req.header("X-EBAY-API-CERT-NAME"));
    if (dn != dev.devName) {
        ctx.error("124", "Developer name invalid.",
                  QStringLiteral("Developer name invalid. The developer \"%1\" in the header X-EBAY-API-DEV-NAME is "
                                 "not registered.")
                      .arg(dn),
                  {dn});
    } else if (an != dev.appName) {
        ctx.error("127", "Application name invalid.", QStringLiteral("API application \"%1\" invalid.").arg(an), {an});
    } else if (cn != dev.certName) {
        ctx.error("131", "Certificate invalid.",
                  QStringLiteral("The certificate \"%1\" in the header X-EBAY-API-CERT-NAME does not belong to the "
                                 "application.")
                      .arg(cn),
                  {cn});
    }
    if (ctx.failed()) {
        return;
    }
    const QByteArray siteText = req.header("X-EBAY-API-SITEID");
    bool ok = false;
    const int site = siteText.toInt(&ok);
    if (!ok || !SiteData::site(site)) {
        ctx.error("26", "Invalid site ID.",
                  QStringLiteral("The site ID \"%1\" in the header X-EBAY-API-SITEID is invalid.")
                      .arg(QString::fromUtf8(siteText)),
                  {QString::fromUtf8(siteText)});
        return;
    }
    const QByteArray level = req.header("X-EBAY-API-COMPATIBILITY-LEVEL");
    const int compat = level.toInt(&ok);
    if (!ok || compat < 400 || compat > 1500) {
        ctx.error("14", "Unsupported API version.",
                  QStringLiteral("The compatibility level \"%1\" in the header X-EBAY-API-COMPATIBILITY-LEVEL is not "
                                 "supported.")
                      .arg(QString::fromUtf8(level)),
                  {QString::fromUtf8(level)});
    }
}

// The token comes trimmed from RequesterCredentials. A missing, unknown or expired token gives
// 930, 931 or 932 respectively, and ctx.account is set only when none of these applies.
void authenticate(CallContext &ctx, const XmlNode &root) {
    const XmlNode *cred = root.child(QStringLiteral("RequesterCredentials"));
    const QString token = cred ? cred->trimmed(QStringLiteral("eBayAuthToken")) : QString();
    if (token.isEmpty()) {
        ctx.error("930", "Missing authentication token.",
                  "No XML <RequestPassword> or <RequestToken> was found in XML Request.", {});
        return;
    }
    Account *a = ctx.state.accountByToken(token);
    if (!a) {
        ctx.error("931", "Auth token is invalid.", "Validation of the authentication token in API request failed.", {});
        return;
    }
    if (a->tokenExpired) {
        ctx.error("932", "Auth token is hard expired.",
                  "Auth token is hard expired, User needs to generate a new token for this application.", {});
        return;
    }
    ctx.account = a;
}

} // namespace

namespace TradingApi {

QString callName(const HttpRequest &req) {
    // The header value is trimmed, so surrounding spaces do not make a known call unknown.
    return QString::fromUtf8(req.header("X-EBAY-API-CALL-NAME")).trimmed();
}

bool isKnownCall(const QString &name) {
    return calls().contains(name);
}

QStringList knownCalls() {
    // Sorted because QHash keys come out in no fixed order.
    QStringList names = calls().keys();
    names.sort();
    return names;
}

HttpResponse handle(MarketState &state, const HttpRequest &req, const QString &baseUrl,
                    const std::optional<FaultSpec> &fault) {
    // Anything other than POST gets plain text with an Allow header, not an XML envelope.
    if (req.method != "POST") {
        HttpResponse r = HttpResponse::text(405, "text/plain", "The Trading API takes POST requests.\n");
        r.setHeader("Allow", "POST");
        return r;
    }
    const QString call = callName(req);
    XmlNode empty;
    XmlParseResult parsed;
    QByteArray attachment;
    // Held while the answer is built and released before serialization and the latency sleep, so
    // the sleep does not hold up other requests.
    std::unique_lock lock(state.mutex);
    // A copy, because serialization and the sleep run after the lock is released.
    const MarketSettings settings = state.settings;
    // probe collects errors before a request root exists, using an empty root; the real context
    // reads the site header again.
    CallContext probe(state, req, call, req.header("X-EBAY-API-SITEID").toInt(), empty, baseUrl);
    CallContext *ctx = &probe;
    std::optional<CallContext> real;

    const auto info = calls().constFind(call);
    // An unknown or empty call name still gets a full XML answer with error 2, and the header
    // checks are skipped for it.
    if (call.isEmpty() || info == calls().cend()) {
        probe.error("2", "Unsupported API call.",
                    QStringLiteral("The API call \"%1\" is invalid or not supported in this release.").arg(call),
                    {call});
    } else {
        checkHeaders(probe, req, state.dev);
    }
    if (!probe.failed()) {
        QByteArray xml = req.body;
        const QByteArray type = req.header("Content-Type");
        // For multipart requests only the first part is parsed as XML. A Content-Type without a
        // boundary leaves xml empty.
        if (type.toLower().startsWith("multipart/")) {
            const Parts parts = splitMultipart(type, req.body);
            xml = parts.xml;
            attachment = parts.attachment;
        }
        // The tests run in order and report only the first failure: the bytes must be UTF-8, then
        // parse, then have no declared encoding or utf-8/utf8 in any case, then the namespace,
        // then a root named after the call plus Request, e.g. GetItemRequest for GetItem.
        if (!isValidUtf8(xml)) {
            probe.error("5", "XML Parse error.",
                        "XML Error Text: \"Invalid byte sequence: the request is not UTF-8.\".", {});
        } else {
            parsed = parseXml(xml);
            const QString enc = parsed.declaredEncoding.toLower();
            if (!parsed.ok) {
                probe.error("5", "XML Parse error.",
                            QStringLiteral("XML Error Text: \"line %1, column %2: %3\".")
                                .arg(parsed.line)
                                .arg(parsed.column)
                                .arg(parsed.error),
                            {});
            } else if (!enc.isEmpty() && enc != "utf-8" && enc != "utf8") {
                probe.error("5", "XML Parse error.",
                            QStringLiteral("XML Error Text: \"Unsupported encoding %1: requests must be UTF-8.\".")
                                .arg(parsed.declaredEncoding),
                            {});
            } else if (parsed.root.nsUri != kNamespace) {
                probe.error("5", "XML Parse error.",
                            QStringLiteral("XML Error Text: \"The element <%1> is not in the namespace %2.\".")
                                .arg(parsed.root.name, kNamespace),
                            {parsed.root.name});
            } else if (parsed.root.name != call + QStringLiteral("Request")) {
                probe.error("34", "Request does not match the call name.",
                            QStringLiteral("The request element <%1> does not match the call name \"%2\" in the "
                                           "header X-EBAY-API-CALL-NAME.")
                                .arg(parsed.root.name, call),
                            {parsed.root.name});
            }
        }
    }
    if (!probe.failed()) {
        // info points to a real entry here, because an unknown call would already have failed
        // probe.
        real.emplace(state, req, call, req.header("X-EBAY-API-SITEID").toInt(), parsed.root, baseUrl);
        ctx = &*real;
        ctx->attachment = attachment;
        if (info->needsToken) {
            authenticate(*ctx, parsed.root);
        }
    }

    const bool failureFault = fault && fault->kind == FaultKind::Failure;
    // A Failure fault with commit still runs the handler, so its changes to the market stay while
    // the answer is replaced below; without commit the handler never runs.
    if (!ctx->failed() && (!failureFault || fault->commit)) {
        info->handler(*ctx);
    }
    // Applies only when the header and parse checks passed, and it also replaces authentication or
    // handler errors. Clearing the body and resetting partial makes the ack Failure.
    if (failureFault && !probe.failed()) {
        ctx->errors = {faultError(*fault, Errors::systemError())};
        ctx->body.children.clear();
        ctx->partial = false;
    }
    // Warning and PartialFailure faults are added only to contexts without errors; the warning
    // text quotes the request's compatibility level.
    if (fault && fault->kind == FaultKind::Warning && !ctx->failed()) {
        ctx->errors.append(
            faultError(*fault, {"21917062",
                                "Deprecated compatibility level.",
                                QStringLiteral("The compatibility level %1 is deprecated and will "
                                               "stop working; please move to a newer level.")
                                    .arg(QString::fromUtf8(req.header("X-EBAY-API-COMPATIBILITY-LEVEL"))),
                                "Warning",
                                "RequestError",
                                {}}));
    }
    if (fault && fault->kind == FaultKind::PartialFailure && !ctx->failed()) {
        ctx->errors.append(faultError(*fault, {"10007",
                                               "Some records could not be returned.",
                                               "Internal error to the application: part of the request could not be "
                                               "processed.",
                                               "Error",
                                               "SystemError",
                                               {}}));
        // partial makes the error count as PartialFailure rather than Failure in the ack below.
        ctx->partial = true;
    }

    QString ack = QStringLiteral("Success");
    if (ctx->failed()) {
        // Errors give Failure or PartialFailure, and warnings alone give Warning.
        ack = ctx->partial ? QStringLiteral("PartialFailure") : QStringLiteral("Failure");
    } else if (ctx->hasWarnings()) {
        ack = QStringLiteral("Warning");
    }
    XmlNode root(responseRoot(call));
    root.setAttr(QStringLiteral("xmlns"), kNamespace);
    root.add(QStringLiteral("Timestamp"), Clock::iso(state.clock.now()));
    root.add(QStringLiteral("Ack"), ack);
    for (const ApiError &e : ctx->errors) {
        root.add(Errors::errorsNode(e));
    }
    root.add(QStringLiteral("Version"), settings.version);
    root.add(QStringLiteral("Build"), settings.build);
    // A Failure answer carries only the fixed elements and errors. Other answers move the
    // handler's body after Build and then apply the request's OutputSelector values.
    if (ack != QLatin1String("Failure")) {
        for (XmlNode &c : ctx->body.children) {
            root.children.push_back(std::move(c));
        }
        ItemXml::applyOutputSelector(root, ctx->request.values(QStringLiteral("OutputSelector")));
    }
    lock.unlock();

    QByteArray text = serializeXml(root, settings.pretty);
    // The simulated latency is added after serialization, outside the lock.
    if (settings.latencyMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(settings.latencyMs));
    }
    // Malformed damages the text and Deep nests it. Both run on the serialized text, and the
    // headers still claim XML.
    if (fault && fault->kind == FaultKind::Malformed) {
        text = corrupt(text);
    }
    if (fault && fault->kind == FaultKind::Deep) {
        text = nest(text, *fault);
    }
    HttpResponse resp;
    resp.setHeader("Content-Type", "text/xml;charset=utf-8");
    resp.setHeader("X-EBAY-API-BUILD-TAG", settings.build.toLatin1());
    resp.setHeader("X-EBAY-API-SERVER-NAME", "___cDRidW9rM25vZnBtdWl0cQ==");
    resp.body = text;
    return resp;
}

} // namespace TradingApi
