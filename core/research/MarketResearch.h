#pragma once

#include "net/HttpClient.h"
#include "research/ResearchAnswers.h"
#include "research/ResearchRequests.h"

#include <QDomDocument>

class ProgramHome;

// Asks the research services and reads their answers. Blocking: windows call it off their thread.
class MarketResearch {
public:
    enum class Status {
        Success,    // the service answered Success; value holds the answer
        NotSuccess, // the service answered, but not Success: nothing to show
        Failed,     // no usable answer (network, HTTP status, size, not XML); error says why
    };
    template <class T> struct Result {
        Status status = Status::Failed;
        QString error;
        T value{};
    };

    MarketResearch(ResearchRequests::Settings settings, HttpClient::Options network);
    explicit MarketResearch(const ProgramHome &home);

    Result<ResearchAnswers::PopularSearches> popularSearches(const QString &siteId, const QString &categoryId,
                                                             const QString &keywords);
    Result<QList<ResearchAnswers::TopProduct>> topSellingProducts(const QString &siteId);
    Result<QList<ResearchAnswers::WatchedItem>> mostWatchedItems(const QString &siteId, const QString &categoryId);
    Result<ResearchAnswers::PriceResearch> priceResearch(const QString &keywords, const QString &siteId);
    // The popular items of the keywords with their details, most sold first. Success only when both
    // answers are; no popular item is an empty ranking without asking for details.
    Result<QList<ResearchAnswers::RankedItem>> ranking(const QString &keywords, const QString &siteId);

private:
    struct Fetched {
        QDomDocument doc;
        QString error; // empty when doc holds the answer
    };
    Fetched fetch(const QString &url) const;
    template <class T, class Read> Result<T> ask(const QString &url, const QString &ackElement, Read read) const;

    ResearchRequests m_requests;
    HttpClient m_http;
};
