#include "RequestTexts.h"

#include "app/AppContext.h"
#include "request/RequestBuilder.h"
#include "engine/CallNames.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString header(const QString &root) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><%1Request xmlns=\"urn:ebay:apis:eBLBaseComponents\">")
        .arg(root);
}

const QString Limits = QStringLiteral(
    "<ErrorHandling>AllOrNothing</ErrorHandling><ErrorLanguage>en_US</ErrorLanguage><WarningLevel>High</WarningLevel>");

// The row of a per-record query by column name, each value escaped for the request.
struct RecordValues {
    bool found = false;
    QSqlRecord record;
    QString operator[](const char *column) const {
        return found ? EscapeXmlText(record.value(QLatin1String(column)).toString()) : QString();
    }
};

} // namespace

RequestTexts::RequestTexts(AppContext &ctx, Prompter &prompter)
    : m_ctx(ctx), m_prompter(prompter), m_now([] { return QDateTime::currentDateTime(); }) {}

void RequestTexts::setLookBackDays(const QString &callName, int days) {
    if (days < 0) {
        m_lookBack.remove(callName);
    } else {
        m_lookBack.insert(callName, days);
    }
}

int RequestTexts::lookBackDays(const QString &call) {
    // A new account's first order download reaches back as far as the marketplace allows: its
    // window, which also runs two days ahead, may span 30 days at most.
    if (call == QLatin1String("GetSellerTransactions") && !hasStoredOrders()) {
        return 27;
    }
    if (m_lookBack.contains(call)) {
        return m_lookBack.value(call);
    }
    if (call == QLatin1String("GetSellerList")) {
        return 86;
    }
    return call == QLatin1String("GetBestOffers") ? 0 : 5;
}

bool RequestTexts::hasStoredOrders() {
    QSqlQuery q(m_ctx.dm().database());
    q.prepare(QStringLiteral("select 1 from sor_tab_GetSellerTransactions where account_name=:account"));
    q.bindValue(QStringLiteral(":account"), m_ctx.CurrentAccount.account_name);
    // When the database cannot tell, the usual short window is the safe guess.
    return !q.exec() || q.next();
}

bool RequestTexts::keyIsValid(const QString &callName, const QString &key) {
    if (CallNames::isPagedDownload(callName)) {
        return true;
    }
    if (CallNames::isFixedRequest(callName)) {
        if (callName != QLatin1String("GetCategorySpecifics")) {
            return true;
        }
    } else if (!CallNames::isListingCall(callName) && !CallNames::isPerRecordAction(callName)) {
        return true; // unknown calls send nothing anyway
    }
    bool ok = false;
    const qint64 value = key.trimmed().toLongLong(&ok);
    return ok && value > 0;
}

void RequestTexts::ResolveCallSiteId(const QString &key) {
    m_ctx.CallSiteId = m_ctx.Session.site_id;
    if (!CallNames::usesItemSite(m_ctx.CurrentCallName)) {
        return;
    }
    QSqlQuery q(m_ctx.dm().database());
    q.prepare(
        QStringLiteral("select site_id from sor_tab_items a, sor_tab_site b where a.site=b.site and localno=:key"));
    q.bindValue(QStringLiteral(":key"), key.trimmed().toLongLong());
    if (q.exec() && q.next()) {
        m_ctx.CallSiteId = q.value(0).toString();
    }
}

QString RequestTexts::BuildRequest(const QString &key) {
    m_lastError.clear();
    const QString call = m_ctx.CurrentCallName;
    if (!keyIsValid(call, key)) {
        return {};
    }
    ResolveCallSiteId(key);
    const qint64 record = key.trimmed().toLongLong();
    if (CallNames::isListingCall(call)) {
        if (!m_accountFixed) {
            // Without the item's own account the request would go out with another account's token.
            QSqlRecord row;
            if (readRecord(call, record, &row, &m_lastError)) {
                m_ctx.CurrentAccount.account_name = row.value(0).toString();
            } else if (!m_lastError.isEmpty()) {
                return {};
            }
        }
        return m_itemRequest ? m_itemRequest(call, record) : QString();
    }
    if (CallNames::isPagedDownload(call)) {
        return pagedDownload(call);
    }
    if (CallNames::isPerRecordAction(call)) {
        return perRecordAction(call, record);
    }
    if (CallNames::isFixedRequest(call)) {
        return fixedRequest(call, key.trimmed());
    }
    return {};
}

QString RequestTexts::pagedDownload(const QString &call) {
    if (!m_accountFixed && !RequireAccount(m_ctx, m_accountChoice, m_prompter)) {
        return {};
    }
    m_param1.clear();
    m_param2.clear();
    QSqlQuery q(m_ctx.dm().database());
    q.prepare(
        QStringLiteral("select Param1,Param2 from sor_tab_Params where command_name=:call and account_name=:account"));
    q.bindValue(QStringLiteral(":call"), call);
    q.bindValue(QStringLiteral(":account"), m_ctx.CurrentAccount.account_name);
    if (q.exec() && q.next()) {
        m_param1 = q.value(0).toString();
        m_param2 = q.value(1).toString();
    }
    const QDate today = m_now().date();
    // The pages of one download share its window: a later page keeps the first page's lower bound,
    // though the first order download's longer reach ends once its first page is stored.
    bool pageOk = false;
    const bool laterPage = m_param2.trimmed().toLongLong(&pageOk) > 1 && pageOk &&
                           QDateTime::fromString(m_param1, Qt::ISODateWithMs).isValid();
    if (call != QLatin1String("GetBestOffers") && !laterPage) {
        m_param1 = FormatDateYMD(today.addDays(-lookBackDays(call)).startOfDay()) + QStringLiteral("T01:01:01.000Z");
    }
    if (m_param2.trimmed().isEmpty()) {
        m_param2 = QStringLiteral("1");
    }
    m_upper = FormatDateYMD(today.addDays(2).startOfDay()) + QStringLiteral("T23:59:01.000Z");
    return pageRequest(call, m_param2);
}

QString RequestTexts::NextPageRequest() const {
    bool ok = false;
    const qint64 page = m_param2.trimmed().toLongLong(&ok);
    return ok ? pageRequest(m_ctx.CurrentCallName, QString::number(page + 1)) : QString();
}

QString RequestTexts::pageRequest(const QString &call, const QString &pageNumber) const {
    const QString &upper = m_upper;
    const QString from = EscapeXmlText(m_param1);
    const QString page = EscapeXmlText(pageNumber);

    if (call == QLatin1String("GetSellerTransactions")) {
        return header(QStringLiteral("GetSellerTransactions")) +
               QStringLiteral("<DetailLevel>ReturnAll</DetailLevel>") + QStringLiteral("<ModTimeFrom>") + from +
               QStringLiteral("</ModTimeFrom>") + QStringLiteral("<ModTimeTo>") + upper +
               QStringLiteral("</ModTimeTo>") +
               QStringLiteral("<IncludeContainingOrder>true</IncludeContainingOrder> "
                              "<IncludeFinalValueFee>true</IncludeFinalValueFee>") +
               QStringLiteral("<Pagination><EntriesPerPage>50</EntriesPerPage> <PageNumber>") + page +
               QStringLiteral("</PageNumber> </Pagination></GetSellerTransactionsRequest>");
    }
    if (call == QLatin1String("GetMemberMessages")) {
        return header(QStringLiteral("GetMemberMessages")) + QStringLiteral("<StartCreationTime>") + from +
               QStringLiteral("</StartCreationTime>") + QStringLiteral("<EndCreationTime>") + upper +
               QStringLiteral("</EndCreationTime>") + QStringLiteral("<MailMessageType>All</MailMessageType>") +
               QStringLiteral("<Pagination><EntriesPerPage>50</EntriesPerPage>\t<PageNumber>") + page +
               QStringLiteral("</PageNumber></Pagination></GetMemberMessagesRequest>");
    }
    if (call == QLatin1String("GetSellerList")) {
        return header(QStringLiteral("GetSellerList")) +
               QStringLiteral(
                   "<DetailLevel>ItemReturnDescription</DetailLevel><ErrorHandling>AllOrNothing</ErrorHandling>"
                   "<ErrorLanguage>en_US</ErrorLanguage><WarningLevel>High</WarningLevel>") +
               QStringLiteral("<OutputSelector>ItemArray.Item.ItemID,ItemArray.Item.ListingDetails.EndTime,"
                              "ItemArray.Item.TimeLeft,ItemArray.Item.SellingStatus.ListingStatus,PageNumber,"
                              "PaginationResult.TotalNumberOfPages,ItemArray.Item.Quantity,ItemArray.Item.HitCount,"
                              "ItemArray.Item.SellingStatus.BidCount,ItemArray.Item.SellingStatus.QuantitySold"
                              "</OutputSelector>") +
               QStringLiteral("<GranularityLevel>Fine</GranularityLevel>") + QStringLiteral("<StartTimeFrom>") + from +
               QStringLiteral("</StartTimeFrom>") + QStringLiteral("<StartTimeTo>") + upper +
               QStringLiteral("</StartTimeTo>") +
               QStringLiteral("<Pagination><EntriesPerPage>100</EntriesPerPage><PageNumber>") + page +
               QStringLiteral("</PageNumber></Pagination></GetSellerListRequest>");
    }
    if (call == QLatin1String("GetUserDisputes")) {
        return header(QStringLiteral("GetUserDisputes")) + QStringLiteral("<DetailLevel>ReturnAll</DetailLevel>") +
               QStringLiteral("<ModTimeFrom>") + from + QStringLiteral("</ModTimeFrom><ModTimeTo>") + upper +
               QStringLiteral("</ModTimeTo>") +
               QStringLiteral("<DisputeFilterType>AllInvolvedDisputes</DisputeFilterType><Pagination>"
                              "<EntriesPerPage>50</EntriesPerPage>\t<PageNumber>") +
               page + QStringLiteral("</PageNumber></Pagination></GetUserDisputesRequest>");
    }
    // GetBestOffers
    return header(QStringLiteral("GetBestOffers")) + QStringLiteral("<DetailLevel>ReturnAll</DetailLevel>") +
           QStringLiteral("<Pagination><EntriesPerPage>50</EntriesPerPage>\t<PageNumber>") + page +
           QStringLiteral("</PageNumber></Pagination></GetBestOffersRequest>");
}

QString RequestTexts::recordQuery(const QString &call) {
    if (CallNames::isListingCall(call)) {
        return QStringLiteral("select account_name from sor_tab_items where localno=:key");
    }
    if (call == QLatin1String("CompleteSale")) {
        return QStringLiteral("select ItemID,TransactionID,ShipmentTrackingNumber,ShippingCarrierUsed,account_name "
                              "from sor_tab_GetSellerTransactions where LocalNo=:key");
    }
    if (call == QLatin1String("LeaveFeedback")) {
        return QStringLiteral(
            "select ItemID,UserID,TransactionID,account_name from sor_tab_GetSellerTransactions where LocalNo=:key");
    }
    if (call == QLatin1String("GetItem") || call == QLatin1String("EndItem") ||
        call == QLatin1String("EndFixedPriceItem")) {
        return QStringLiteral("select eBayItemID,account_name from sor_tab_items where localno=:key");
    }
    if (call == QLatin1String("AddMemberMessageRTQ")) {
        // A queued answer, or one this program has just claimed for sending.
        return QStringLiteral("select ItemID,Body,MessageID,SenderID,account_name from sor_tab_ReplyMessages "
                              "where MessageStatus in ('NoSend','Sending') and LocalNo=:key");
    }
    if (call == QLatin1String("AddDisputeResponse")) {
        return QStringLiteral(
            "select DisputeID,DisputeActivity,ShipmentTrackNumber,ShippingCarrierUsed,ShippingTime,"
            "MessageText,account_name from sor_tab_GetDispute_Reply where Status in ('NoSend','Sending') and "
            "LocalNo=:key");
    }
    if (call == QLatin1String("GetFeedback")) {
        return QStringLiteral(
            "select ItemID,TransactionID,account_name from sor_tab_GetSellerTransactions where LocalNo=:key");
    }
    if (call == QLatin1String("AddMemberMessageAAQToPartner")) {
        return QStringLiteral(
            "select ItemID,Body,RecipientID,Subject,account_name from sor_tab_NewMessages where LocalNo=:key");
    }
    if (call == QLatin1String("RespondToBestOffer")) {
        return QStringLiteral("select BestOfferID,ItemID,Action1,CounterOfferPrice,OfferQuantity,SellerResponse,"
                              "account_name from sor_tab_GetBestOffers where LocalNo=:key");
    }
    return {};
}

bool RequestTexts::readRecord(const QString &call, qint64 key, QSqlRecord *record, QString *error) {
    const QString sql = recordQuery(call);
    if (sql.isEmpty()) {
        return false;
    }
    QSqlQuery q(m_ctx.dm().database());
    const bool prepared = q.prepare(sql);
    q.bindValue(QStringLiteral(":key"), key);
    if (!prepared || !q.exec()) {
        *error = QStringLiteral("读取记录 %1 失败：%2").arg(key).arg(q.lastError().text());
        return false;
    }
    if (!q.next()) {
        return false;
    }
    *record = q.record();
    return true;
}

QString RequestTexts::recordAccount(const QString &call, qint64 key, QString *error) {
    QSqlRecord record;
    if (!readRecord(call, key, &record, error)) {
        return {};
    }
    return record.value(QStringLiteral("account_name")).toString();
}

QString RequestTexts::perRecordAction(const QString &call, qint64 key) {
    RecordValues v;
    v.found = readRecord(call, key, &v.record, &m_lastError);
    // A record that is not there (or an answer already sent) leaves nothing to send.
    if (!v.found) {
        return {};
    }
    if (!m_accountFixed) {
        m_ctx.CurrentAccount.account_name = v.record.value(QStringLiteral("account_name")).toString();
    }

    if (call == QLatin1String("CompleteSale")) {
        QString text = header(call) + Limits + QStringLiteral("<ItemID>") + v["ItemID"] +
                       QStringLiteral("</ItemID><Shipped>true</Shipped><TransactionID>") + v["TransactionID"] +
                       QStringLiteral("</TransactionID>");
        if (!v["ShipmentTrackingNumber"].trimmed().isEmpty() && !v["ShippingCarrierUsed"].trimmed().isEmpty()) {
            text += QStringLiteral("<Shipment><ShipmentTrackingDetails><ShipmentTrackingNumber>") +
                    v["ShipmentTrackingNumber"] + QStringLiteral("</ShipmentTrackingNumber><ShippingCarrierUsed>") +
                    v["ShippingCarrierUsed"] +
                    QStringLiteral("</ShippingCarrierUsed></ShipmentTrackingDetails></Shipment>");
        }
        return text + QStringLiteral("</CompleteSaleRequest>");
    }
    if (call == QLatin1String("LeaveFeedback")) {
        return header(call) + Limits + QStringLiteral("<CommentText>") + EscapeXmlText(m_ctx.Session.CommetText) +
               QStringLiteral("</CommentText><CommentType>Positive</CommentType><ItemID>") + v["ItemID"] +
               QStringLiteral("</ItemID><TargetUser>") + v["UserID"] + QStringLiteral("</TargetUser><TransactionID>") +
               v["TransactionID"] + QStringLiteral("</TransactionID></LeaveFeedbackRequest>");
    }
    if (call == QLatin1String("GetItem")) {
        return header(call) +
               QStringLiteral(
                   "<DetailLevel>ItemReturnAttributes</DetailLevel><ErrorLanguage>en_US</ErrorLanguage>"
                   "<OutputSelector>Item.ListingDetails.ViewItemURL,Item.ListingDetails.StartTime,"
                   "Item.ListingDetails.EndTime,Item.TimeLeft</OutputSelector><WarningLevel>High</WarningLevel>"
                   "<ItemID>") +
               v["eBayItemID"] + QStringLiteral("</ItemID></GetItemRequest>");
    }
    if (call == QLatin1String("EndItem") || call == QLatin1String("EndFixedPriceItem")) {
        return header(call) +
               QStringLiteral("<DetailLevel>ItemReturnAttributes</DetailLevel><ErrorLanguage>en_US</ErrorLanguage>"
                              "<OutputSelector>Item.ListingDetails.ViewItemURL</OutputSelector>"
                              "<WarningLevel>High</WarningLevel><EndingReason>NotAvailable</EndingReason><ItemID>") +
               v["eBayItemID"] + QStringLiteral("</ItemID></%1Request>").arg(call);
    }
    if (call == QLatin1String("AddMemberMessageRTQ")) {
        return header(call) +
               QStringLiteral("<DetailLevel>ReturnAll</DetailLevel><ErrorLanguage>en_US</ErrorLanguage>"
                              "<WarningLevel>High</WarningLevel><ItemID>") +
               v["ItemID"] + QStringLiteral("</ItemID><MemberMessage><Body>") + v["Body"] +
               QStringLiteral("</Body> <ParentMessageID>") + v["MessageID"] +
               QStringLiteral("</ParentMessageID><RecipientID>") + v["SenderID"] +
               QStringLiteral("</RecipientID><EmailCopyToSender>true</EmailCopyToSender></MemberMessage>"
                              "</AddMemberMessageRTQRequest>");
    }
    if (call == QLatin1String("AddDisputeResponse")) {
        return header(call) +
               QStringLiteral("<DetailLevel>ReturnAll</DetailLevel><ErrorLanguage>en_US</ErrorLanguage>"
                              "<WarningLevel>High</WarningLevel><DisputeID>") +
               v["DisputeID"] + QStringLiteral("</DisputeID><DisputeActivity>") + v["DisputeActivity"] +
               QStringLiteral("</DisputeActivity> <ShipmentTrackNumber>") + v["ShipmentTrackNumber"] +
               QStringLiteral("</ShipmentTrackNumber><ShippingCarrierUsed>") + v["ShippingCarrierUsed"] +
               QStringLiteral("</ShippingCarrierUsed><ShippingTime>") + v["ShippingTime"] +
               QStringLiteral("</ShippingTime><MessageText>") + v["MessageText"] +
               QStringLiteral("</MessageText></AddDisputeResponseRequest>");
    }
    if (call == QLatin1String("GetFeedback")) {
        return header(call) +
               QStringLiteral(
                   "<DetailLevel>ReturnAll</DetailLevel><OutputSelector>"
                   "FeedbackDetailArray.FeedbackDetail.CommentType,FeedbackDetailArray.FeedbackDetail.ItemID,"
                   "FeedbackDetailArray.FeedbackDetail.TransactionID</OutputSelector><ItemID>") +
               v["ItemID"] + QStringLiteral("</ItemID><TransactionID>") + v["TransactionID"] +
               QStringLiteral("</TransactionID><FeedbackType>FeedbackReceivedAsSeller</FeedbackType>"
                              "</GetFeedbackRequest>");
    }
    if (call == QLatin1String("AddMemberMessageAAQToPartner")) {
        return header(call) + QStringLiteral("<ErrorLanguage>en_US</ErrorLanguage><ItemID>") + v["ItemID"] +
               QStringLiteral("</ItemID><MemberMessage><Body>") + v["Body"] +
               QStringLiteral("</Body><EmailCopyToSender>true</EmailCopyToSender><QuestionType>General</QuestionType>"
                              "<RecipientID>") +
               v["RecipientID"] + QStringLiteral("</RecipientID><Subject>") + v["Subject"] +
               QStringLiteral("</Subject></MemberMessage></AddMemberMessageAAQToPartnerRequest>");
    }
    // RespondToBestOffer
    QString text = header(call) + QStringLiteral("<ErrorLanguage>en_US</ErrorLanguage><BestOfferID>") +
                   v["BestOfferID"] + QStringLiteral("</BestOfferID><ItemID>") + v["ItemID"] +
                   QStringLiteral("</ItemID><Action>") + v["Action1"] + QStringLiteral("</Action>");
    if (v.record.value(QStringLiteral("Action1")).toString() == QLatin1String("Counter")) {
        // The seller's own price; OfferPrice stays the buyer's offer.
        if (v["CounterOfferPrice"].trimmed().isEmpty()) {
            m_lastError = QStringLiteral("记录 %1 还没有还价，请先输入你的还价").arg(key);
            return {};
        }
        text += QStringLiteral("<CounterOfferPrice>") + v["CounterOfferPrice"] +
                QStringLiteral("</CounterOfferPrice><CounterOfferQuantity>") + v["OfferQuantity"] +
                QStringLiteral("</CounterOfferQuantity>");
    }
    if (!v["SellerResponse"].trimmed().isEmpty()) {
        text += QStringLiteral("<SellerResponse>") + v["SellerResponse"] + QStringLiteral("</SellerResponse>");
    }
    return text + QStringLiteral("</RespondToBestOfferRequest>");
}

QString RequestTexts::fixedRequest(const QString &call, const QString &key) {
    if (call == QLatin1String("GetStore")) {
        return header(call) + QStringLiteral("<DetailLevel>ReturnAll</DetailLevel><ErrorLanguage>en_US</ErrorLanguage>"
                                             "<WarningLevel>High</WarningLevel><CategoryStructureOnly>true"
                                             "</CategoryStructureOnly></GetStoreRequest>");
    }
    if (call == QLatin1String("GeteBayDetails")) {
        return header(call) + QStringLiteral("<ErrorLanguage>en_US</ErrorLanguage><WarningLevel>High</WarningLevel>"
                                             "<DetailName>ShippingServiceDetails</DetailName></GeteBayDetailsRequest>");
    }
    if (call == QLatin1String("GetCategories")) {
        return header(call) +
               QStringLiteral("<DetailLevel>ReturnAll</DetailLevel><ErrorLanguage>en_US</ErrorLanguage>"
                              "<WarningLevel>High</WarningLevel><CategorySiteID>") +
               EscapeXmlText(m_ctx.Session.site_id) + QStringLiteral("</CategorySiteID></GetCategoriesRequest>");
    }
    if (call == QLatin1String("GetCategory2CS")) {
        return header(call) + QStringLiteral("<DetailLevel>ReturnAll</DetailLevel><ErrorLanguage>en_US</ErrorLanguage>"
                                             "<WarningLevel>High</WarningLevel></GetCategory2CSRequest>");
    }
    return header(call) + QStringLiteral("<WarningLevel>High</WarningLevel><CategorySpecific><CategoryID>") +
           EscapeXmlText(key) + QStringLiteral("</CategoryID></CategorySpecific></GetCategorySpecificsRequest>");
}
