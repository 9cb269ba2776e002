#include "MarketResearch.h"

#include "engine/EngineSettings.h"
#include "net/AnswerLimits.h"

using namespace ResearchAnswers;

MarketResearch::MarketResearch(ResearchRequests::Settings settings, HttpClient::Options network)
    : m_requests(std::move(settings)), m_http(std::move(network)) {}

MarketResearch::MarketResearch(const ProgramHome &home)
    : MarketResearch(ResearchRequests::Settings::read(home), readNetworkOptions(home)) {}

MarketResearch::Fetched MarketResearch::fetch(const QString &url) const {
    Fetched out;
    const HttpClient::Response r = m_http.get(url, ResearchRequests::headers());
    if (!r.ok) {
        out.error = r.error;
        return out;
    }
    out.error = AnswerLimits(m_http.options().maxBodyBytes).check(r.body);
    if (!out.error.isEmpty()) {
        return out;
    }
    QString parseError;
    int line = 0;
    if (!out.doc.setContent(r.body, false, &parseError, &line)) {
        out.error = r.body.isEmpty() ? QStringLiteral("the answer is empty")
                                     : QStringLiteral("the answer is not XML (line %1: %2)").arg(line).arg(parseError);
    }
    return out;
}

template <class T, class Read>
MarketResearch::Result<T> MarketResearch::ask(const QString &url, const QString &ackElement, Read read) const {
    Result<T> result;
    const Fetched answer = fetch(url);
    if (!answer.error.isEmpty()) {
        result.error = answer.error;
        return result;
    }
    if (!succeeded(answer.doc, ackElement)) {
        result.status = Status::NotSuccess;
        return result;
    }
    result.status = Status::Success;
    result.value = read(answer.doc);
    return result;
}

MarketResearch::Result<PopularSearches>
MarketResearch::popularSearches(const QString &siteId, const QString &categoryId, const QString &keywords) {
    return ask<PopularSearches>(m_requests.popularSearches(siteId, categoryId, keywords), QStringLiteral("Ack"),
                                ResearchAnswers::popularSearches);
}

MarketResearch::Result<QList<TopProduct>> MarketResearch::topSellingProducts(const QString &siteId) {
    return ask<QList<TopProduct>>(m_requests.topSellingProducts(siteId), QStringLiteral("ack"),
                                  ResearchAnswers::topSellingProducts);
}

MarketResearch::Result<QList<WatchedItem>> MarketResearch::mostWatchedItems(const QString &siteId,
                                                                            const QString &categoryId) {
    return ask<QList<WatchedItem>>(m_requests.mostWatchedItems(siteId, categoryId), QStringLiteral("ack"),
                                   ResearchAnswers::mostWatchedItems);
}

MarketResearch::Result<PriceResearch> MarketResearch::priceResearch(const QString &keywords, const QString &siteId) {
    return ask<PriceResearch>(m_requests.priceResearch(keywords, siteId), QStringLiteral("Ack"),
                              ResearchAnswers::priceResearch);
}

MarketResearch::Result<QList<RankedItem>> MarketResearch::ranking(const QString &keywords, const QString &siteId) {
    const auto ids = ask<QStringList>(m_requests.popularItems(keywords, siteId), QStringLiteral("Ack"), popularItemIds);
    if (ids.status != Status::Success || ids.value.isEmpty()) {
        return {ids.status, ids.error, {}};
    }
    auto items = ask<QList<RankedItem>>(m_requests.itemDetails(siteId, ids.value), QStringLiteral("Ack"), itemDetails);
    rankBySales(items.value);
    return items;
}
