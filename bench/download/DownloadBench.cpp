// An order download from a marketplace that answers every request after 100 ms, as a distant one
// would, against its floor: the same number of bare page requests posted one after the other over
// the same loopback connection, each as long as the latency allows. Pages hold 50 orders (what the
// download asks for); of each page's orders, the argument's number were paid through PayPal and are
// looked up (each lookup also waits 100 ms). The download fetches the next page while it imports
// one, so it can stay near the floor while a page's lookups take one round of
// PayPalDetails::Parallel; each further round adds its latency to every page.
#include "OrderScenario.h"
#include "RatioReporter.h"

#include "SimServer.h"
#include "TestHome.h"

#include "app/AppContext.h"
#include "engine/CallEngine.h"
#include "engine/RunLog.h"
#include "engine/TradingTransport.h"
#include "import/PayPalDetails.h"
#include "import/ResponseImporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace {

constexpr int LatencyMs = 100;

struct Home : SellerHome {
    explicit Home(const SimServer &sim) : SellerHome(BenchToken, &sim) {}
};

bool startSim(SimServer &sim, int pages, int payPal, benchmark::State &state) {
    QString why;
    if (!sim.start(
            orderScenario(BenchToken, pages * OrdersPerPage, [payPal](int n) { return n % OrdersPerPage >= payPal; }),
            {QStringLiteral("--latency"), QString::number(LatencyMs)}, &why)) {
        state.SkipWithError(qPrintable(why));
        return false;
    }
    return true;
}

double g_floorMsPerPage = 0;

// Bare page requests one after the other: what the latency allows.
void BM_PageFloor(benchmark::State &state) {
    const int pages = int(state.range(0));
    SimServer sim;
    if (!startSim(sim, pages, 0, state)) {
        return;
    }
    Home home(sim);
    const TradingTransport transport(TradingEnvironment::read(home.ctx->dm().home()),
                                     readNetworkOptions(home.ctx->dm().home()));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString from = now.addDays(-5).toString(Qt::ISODateWithMs);
    const QString to = now.addDays(2).toString(Qt::ISODateWithMs);
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        for (int page = 1; page <= pages; ++page) {
            const QByteArray request =
                QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><GetSellerTransactionsRequest "
                               "xmlns=\"urn:ebay:apis:eBLBaseComponents\"><RequesterCredentials><eBayAuthToken>%1"
                               "</eBayAuthToken></RequesterCredentials><DetailLevel>ReturnAll</DetailLevel>"
                               "<ModTimeFrom>%4</ModTimeFrom><ModTimeTo>%5</ModTimeTo>"
                               "<IncludeContainingOrder>true</IncludeContainingOrder><IncludeFinalValueFee>true"
                               "</IncludeFinalValueFee><Pagination><EntriesPerPage>%2</EntriesPerPage><PageNumber>"
                               "%3</PageNumber></Pagination></GetSellerTransactionsRequest>")
                    .arg(BenchToken)
                    .arg(OrdersPerPage)
                    .arg(page)
                    .arg(from, to)
                    .toUtf8();
            const HttpClient::Response r =
                transport.PostTradingRequest(QStringLiteral("GetSellerTransactions"), QStringLiteral("0"), request);
            if (!r.ok || !r.body.contains("<Ack>Success</Ack>") || !r.body.contains("<TransactionArray>")) {
                state.SkipWithError("a page failed");
            }
        }
        g_floorMsPerPage = double(timer.elapsed()) / pages;
    }
    state.SetItemsProcessed(state.iterations() * pages);
}

void BM_OrderDownload(benchmark::State &state) {
    const int pages = int(state.range(0));
    const int payPal = int(state.range(1));
    SimServer sim;
    if (!startSim(sim, pages, payPal, state)) {
        return;
    }
    QElapsedTimer timer;
    qint64 wallMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_unique<Home>(sim);
        QuietLog log;
        RecordingPrompter prompter;
        ResponseImporter importer(*home->ctx, log);
        CallEngine engine(*home->ctx, log, prompter, importer, TradingEnvironment::read(home->ctx->dm().home()));
        engine.setAccountChoice(QStringLiteral("shop1"));
        home->ctx->CurrentCallName = QStringLiteral("GetSellerTransactions");
        state.ResumeTiming();
        timer.start();
        if (engine.ExecuteCall(QStringLiteral("-1")) != CallEngine::Done) {
            state.SkipWithError("download failed");
        }
        wallMs = timer.elapsed();
        state.PauseTiming();
        QSqlQuery q(home->ctx->dm().database());
        q.exec(QStringLiteral("select count(*),sum(case when ppPAYERID<>'' then 1 else 0 end) "
                              "from sor_tab_GetSellerTransactions"));
        if (!q.next() || q.value(0).toInt() != pages * OrdersPerPage || q.value(1).toInt() != pages * payPal) {
            state.SkipWithError("orders or PayPal details missing");
        }
        q.finish();
        home.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pages);
    state.counters["lookups_per_page"] = payPal;
    state.counters["wall_ms"] = double(wallMs);
    if (g_floorMsPerPage > 0) {
        state.counters["floor_ms"] = g_floorMsPerPage * pages;
        state.counters["x_floor"] = double(wallMs) / (g_floorMsPerPage * pages);
    }
}

BENCHMARK(BM_PageFloor)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// 200 pages with one and with two rounds of lookups a page; where every order is PayPal's, fewer pages.
BENCHMARK(BM_OrderDownload)
    ->Args({200, 0})
    ->Args({200, PayPalDetails::Parallel})
    ->Args({200, 2 * PayPalDetails::Parallel})
    ->Args({40, OrdersPerPage})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{{"BM_OrderDownload", "BM_PageFloor"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
