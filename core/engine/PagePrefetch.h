#pragma once

#include "net/HttpClient.h"

#include <QByteArray>
#include <QString>

#include <future>
#include <optional>

class TradingTransport;

// The next page of a download, on the wire while the current page is imported. Its answer is used
// only for the very request the download sends next (same call, site and bytes), so a page that
// failed to import, a changed date or another account never takes it; anything else drops it.
class PagePrefetch {
public:
    explicit PagePrefetch(const TradingTransport &transport) : m_transport(transport) {}
    ~PagePrefetch() { drop(); }
    PagePrefetch(const PagePrefetch &) = delete;
    PagePrefetch &operator=(const PagePrefetch &) = delete;

    // Posts the request on a thread of its own; one started before is dropped.
    void start(const QString &callName, const QString &siteId, const QByteArray &request);
    // The answer when the request is the one started (waiting for it if need be); otherwise nothing,
    // and the one started is dropped.
    std::optional<HttpClient::Response> take(const QString &callName, const QString &siteId, const QByteArray &request);
    // Waits for the request in flight (Cancel ends it at once: it only reads) and forgets its answer.
    void drop();
    bool pending() const { return m_answer.valid(); }

private:
    const TradingTransport &m_transport;
    QString m_callName;
    QString m_siteId;
    QByteArray m_request;
    std::future<HttpClient::Response> m_answer;
};
