// A marketplace answer through the import of its call, inside a transaction that is rolled back, so
// every input meets the same empty tables. The call is the one the root element names
// (GetSellerTransactionsResponse is GetSellerTransactions); any other root picks one of the calls.

#include "FuzzSupport.h"
#include "app/AppContext.h"
#include "engine/RunLog.h"
#include "import/AfterSaleImport.h"
#include "import/ImportBatch.h"
#include "import/ListingImport.h"
#include "import/OrderImport.h"
#include "import/ReferenceImport.h"
#include "net/AnswerLimits.h"

#include <QDomDocument>
#include <QSqlQuery>

#include <functional>

namespace {

class QuietLog : public RunLog {
public:
    void append(const QString &) override {}
};

using Import = std::function<bool(ImportBatch &, const QDomElement &)>;

struct Call {
    QString name;
    Import import;
};

const QString Account = QStringLiteral("fuzzseller");
constexpr int SiteId = 0;

const QList<Call> &calls() {
    static const QList<Call> list{
        {QStringLiteral("GetSellerTransactions"),
         [](ImportBatch &b, const QDomElement &r) {
             QStringList payPalIds;
             return OrderImport::importTransactions(b, r, Account, &payPalIds);
         }},
        {QStringLiteral("GetMemberMessages"),
         [](ImportBatch &b, const QDomElement &r) { return AfterSaleImport::importMemberMessages(b, r, Account); }},
        {QStringLiteral("GetUserDisputes"),
         [](ImportBatch &b, const QDomElement &r) { return AfterSaleImport::importDisputes(b, r, Account); }},
        {QStringLiteral("GetBestOffers"),
         [](ImportBatch &b, const QDomElement &r) { return AfterSaleImport::importBestOffers(b, r, Account); }},
        {QStringLiteral("GetFeedback"),
         [](ImportBatch &b, const QDomElement &r) { return OrderImport::importFeedback(b, r); }},
        {QStringLiteral("GetSellerList"),
         [](ImportBatch &b, const QDomElement &r) { return ListingImport::importSellerList(b, r); }},
        {QStringLiteral("GetStore"),
         [](ImportBatch &b, const QDomElement &r) {
             return ReferenceImport::importStoreCategories(b, r, SiteId, Account);
         }},
        {QStringLiteral("GeteBayDetails"),
         [](ImportBatch &b, const QDomElement &r) {
             return ReferenceImport::importShippingServices(b, r, QStringLiteral("US"));
         }},
        {QStringLiteral("GetCategorySpecifics"),
         [](ImportBatch &b, const QDomElement &r) { return ReferenceImport::importCategorySpecifics(b, r, SiteId); }},
        {QStringLiteral("GetCategories"),
         [](ImportBatch &b, const QDomElement &r) { return ReferenceImport::importCategories(b, r, SiteId); }},
        {QStringLiteral("GetCategory2CS"),
         [](ImportBatch &b, const QDomElement &r) { return ReferenceImport::importCharacteristicSets(b, r, SiteId); }},
        // The fees of a listing answer.
        {QStringLiteral("AddItem"),
         [](ImportBatch &, const QDomElement &r) {
             ListingImport::listingFee(ListingImport::feesOf(r));
             return true;
         }},
    };
    return list;
}

const Call &callFor(const QString &root) {
    for (const Call &call : calls()) {
        if (root == call.name + QLatin1String("Response")) {
            return call;
        }
    }
    return calls().at(static_cast<int>(qHash(root) % static_cast<size_t>(calls().size())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    AppContext &ctx = FuzzSupport::context();
    // As the engine reads an answer: within the limits, then without namespace processing.
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QDomDocument doc;
    if (!AnswerLimits().check(body).isEmpty() || !doc.setContent(body, false)) {
        return 0;
    }
    const QDomElement root = doc.documentElement();
    if (root.isNull()) {
        return 0;
    }
    const Call &call = callFor(root.tagName());
    QuietLog log;
    QSqlQuery q(ctx.dm().database());
    q.exec(QStringLiteral("BEGIN"));
    ImportBatch batch(ctx, log, call.name);
    call.import(batch, root);
    q.exec(QStringLiteral("ROLLBACK"));
    return 0;
}
