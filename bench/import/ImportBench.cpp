// Imports against their floor: the same rows inserted through the program's own connection with one
// prepared statement in one transaction. Measured: the category tree of an 18,000-category site from
// SorvaneSim's answer, and 10,000 orders downloaded from SorvaneSim in 200 pages over loopback with
// their PayPal lookups (and, to tell the network from the database, the same 200 pages imported from
// memory). A second marketplace answers every request after 100 ms, as a distant one would: 1,000
// orders from it with their lookups against the same download without lookups, and the wall time
// the lookups would allow if they all ran side by side as far as the engine lets them.
#include "OrderScenario.h"
#include "RatioReporter.h"

#include "SimServer.h"
#include "TestHome.h"

#include "app/AppContext.h"
#include "engine/CallEngine.h"
#include "engine/ResponseHandler.h"
#include "engine/RunLog.h"
#include "import/PayPalDetails.h"
#include "import/ResponseImporter.h"
#include "settings/IniFile.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Orders = 10000;
constexpr int SlowOrders = 1000;
constexpr int LatencyMs = 100;

// Keeps every answer, and hands it on to the importer when there is one.
class KeepAnswers : public ResponseHandler {
public:
    explicit KeepAnswers(ResponseHandler *next = nullptr) : m_next(next) {}
    bool ImportResponse(const QString &call, const QDomDocument &response, const QString &key) override {
        answers << response.cloneNode(true).toDocument();
        return m_next ? m_next->ImportResponse(call, response, key) : true;
    }
    void RecordListing(const QString &, const QString &, const QString &) override {}
    void RecordListingTimes(const QString &, const QString &, const QString &, const QString &,
                            const QString &) override {}
    void RecordOrderAction(const QString &, const QString &) override {}
    void FinishPages() override {}
    QList<QDomDocument> answers;

private:
    ResponseHandler *m_next;
};

// A program folder pointed at the simulator, with the seller's account.
struct Home : SellerHome {
    explicit Home(const SimServer *sim) : SellerHome(BenchToken, sim) {}

    int call(const QString &callName, ResponseHandler &handler) {
        QuietLog log;
        RecordingPrompter prompter;
        CallEngine engine(*ctx, log, prompter, handler, TradingEnvironment::read(ctx->dm().home()));
        engine.setAccountChoice(QStringLiteral("shop1"));
        ctx->CurrentCallName = callName;
        const int result = engine.ExecuteCall(QStringLiteral("-1"));
        engine.ResetListParams(callName, QStringLiteral("shop1"));
        return result;
    }
};

// What the benchmarks share: the simulator, its answers, and the rows the floors insert.
struct Shared {
    SimServer sim;
    SimServer slowSim;
    QByteArray categoryAnswer;
    QList<QVariantList> categoryRows; // CategoryID, CategoryLevel, CategoryName, CategoryParentID, leaf
    QList<QDomDocument> orderPages;
    QStringList orderColumns;
    QList<QVariantList> orderRows;
};
Shared *g = nullptr;

bool prepare(QString *why) {
    if (!g->sim.start(orderScenario(BenchToken, Orders), {}, why) ||
        !g->slowSim.start(orderScenario(BenchToken, SlowOrders),
                          {QStringLiteral("--latency"), QString::number(LatencyMs)}, why)) {
        return false;
    }
    Home home(&g->sim);
    KeepAnswers categories;
    if (home.call(QStringLiteral("GetCategories"), categories) != CallEngine::Done || categories.answers.isEmpty()) {
        *why = QStringLiteral("GetCategories failed");
        return false;
    }
    g->categoryAnswer = categories.answers.first().toByteArray(-1);
    const QDomElement array =
        categories.answers.first().documentElement().firstChildElement(QStringLiteral("CategoryArray"));
    for (QDomElement c = array.firstChildElement(QStringLiteral("Category")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("Category"))) {
        const auto text = [&](const char *name) { return c.firstChildElement(QLatin1String(name)).text(); };
        g->categoryRows << QVariantList{text("CategoryID"), text("CategoryLevel"), text("CategoryName"),
                                        text("CategoryParentID"), text("LeafCategory")};
    }

    QuietLog log;
    ResponseImporter importer(*home.ctx, log);
    KeepAnswers pages(&importer);
    if (home.call(QStringLiteral("GetSellerTransactions"), pages) != CallEngine::Done) {
        *why = QStringLiteral("GetSellerTransactions failed");
        return false;
    }
    g->orderPages = pages.answers;
    QSqlQuery q(home.ctx->dm().database());
    q.exec(QStringLiteral(
        "select AmountPaid,Email,UserID,Name1,Street1,Street2,Street3,CityName,StateOrProvince,Country,Phone,"
        "PostalCode,CreatedDate,ItemID,Title,SKU,ViewItemURL,QuantityPurchased,LotSize,TransactionID,"
        "ExternalTransactionID,OrderID,TransactionPrice,PaidTime,FinalValueFee,TransactionSiteID,ShippingService,"
        "ShippingServiceCost,BuyerCheckoutMessage,VARSKU,OrderLineItemID,salesrecordnum,shippedtime,Status,"
        "account_name from sor_tab_GetSellerTransactions"));
    for (int i = 0; i < q.record().count(); ++i) {
        g->orderColumns << q.record().fieldName(i);
    }
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < g->orderColumns.size(); ++i) {
            row << q.value(i);
        }
        g->orderRows << row;
    }
    std::printf("category answer: %lld bytes, %lld categories; orders: %lld pages, %lld rows\n",
                static_cast<long long>(g->categoryAnswer.size()), static_cast<long long>(g->categoryRows.size()),
                static_cast<long long>(g->orderPages.size()), static_cast<long long>(g->orderRows.size()));
    return g->orderRows.size() == Orders;
}

void BM_CategoryFloor(benchmark::State &state) {
    Home home(nullptr);
    QSqlDatabase db = home.ctx->dm().database();
    for (auto _ : state) {
        QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
        QSqlQuery clear(db);
        clear.exec(QStringLiteral("delete from sor_tab_categories where site_id=0"));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into sor_tab_categories(site_id,CategoryID,CategoryLevel,CategoryName,"
                                 "CategoryParentID,leaf) values(0,?,?,?,?,?)"));
        for (const QVariantList &row : g->categoryRows) {
            for (int i = 0; i < row.size(); ++i) {
                q.bindValue(i, row[i]);
            }
            q.exec();
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    }
    state.SetItemsProcessed(state.iterations() * g->categoryRows.size());
}

void categoryImport(benchmark::State &state, bool parse) {
    Home home(nullptr);
    QuietLog log;
    ResponseImporter importer(*home.ctx, log);
    QDomDocument parsed;
    parsed.setContent(g->categoryAnswer);
    for (auto _ : state) {
        QDomDocument doc = parsed;
        if (parse) {
            doc.setContent(g->categoryAnswer);
        }
        if (!importer.ImportResponse(QStringLiteral("GetCategories"), doc, QStringLiteral("-1"))) {
            state.SkipWithError("import failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * g->categoryRows.size());
}

void BM_CategoryImport(benchmark::State &state) {
    categoryImport(state, false);
}

void BM_CategoryAnswerImport(benchmark::State &state) {
    categoryImport(state, true);
}

void BM_OrderFloor(benchmark::State &state) {
    QStringList marks;
    for (int i = 0; i < g->orderColumns.size(); ++i) {
        marks << QStringLiteral("?");
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_unique<Home>(nullptr);
        state.ResumeTiming();
        {
            // Gone before the program folder is: a connection still held when it closes is a warning.
            QSqlDatabase db = home->ctx->dm().database();
            QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into sor_tab_GetSellerTransactions(%1) values(%2)")
                          .arg(g->orderColumns.join(u','), marks.join(u',')));
            for (const QVariantList &row : g->orderRows) {
                for (int i = 0; i < row.size(); ++i) {
                    q.bindValue(i, row[i]);
                }
                q.exec();
            }
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        }
        state.PauseTiming();
        home.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * g->orderRows.size());
}

void BM_OrderImportOnly(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_unique<Home>(nullptr);
        home->ctx->CurrentAccount.PayPalAPIUserName.clear(); // no lookups: the database's share alone
        QuietLog log;
        ResponseImporter importer(*home->ctx, log);
        state.ResumeTiming();
        for (const QDomDocument &page : g->orderPages) {
            importer.ImportResponse(QStringLiteral("GetSellerTransactions"), page, QStringLiteral("-1"));
        }
        state.PauseTiming();
        home.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Orders);
}

void orderDownload(benchmark::State &state, SimServer &sim, int orders, bool payPal) {
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_unique<Home>(&sim);
        if (!payPal) {
            QSqlQuery(home->ctx->dm().database())
                .exec(QStringLiteral("update sor_tab_eBayAccounts set PayPalAPIUserName=''"));
        }
        QuietLog log;
        ResponseImporter importer(*home->ctx, log);
        state.ResumeTiming();
        if (home->call(QStringLiteral("GetSellerTransactions"), importer) != CallEngine::Done) {
            state.SkipWithError("download failed");
        }
        state.PauseTiming();
        QSqlQuery q(home->ctx->dm().database());
        q.exec(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions where ppPAYERID<>''"));
        if (!q.next() || q.value(0).toInt() != (payPal ? orders : 0)) {
            state.SkipWithError("not every order has its PayPal details");
        }
        q.finish();
        home.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * orders);
}

void BM_OrderDownload(benchmark::State &state) {
    orderDownload(state, g->sim, Orders, true);
}

void BM_OrderDownloadWithoutPayPal(benchmark::State &state) {
    orderDownload(state, g->sim, Orders, false);
}

// What the latency allows: the pages one after the other, each page's lookups PayPalDetails::Parallel
// at a time.
void slowDownload(benchmark::State &state, bool payPal) {
    orderDownload(state, g->slowSim, SlowOrders, payPal);
    const int pages = SlowOrders / OrdersPerPage;
    const int rounds = payPal ? pages * ((OrdersPerPage + PayPalDetails::Parallel - 1) / PayPalDetails::Parallel) : 0;
    state.counters["allowed_ms"] = double((pages + rounds) * LatencyMs);
}

void BM_SlowOrderDownload(benchmark::State &state) {
    slowDownload(state, true);
}

void BM_SlowOrderDownloadWithoutPayPal(benchmark::State &state) {
    slowDownload(state, false);
}

BENCHMARK(BM_CategoryFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CategoryImport)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CategoryAnswerImport)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OrderFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OrderImportOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OrderDownloadWithoutPayPal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_OrderDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SlowOrderDownloadWithoutPayPal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SlowOrderDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Shared shared;
    g = &shared;
    QString why;
    if (!prepare(&why)) {
        std::fprintf(stderr, "import_bench: %s\n", qPrintable(why));
        return 1;
    }
    RatioReporter reporter({{"BM_CategoryImport", "BM_CategoryFloor"},
                            {"BM_CategoryAnswerImport", "BM_CategoryFloor"},
                            {"BM_OrderImportOnly", "BM_OrderFloor"},
                            {"BM_OrderDownloadWithoutPayPal", "BM_OrderFloor"},
                            {"BM_OrderDownload", "BM_OrderFloor"},
                            {"BM_SlowOrderDownload", "BM_SlowOrderDownloadWithoutPayPal"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
