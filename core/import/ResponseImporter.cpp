#include "ResponseImporter.h"

#include "app/AppContext.h"
#include "engine/CallNames.h"
#include "engine/EngineSettings.h"
#include "engine/RunLog.h"
#include "import/AfterSaleImport.h"
#include "import/OrderActions.h"
#include "import/OrderImport.h"
#include "import/ReferenceImport.h"

#include <QSqlQuery>

namespace {

// Calls whose answers carry nothing to store; the bookkeeping after them does the work.
bool importsNothing(const QString &call) {
    static const QStringList calls{
        QStringLiteral("AddMemberMessageRTQ"),
        QStringLiteral("CompleteSale"),
        QStringLiteral("LeaveFeedback"),
        QStringLiteral("AddDispute"),
        QStringLiteral("AddDisputeResponse"),
        QStringLiteral("AddMemberMessageAAQToPartner"),
        QStringLiteral("RespondToBestOffer"),
        QStringLiteral("GetItem"),
        QStringLiteral("EndItem"),
        QStringLiteral("EndFixedPriceItem"),
    };
    return calls.contains(call);
}

const QStringList ImportedCalls{
    QStringLiteral("GetSellerTransactions"),
    QStringLiteral("GetMemberMessages"),
    QStringLiteral("GetUserDisputes"),
    QStringLiteral("GetBestOffers"),
    QStringLiteral("GetFeedback"),
    QStringLiteral("GetSellerList"),
    QStringLiteral("GetStore"),
    QStringLiteral("GeteBayDetails"),
    QStringLiteral("GetCategorySpecifics"),
    QStringLiteral("GetCategories"),
    QStringLiteral("GetCategory2CS"),
};

qint64 recordKey(const QString &key, bool *ok) {
    return key.trimmed().toLongLong(ok);
}

} // namespace

ResponseImporter::ResponseImporter(AppContext &ctx, RunLog &log)
    : m_ctx(ctx), m_log(log),
      m_payPal(ctx, log, PayPalSettings::read(ctx.dm().home()), readNetworkOptions(ctx.dm().home())),
      m_now([] { return QDateTime::currentDateTime(); }) {}

bool ResponseImporter::knowsCall(const QString &callName) {
    return importsNothing(callName) || CallNames::isListingCall(callName) || ImportedCalls.contains(callName);
}

QString ResponseImporter::siteName() const {
    if (!m_ctx.Session.site.isEmpty()) {
        return m_ctx.Session.site;
    }
    QSqlQuery q(m_ctx.dm().database());
    q.prepare(QStringLiteral("select site from sor_tab_site where site_id=:site_id"));
    q.bindValue(QStringLiteral(":site_id"), m_ctx.Session.site_id.toInt());
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

bool ResponseImporter::importPage(const QString &callName, const std::function<bool(ImportBatch &)> &work) {
    ImportBatch batch(m_ctx, m_log, callName);
    const bool stored = batch.run(work);
    m_summary = stored ? batch.summary() : ImportSummary();
    return stored;
}

bool ResponseImporter::importOrders(const QDomElement &root) {
    const QString account = m_ctx.CurrentAccount.account_name;
    QStringList payPalIds;
    if (!importPage(QStringLiteral("GetSellerTransactions"),
                    [&](ImportBatch &b) { return OrderImport::importTransactions(b, root, account, &payPalIds); })) {
        return false;
    }
    // After the page is stored: an order whose lookup fails is asked again at the next download.
    const QString page = root.firstChildElement(QStringLiteral("PageNumber")).text().trimmed();
    m_payPal.StartOrderPage(payPalIds, page.isEmpty() || page == QLatin1String("1"));
    return true;
}

bool ResponseImporter::ImportResponse(const QString &callName, const QDomDocument &response, const QString &key) {
    Q_UNUSED(key);
    m_summary = {};
    const QDomElement root = response.documentElement();
    if (root.isNull()) {
        m_log.append(QStringLiteral("%1：回答是空的，没有导入。").arg(callName));
        return false;
    }
    if (importsNothing(callName)) {
        return true;
    }
    if (CallNames::isListingCall(callName)) {
        // Kept for the RecordListing of this very answer, never taken from an earlier call.
        m_feesCall = callName;
        m_feesItemId = root.firstChildElement(QStringLiteral("ItemID")).text();
        m_fees = ListingImport::feesOf(root);
        return true;
    }
    const QString account = m_ctx.CurrentAccount.account_name;
    const int siteId = m_ctx.Session.site_id.toInt();
    if (callName == QLatin1String("GetSellerTransactions")) {
        return importOrders(root);
    }
    if (callName == QLatin1String("GetMemberMessages")) {
        return importPage(callName,
                          [&](ImportBatch &b) { return AfterSaleImport::importMemberMessages(b, root, account); });
    }
    if (callName == QLatin1String("GetUserDisputes")) {
        return importPage(callName, [&](ImportBatch &b) { return AfterSaleImport::importDisputes(b, root, account); });
    }
    if (callName == QLatin1String("GetBestOffers")) {
        return importPage(callName,
                          [&](ImportBatch &b) { return AfterSaleImport::importBestOffers(b, root, account); });
    }
    if (callName == QLatin1String("GetFeedback")) {
        return importPage(callName, [&](ImportBatch &b) { return OrderImport::importFeedback(b, root); });
    }
    if (callName == QLatin1String("GetSellerList")) {
        return importPage(callName, [&](ImportBatch &b) { return ListingImport::importSellerList(b, root); });
    }
    if (callName == QLatin1String("GetStore")) {
        return importPage(
            callName, [&](ImportBatch &b) { return ReferenceImport::importStoreCategories(b, root, siteId, account); });
    }
    if (callName == QLatin1String("GeteBayDetails")) {
        const QString site = siteName();
        return importPage(callName,
                          [&](ImportBatch &b) { return ReferenceImport::importShippingServices(b, root, site); });
    }
    if (callName == QLatin1String("GetCategorySpecifics")) {
        return importPage(callName,
                          [&](ImportBatch &b) { return ReferenceImport::importCategorySpecifics(b, root, siteId); });
    }
    if (callName == QLatin1String("GetCategories")) {
        return importPage(callName, [&](ImportBatch &b) { return ReferenceImport::importCategories(b, root, siteId); });
    }
    if (callName == QLatin1String("GetCategory2CS")) {
        return importPage(callName,
                          [&](ImportBatch &b) { return ReferenceImport::importCharacteristicSets(b, root, siteId); });
    }
    m_log.append(QStringLiteral("%1：这个调用的回答没有导入的方法。").arg(callName));
    return false;
}

void ResponseImporter::RecordListing(const QString &callName, const QString &itemId, const QString &key) {
    bool ok = false;
    const qint64 localNo = recordKey(key, &ok);
    const bool ours = m_feesCall == callName && m_feesItemId == itemId;
    const QString fee = ours ? ListingImport::listingFee(m_fees) : QStringLiteral("0");
    m_feesCall.clear();
    m_feesItemId.clear();
    m_fees.clear();
    if (!ok) {
        return;
    }
    ListingImport::recordListing(m_ctx.dm().database(), m_log, callName, itemId, localNo, fee);
}

void ResponseImporter::RecordListingTimes(const QString &viewItemUrl, const QString &startTime, const QString &key,
                                          const QString &timeLeft, const QString &endTime) {
    bool ok = false;
    const qint64 localNo = recordKey(key, &ok);
    if (ok) {
        ListingImport::recordListingTimes(m_ctx.dm().database(), m_log, viewItemUrl, startTime, localNo, timeLeft,
                                          endTime);
    }
}

void ResponseImporter::RecordOrderAction(const QString &callName, const QString &key) {
    bool ok = false;
    const qint64 localNo = recordKey(key, &ok);
    if (ok) {
        OrderActions::RecordOrderAction(m_ctx, m_log, callName, localNo, m_now());
    }
}
