#include "PagePrefetch.h"

#include "engine/TradingTransport.h"

void PagePrefetch::start(const QString &callName, const QString &siteId, const QByteArray &request) {
    drop();
    m_callName = callName;
    m_siteId = siteId;
    m_request = request;
    m_answer = std::async(std::launch::async, [this, callName, siteId, request] {
        return m_transport.PostTradingRequest(callName, siteId, request);
    });
}

std::optional<HttpClient::Response> PagePrefetch::take(const QString &callName, const QString &siteId,
                                                       const QByteArray &request) {
    if (!m_answer.valid()) {
        return std::nullopt;
    }
    if (callName != m_callName || siteId != m_siteId || request != m_request) {
        drop();
        return std::nullopt;
    }
    m_request.clear();
    return m_answer.get();
}

void PagePrefetch::drop() {
    if (m_answer.valid()) {
        m_answer.get();
    }
    m_request.clear();
}
