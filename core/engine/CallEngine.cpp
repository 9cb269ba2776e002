#include "CallEngine.h"

#include "app/AppContext.h"
#include "request/RequestBuilder.h"
#include "db/SqlDialect.h"
#include "engine/CallFiles.h"
#include "engine/CallNames.h"
#include "engine/ResponseHandler.h"
#include "engine/RunLog.h"
#include "queue/ListingClaim.h"
#include "queue/SendClaim.h"
#include "request/ItemRequestBuilder.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QXmlStreamReader>

namespace {

const QString Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");

QString childText(const QDomElement &parent, const char *name) {
    return parent.firstChildElement(QLatin1String(name)).text();
}

bool acknowledged(const QDomElement &root) {
    const QString ack = childText(root, "Ack");
    return ack == QLatin1String("Success") || ack == QLatin1String("Warning");
}

// The amount of each fee is an element "Fee" inside the fee entry "Fee"; the import reads it as
// "PayFee". Renaming on the document keeps pretty-printed answers intact.
void renameFeeAmounts(QDomDocument &doc) {
    const QDomNodeList fees = doc.elementsByTagName(QStringLiteral("Fee"));
    QList<QDomElement> amounts;
    for (int i = 0; i < fees.size(); ++i) {
        const QDomElement e = fees.at(i).toElement();
        if (e.hasAttribute(QStringLiteral("currencyID")) && e.parentNode().nodeName() == QLatin1String("Fee")) {
            amounts << e;
        }
    }
    for (QDomElement &e : amounts) {
        e.setTagName(QStringLiteral("PayFee"));
    }
}

// The marketplace's refusal of a listing whose UUID it has seen: the listing exists, and the answer
// names it (the second error parameter, or "item ID=N" in the message).
QString duplicateUuidItemId(const QDomElement &root) {
    for (QDomElement e = root.firstChildElement(QStringLiteral("Errors")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Errors"))) {
        if (childText(e, "ErrorCode").trimmed() != QLatin1String("488")) {
            continue;
        }
        for (QDomElement p = e.firstChildElement(QStringLiteral("ErrorParameters")); !p.isNull();
             p = p.nextSiblingElement(QStringLiteral("ErrorParameters"))) {
            const QString value = childText(p, "Value").trimmed();
            if (p.attribute(QStringLiteral("ParamID")) == QLatin1String("1") && !value.isEmpty() &&
                value.toLongLong() > 0) {
                return value;
            }
        }
        static const QRegularExpression itemId(QStringLiteral("item ID\\s*=\\s*(\\d+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = itemId.match(childText(e, "LongMessage"));
        if (m.hasMatch()) {
            return m.captured(1);
        }
    }
    return {};
}

// The item's UUID goes last in Item: the marketplace reads the element wherever it stands.
QString withUuid(const QString &request, const QString &uuid) {
    const qsizetype end = request.lastIndexOf(QLatin1String("</Item>"));
    if (end < 0) {
        return request;
    }
    QString text = request;
    text.insert(end, QStringLiteral("<UUID>") + uuid + QStringLiteral("</UUID>"));
    return text;
}

} // namespace

CallEngine::CallEngine(AppContext &ctx, RunLog &log, Prompter &prompter, ResponseHandler &handler,
                       const TradingEnvironment &environment)
    : m_ctx(ctx), m_log(log), m_handler(handler), m_transport(environment, readNetworkOptions(ctx.dm().home())),
      m_pictures(ctx, m_transport, log), m_texts(ctx, prompter) {
    m_claimStaleSeconds = SendClaim::staleAfterSeconds(ctx.dm().home());
    // A listing request is built from hosted pictures only.
    m_texts.setItemRequestBuilder([this](const QString &callName, qint64 localNo) {
        m_pictures.UploadItemPictures(localNo);
        ItemRequestBuilder builder(m_ctx.dm().database(), ListingRequestOptions::forContext(m_ctx));
        const QString request = builder.BuildItemRequest(callName, localNo);
        if (!builder.lastError().isEmpty()) {
            m_log.append(QStringLiteral("%1：%2").arg(callName, builder.lastError()));
        }
        if (request.isEmpty() || !CallNames::createsListing(callName)) {
            return request;
        }
        QString error;
        const QString uuid = ListingClaim::ensureUuid(m_ctx.dm().database(), localNo, &error);
        if (uuid.isEmpty()) {
            // Without its UUID a retry could list the item twice: it is not sent.
            m_log.append(
                QStringLiteral("%1：商品 %2 的 UUID 没有保存，没有发送：%3").arg(callName).arg(localNo).arg(error));
            return QString();
        }
        return withUuid(request, uuid);
    });
}

QString CallEngine::ErrorText(const QDomElement &root) {
    QString text = QStringLiteral("Failure:");
    for (QDomElement e = root.firstChildElement(QStringLiteral("Errors")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Errors"))) {
        if (childText(e, "SeverityCode") == QLatin1String("Error")) {
            text += u',' + childText(e, "LongMessage");
        }
    }
    return text;
}

QByteArray CallEngine::withCredentials(const QString &requestText, const QString &token, QString *rootName) {
    QXmlStreamReader reader(requestText);
    qint64 rootEnd = -1;
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (depth++ == 0) {
                *rootName = reader.name().toString();
            }
        } else if (reader.isEndElement() && --depth == 0) {
            rootEnd = reader.characterOffset();
        }
    }
    if (reader.hasError() || rootEnd < 0) {
        return {};
    }
    QString text = requestText;
    const qsizetype endTag = text.lastIndexOf(QLatin1String("</"), rootEnd - 1);
    text.insert(endTag, QStringLiteral("<RequesterCredentials><eBayAuthToken>") + EscapeXmlText(token) +
                            QStringLiteral("</eBayAuthToken></RequesterCredentials>"));
    // The request goes out as UTF-8 and says so.
    if (text.startsWith(QLatin1String("<?xml"))) {
        text.remove(0, text.indexOf(QLatin1String("?>")) + 2);
    }
    return (Declaration + text).toUtf8();
}

QString CallEngine::BuildRequest(const QString &key) {
    return m_texts.BuildRequest(key);
}

int CallEngine::ExecuteCall(const QString &key) {
    const QString call = m_ctx.CurrentCallName;
    if (!RequestTexts::keyIsValid(call, key)) {
        m_log.append(QStringLiteral("%1：记录号“%2”无效，没有发送。").arg(call, key));
        return NothingToSend;
    }
    if (!CallNames::isPagedDownload(call)) {
        bool more = false;
        return executeOnce(key, &more);
    }
    // A download is the pages one after the other; it is only as good as its worst page.
    int worst = Done;
    bool more = true;
    while (more) {
        const int result = executeOnce(QStringLiteral("-1"), &more);
        worst = std::min(worst, result);
        if (result != Done) {
            break;
        }
        if (more && m_cancel && m_cancel->load()) {
            m_log.append(QStringLiteral("%1：已取消，后面的页没有下载。").arg(call));
            break;
        }
    }
    m_prefetch.drop();
    m_handler.FinishPages();
    return worst;
}

int CallEngine::executeOnce(const QString &key, bool *morePages) {
    *morePages = false;
    m_lastError.clear();
    return withClaim(key, [&] {
        const QString requestText = m_texts.BuildRequest(key);
        if (requestText.isEmpty() && !m_texts.lastError().isEmpty()) {
            // Not "nothing to send": the record may well be waiting. It counts as a failure.
            m_lastError = m_texts.lastError();
            m_log.append(QStringLiteral("%1：%2，没有发送。").arg(m_ctx.CurrentCallName, m_lastError));
            return int(Refused);
        }
        LoadAccount(m_ctx, m_ctx.CurrentAccount.account_name);
        return sendRequest(requestText, key, morePages);
    });
}

int CallEngine::ExecuteRequest(const QString &requestText, const QString &key) {
    m_lastError.clear();
    m_morePages = false;
    return withClaim(key, [&] {
        LoadAccount(m_ctx, m_ctx.CurrentAccount.account_name);
        return sendRequest(requestText, key, &m_morePages);
    });
}

int CallEngine::withClaim(const QString &key, const std::function<int()> &send) {
    const QString call = m_ctx.CurrentCallName;
    const SendQueue *queue = SendQueues::forCall(call);
    m_requestLeft = false;
    if (CallNames::createsListing(call)) {
        return withListingClaim(key, send);
    }
    if (!queue) {
        return send();
    }
    SendClaim claim(m_ctx.dm().database(), *queue, key.trimmed().toLongLong(), m_claimStaleSeconds);
    const SendClaim::Take take = claim.take();
    if (take != SendClaim::Take::Won) {
        m_log.append(claim.notWonText(call));
        return take == SendClaim::Take::Failed ? Refused : NothingToSend;
    }
    const int result = send();
    switch (result) {
    case Done:
    case ImportFailed:
        claim.sent();
        break;
    case TransportFailed:
        if (m_requestLeft) {
            claim.uncertain();
            m_log.append(QStringLiteral("%1：记录 %2 的请求已经发出，但没有收到可用的回答：它标为“发送结果不确定”，"
                                        "不会自动重发。请在 eBay 上核对后，标为已发送或放回发送队列。")
                             .arg(call, key.trimmed()));
            break;
        }
        claim.refused();
        break;
    default:
        // Refused by the marketplace, nothing to send, or cancelled before it went out.
        claim.refused();
        break;
    }
    if (!claim.error().isEmpty()) {
        m_log.append(QStringLiteral("%1：记录 %2 的发送状态没有保存：%3").arg(call, key.trimmed(), claim.error()));
    }
    return result;
}

int CallEngine::withListingClaim(const QString &key, const std::function<int()> &send) {
    const QString call = m_ctx.CurrentCallName;
    bool ok = false;
    const qint64 localNo = key.trimmed().toLongLong(&ok);
    if (!ok) {
        return send();
    }
    ListingClaim claim(m_ctx.dm().database(), localNo, m_claimStaleSeconds);
    const ListingClaim::Take take = claim.take();
    if (take != ListingClaim::Take::Won) {
        m_log.append(claim.notWonText(call));
        return take == ListingClaim::Take::Failed ? Refused : NothingToSend;
    }
    const int result = send();
    if (result == TransportFailed && m_requestLeft) {
        m_log.append(QStringLiteral("%1：商品 %2 的请求已经发出，但没有收到可用的回答。下次刊登时带同一个 UUID："
                                    "已经刊登的不会再刊登一次，只记下它的物品号。")
                         .arg(call, key.trimmed()));
    }
    if (!claim.release() && !claim.error().isEmpty()) {
        m_log.append(QStringLiteral("%1：商品 %2 的刊登标记没有清除：%3").arg(call, key.trimmed(), claim.error()));
    }
    return result;
}

int CallEngine::sendRequest(const QString &requestText, const QString &key, bool *morePages) {
    *morePages = false;
    const QString call = m_ctx.CurrentCallName;
    if (requestText.trimmed().isEmpty()) {
        return NothingToSend;
    }
    QString root;
    const QByteArray request = withCredentials(requestText, m_ctx.CurrentAccount.token, &root);
    if (request.isEmpty()) {
        m_log.append(QStringLiteral("%1：请求不是有效的XML，没有发送。").arg(call));
        return NothingToSend;
    }
    const CallFiles files(m_ctx.dm().home());
    files.save(call + m_policy.requestFileSuffix, request);

    std::optional<HttpClient::Response> early = m_prefetch.take(call, m_ctx.CallSiteId, request);
    const HttpClient::Response response =
        early ? std::move(*early) : m_transport.PostTradingRequest(call, m_ctx.CallSiteId, request);
    m_requestLeft = response.requestLeft;
    if (!response.ok) {
        noteFailure(call, response);
        return response.failure == HttpClient::Failure::Cancelled ? Cancelled : TransportFailed;
    }
    // The next page goes out as soon as this answer is in, before it is read in full; what the whole
    // answer says below decides whether it is used.
    if (CallNames::isPagedDownload(call) && morePagesAhead(call, response.body)) {
        prefetchNextPage(call);
    }
    // The file keeps the answer as it came; writing it back from the document would walk its depth.
    files.save(call + QStringLiteral("Response.xml"), response.body);
    QDomDocument doc;
    if (!parseAnswer(call, response.body, &doc)) {
        return TransportFailed;
    }
    if (CallNames::carriesFees(call)) {
        renameFeeAmounts(doc);
    }

    const QDomElement rootElement = doc.documentElement();
    const QString firstMessage =
        rootElement.firstChildElement(QStringLiteral("Errors")).firstChildElement(QStringLiteral("LongMessage")).text();
    if (!acknowledged(rootElement) && CallNames::createsListing(call)) {
        const QString listedAs = duplicateUuidItemId(rootElement);
        if (!listedAs.isEmpty()) {
            m_log.append(QStringLiteral("%1：商品 %2 已经以物品号 %3 刊登（同一个 UUID），记为刊登成功。")
                             .arg(call, key.trimmed(), listedAs));
            m_handler.RecordListing(call, listedAs, key);
            return Done;
        }
    }
    if (!acknowledged(rootElement)) {
        if (m_policy.ackAndFirstMessage) {
            m_log.append(childText(rootElement, "Ack"));
            m_log.append(firstMessage);
        } else {
            m_log.append(ErrorText(rootElement));
        }
        return Refused;
    }
    if (m_policy.ackAndFirstMessage && childText(rootElement, "Ack") == QLatin1String("Warning")) {
        m_log.append(firstMessage);
    }
    bool pageMissing = false;
    const bool more = CallNames::isPagedDownload(call) && morePagesOf(call, rootElement, &pageMissing);
    if (!more) {
        m_prefetch.drop();
    }
    const bool imported = m_handler.ImportResponse(call, doc, key);
    // A listing that exists on the marketplace is recorded even when its fees could not be stored,
    // so that it is never listed twice.
    if (CallNames::recordsListing(call)) {
        m_handler.RecordListing(call, childText(rootElement, "ItemID"), key);
    }
    if (!imported) {
        return ImportFailed;
    }
    if (call == QLatin1String("GetItem")) {
        const QDomElement item = rootElement.firstChildElement(QStringLiteral("Item"));
        const QDomElement details = item.firstChildElement(QStringLiteral("ListingDetails"));
        m_handler.RecordListingTimes(childText(details, "ViewItemURL"), childText(details, "StartTime"), key,
                                     childText(item, "TimeLeft"), childText(details, "EndTime"));
    } else if (CallNames::recordsOrderAction(call)) {
        m_handler.RecordOrderAction(call, key);
    }

    if (CallNames::isPagedDownload(call)) {
        SaveListParams(m_texts.Param1(), m_texts.Param2());
        if (pageMissing) {
            m_log.append(QStringLiteral("%1：回答里没有页码，后面的页没有下载。").arg(call));
        }
        *morePages = more;
    }
    return Done;
}

bool CallEngine::morePagesOf(const QString &call, const QDomElement &root, bool *pageMissing) {
    *pageMissing = false;
    if (call == QLatin1String("GetSellerTransactions")) {
        return childText(root, "HasMoreTransactions") == QLatin1String("true");
    }
    if (call == QLatin1String("GetMemberMessages")) {
        return childText(root, "HasMoreItems") == QLatin1String("true");
    }
    bool pageOk = false;
    bool totalOk = false;
    const int page = childText(root, "PageNumber").trimmed().toInt(&pageOk);
    const int total = root.firstChildElement(QStringLiteral("PaginationResult"))
                          .firstChildElement(QStringLiteral("TotalNumberOfPages"))
                          .text()
                          .trimmed()
                          .toInt(&totalOk);
    *pageMissing = !pageOk || !totalOk;
    return pageOk && totalOk && page < total;
}

bool CallEngine::morePagesAhead(const QString &call, const QByteArray &body) {
    // Only the root's own children are looked at, and the orders in between are skipped unread.
    QXmlStreamReader reader(body);
    if (!reader.readNextStartElement()) {
        return false;
    }
    QString ack;
    QString hasMore;
    int page = -1;
    int total = -1;
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        if (name == QLatin1String("Ack")) {
            ack = reader.readElementText().trimmed();
        } else if (name == QLatin1String("HasMoreTransactions") || name == QLatin1String("HasMoreItems")) {
            hasMore = reader.readElementText();
        } else if (name == QLatin1String("PageNumber")) {
            page = reader.readElementText().trimmed().toInt();
        } else if (name == QLatin1String("PaginationResult")) {
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("TotalNumberOfPages")) {
                    total = reader.readElementText().trimmed().toInt();
                } else {
                    reader.skipCurrentElement();
                }
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    if (ack != QLatin1String("Success") && ack != QLatin1String("Warning")) {
        return false;
    }
    if (call == QLatin1String("GetSellerTransactions") || call == QLatin1String("GetMemberMessages")) {
        return hasMore.trimmed() == QLatin1String("true");
    }
    return page > 0 && page < total;
}

void CallEngine::prefetchNextPage(const QString &call) {
    const QString next = m_texts.NextPageRequest();
    if (next.isEmpty()) {
        return;
    }
    QString root;
    const QByteArray request = withCredentials(next, m_ctx.CurrentAccount.token, &root);
    if (!request.isEmpty()) {
        m_prefetch.start(call, m_ctx.CallSiteId, request);
    }
}

void CallEngine::noteFailure(const QString &call, const HttpClient::Response &response) {
    switch (response.failure) {
    case HttpClient::Failure::Cancelled:
        m_lastError = QStringLiteral("已取消");
        break;
    case HttpClient::Failure::TooLarge:
        m_lastError = m_transport.answerLimits().sizeProblem();
        m_log.append(call + QStringLiteral("：") + m_lastError);
        break;
    default:
        m_lastError = response.error;
        break;
    }
}

bool CallEngine::parseAnswer(const QString &call, const QByteArray &body, QDomDocument *doc) {
    const QString problem = m_transport.answerLimits().check(body);
    if (!problem.isEmpty()) {
        m_lastError = problem;
        m_log.append(call + QStringLiteral("：") + problem);
        return false;
    }
    QString parseError;
    if (!doc->setContent(body, false, &parseError)) {
        m_lastError = QStringLiteral("回答不是有效的XML：%1").arg(parseError);
        return false;
    }
    return true;
}

void CallEngine::SaveListParams(const QString &param1, const QString &param2) {
    bool ok = false;
    const qint64 page = param2.trimmed().toLongLong(&ok);
    const QStringList columns{QStringLiteral("command_name"), QStringLiteral("account_name"), QStringLiteral("Param1"),
                              QStringLiteral("Param2")};
    QSqlQuery q(m_ctx.dm().database());
    q.prepare(m_ctx.dm().dialect().upsertText(
        QStringLiteral("sor_tab_Params"), {QStringLiteral("command_name"), QStringLiteral("account_name")}, columns));
    q.bindValue(QStringLiteral(":c0"), m_ctx.CurrentCallName);
    q.bindValue(QStringLiteral(":c1"), m_ctx.CurrentAccount.account_name);
    q.bindValue(QStringLiteral(":c2"), param1);
    q.bindValue(QStringLiteral(":c3"), QString::number((ok ? page : 0) + 1));
    q.exec();
}

void CallEngine::ResetListParams(const QString &callName, const QString &accountName) {
    m_prefetch.drop();
    const QString call = m_ctx.CurrentCallName;
    const QString account = m_ctx.CurrentAccount.account_name;
    m_ctx.CurrentCallName = callName;
    m_ctx.CurrentAccount.account_name = accountName;
    SaveListParams(FormatDateYMD(QDateTime::currentDateTime()) + QStringLiteral("T01:01:01.000Z"), QStringLiteral("0"));
    m_ctx.CurrentCallName = call;
    m_ctx.CurrentAccount.account_name = account;
}

int CallEngine::ExecuteOtherCall(const QString &requestText, const QString &siteId, QDomDocument *response) {
    m_lastError.clear();
    LoadAccount(m_ctx, m_ctx.CurrentAccount.account_name);
    m_ctx.CallSiteId = siteId.isEmpty() ? m_ctx.Session.site_id : siteId;
    QString root;
    const QByteArray request = withCredentials(requestText, m_ctx.CurrentAccount.token, &root);
    if (request.isEmpty()) {
        m_lastError = QStringLiteral("请求不是有效的XML");
        return OtherCallFailed;
    }
    const CallFiles files(m_ctx.dm().home());
    files.save(QStringLiteral("otherrequest.xml"), request);
    const HttpClient::Response answer =
        m_transport.PostTradingRequest(m_ctx.CurrentCallName, m_ctx.CallSiteId, request);
    if (!answer.ok) {
        noteFailure(m_ctx.CurrentCallName, answer);
        return OtherCallFailed;
    }
    files.save(QStringLiteral("othersresponse.xml"), answer.body);
    QDomDocument doc;
    if (!parseAnswer(m_ctx.CurrentCallName, answer.body, &doc)) {
        return OtherCallFailed;
    }
    if (response) {
        *response = doc;
    }
    return acknowledged(doc.documentElement()) ? Done : Refused;
}
