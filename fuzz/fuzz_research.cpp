// A research service's answer through every reader of ResearchAnswers and the ranking page.

#include "FuzzSupport.h"
#include "net/AnswerLimits.h"
#include "research/RankingPage.h"
#include "research/ResearchAnswers.h"

#include <QDomDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzSupport::start();
    // As the research client reads an answer: within the limits, then without namespace processing.
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QDomDocument doc;
    if (!AnswerLimits().check(body).isEmpty() || !doc.setContent(body, false)) {
        return 0;
    }
    ResearchAnswers::succeeded(doc);
    ResearchAnswers::succeeded(doc, QStringLiteral("ack"));
    ResearchAnswers::popularSearches(doc);
    ResearchAnswers::topSellingProducts(doc);
    ResearchAnswers::mostWatchedItems(doc);
    ResearchAnswers::priceResearch(doc);
    ResearchAnswers::popularItemIds(doc);
    QList<ResearchAnswers::RankedItem> items = ResearchAnswers::itemDetails(doc);
    ResearchAnswers::rankBySales(items);
    RankingPage::html(items);
    return 0;
}
