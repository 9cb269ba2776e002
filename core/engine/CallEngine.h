#pragma once

#include "engine/EngineSettings.h"
#include "engine/PagePrefetch.h"
#include "engine/PictureUploader.h"
#include "engine/RequestTexts.h"
#include "engine/TradingTransport.h"

#include <QDomDocument>
#include <QString>

#include <atomic>
#include <functional>

class AppContext;
class Prompter;
class ResponseHandler;
class RunLog;

// Carries one Trading API call from the database to the marketplace and back: builds the request,
// adds the account's token, posts it, checks the answer, has it imported and brings the records
// it acted on up to date. Paged downloads fetch page after page.
// How one program's engine differs: the service names its request files apart and logs the
// acknowledgement and the first message instead of every error.
struct CallPolicy {
    QString requestFileSuffix = QStringLiteral("Request.xml");
    bool ackAndFirstMessage = false;
};

class CallEngine {
public:
    enum Result {
        Done = 1,
        NothingToSend = 0,
        Refused = -1,         // the marketplace said no; the reason is in the run log
        TransportFailed = -2, // no usable answer; see lastError()
        ImportFailed = -3,
        Cancelled = -4,       // Cancel ended the call before its answer came; nothing was imported
        OtherCallFailed = -9, // ExecuteOtherCall without a usable answer
    };

    CallEngine(AppContext &ctx, RunLog &log, Prompter &prompter, ResponseHandler &handler,
               const TradingEnvironment &environment);

    // ctx.CurrentCallName must be set. The key is the record's LocalNo, a category id for
    // GetCategorySpecifics, "-1" for a whole download.
    int ExecuteCall(const QString &key);
    // One page of a request built earlier (the service's queued commands); whether the answer
    // has more pages is in hasMorePages().
    int ExecuteRequest(const QString &requestText, const QString &key);
    bool hasMorePages() const { return m_morePages; }
    void setPolicy(const CallPolicy &policy) { m_policy = policy; }

    // A request a window composed itself; the answer comes back in response.
    int ExecuteOtherCall(const QString &requestText, const QString &siteId, QDomDocument *response = nullptr);

    // "Failure:" and ",<LongMessage>" for each error (warnings are left out).
    static QString ErrorText(const QDomElement &root);

    // The account box text: downloads for one account need one chosen.
    void setAccountChoice(const QString &choice) { m_texts.setAccountChoice(choice); }
    // Checked between pages of a download, and while a call is in flight: a call that only reads
    // is abandoned at once, one that changes the marketplace only before it has gone out.
    void setCancelFlag(const std::atomic_bool *cancel) {
        m_cancel = cancel;
        m_transport.setCancelFlag(cancel);
    }
    // The request of the current call for the key, with the token left out.
    QString BuildRequest(const QString &key);

    // After a download: the next one starts at page 1, and a page asked for ahead is dropped.
    void ResetListParams(const QString &callName, const QString &accountName);

    RequestTexts &requestTexts() { return m_texts; }
    PictureUploader &pictures() { return m_pictures; }
    const TradingTransport &transport() const { return m_transport; }
    QString lastError() const { return m_lastError; }

private:
    int executeOnce(const QString &key, bool *morePages);
    // A call that uploads a queued row sends it only when it wins the row's claim, and settles the
    // claim by the result; other calls just send.
    int withClaim(const QString &key, const std::function<int()> &send);
    // A listing is sent only when its item's claim is won; the claim ends with the call.
    int withListingClaim(const QString &key, const std::function<int()> &send);
    int sendRequest(const QString &requestText, const QString &key, bool *morePages);
    // Whether the answer of a paged download says more pages follow; pageMissing when it cannot tell.
    static bool morePagesOf(const QString &call, const QDomElement &root, bool *pageMissing);
    // The same as morePagesOf from a quick look at the answer's bytes, before they are parsed: false
    // when the answer is not a success or cannot tell.
    static bool morePagesAhead(const QString &call, const QByteArray &body);
    // Puts the download's next page on the wire while this one is imported.
    void prefetchNextPage(const QString &call);
    // Why an exchange gave no answer, in lastError() and for an over-large answer in the run log.
    void noteFailure(const QString &call, const HttpClient::Response &response);
    // The answer as a document, within the size and nesting limits; false with lastError() set.
    bool parseAnswer(const QString &call, const QByteArray &body, QDomDocument *doc);
    // The request with RequesterCredentials added before the root's end tag.
    static QByteArray withCredentials(const QString &requestText, const QString &token, QString *rootName);
    void SaveListParams(const QString &param1, const QString &param2);

    AppContext &m_ctx;
    RunLog &m_log;
    ResponseHandler &m_handler;
    TradingTransport m_transport;
    PagePrefetch m_prefetch{m_transport};
    PictureUploader m_pictures;
    RequestTexts m_texts;
    const std::atomic_bool *m_cancel = nullptr;
    QString m_lastError;
    CallPolicy m_policy;
    bool m_morePages = false;
    bool m_requestLeft = false;
    int m_claimStaleSeconds = 0;
};
