#pragma once

#include "engine/ResponseHandler.h"
#include "import/ImportBatch.h"
#include "import/ListingImport.h"
#include "import/PayPalDetails.h"

#include <QDateTime>
#include <QString>

#include <functional>

class AppContext;
class RunLog;

// Stores what the marketplace answers and keeps the local records in step with the calls made: the
// engine's ResponseHandler for every program. Each page of a download, and each replaced set of
// reference data, is stored in one transaction. Orders are followed by the PayPal lookup, outside
// that transaction so that a slow PayPal never holds the database; a page's lookups run while the
// next page is fetched and are stored at the next page or by FinishPages.
class ResponseImporter : public ResponseHandler {
public:
    // The PayPal endpoint is [PayPal] Endpoint of the program folder's SorConfig.ini.
    ResponseImporter(AppContext &ctx, RunLog &log);

    bool ImportResponse(const QString &callName, const QDomDocument &response, const QString &key) override;
    void RecordListing(const QString &callName, const QString &itemId, const QString &key) override;
    void RecordListingTimes(const QString &viewItemUrl, const QString &startTime, const QString &key,
                            const QString &timeLeft, const QString &endTime) override;
    void RecordOrderAction(const QString &callName, const QString &key) override;
    void FinishPages() override { m_payPal.FinishLookups(); }

    // Whether answers of the call have an import (or need none).
    static bool knowsCall(const QString &callName);

    // What the last ImportResponse stored.
    const ImportSummary &lastSummary() const { return m_summary; }
    PayPalDetails &payPal() { return m_payPal; }
    // Dates written by the bookkeeping; the current time unless a test sets its own clock.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

private:
    bool importPage(const QString &callName, const std::function<bool(ImportBatch &)> &work);
    bool importOrders(const QDomElement &root);
    QString siteName() const;

    AppContext &m_ctx;
    RunLog &m_log;
    PayPalDetails m_payPal;
    std::function<QDateTime()> m_now;
    ImportSummary m_summary;
    // The fees of the last listing answer, for the RecordListing that follows it.
    QString m_feesCall;
    QString m_feesItemId;
    QList<ListingImport::Fee> m_fees;
};
