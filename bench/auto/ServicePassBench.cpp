// A pass of SorvaneAuto over 20 accounts with 50 due items each against SorvaneSim, per listing, against
// its floor: the same two calls per listing (AddItem with a fresh UUID, then GetItem of the new item)
// posted bare over the same loopback connection, without the engine, the queue or the database.
// What the pass costs beyond the calls is the engine's and the queue's overhead.
#include "RatioReporter.h"

#include "SimServer.h"
#include "TestHome.h"

#include "app/AppContext.h"
#include "automation/ServiceRunner.h"
#include "engine/RunLog.h"
#include "engine/TradingTransport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

namespace {

// Every pass covers 20 × 50 = 1000 items, the count both benchmarks report as processed.
constexpr int Accounts = 20;
constexpr int ItemsPerAccount = 50;

// Keeps the run quiet except for lines reporting a failure or a network error, which go to stderr.
class QuietLog : public RunLog {
public:
    void append(const QString &line) override {
        if (line.contains(QStringLiteral("失败")) || line.contains(QStringLiteral("网络错误"))) {
            std::fprintf(stderr, "%s\n", qPrintable(line));
        }
    }
};

QString token(int n) {
    return QStringLiteral("BENCH-TOKEN-%1").arg(n);
}

// The simulator gets only the accounts and their tokens; the items to list come from the database.
QJsonObject scenario() {
    QJsonArray accounts;
    for (int n = 0; n < Accounts; ++n) {
        accounts << QJsonObject{{"userId", QStringLiteral("shop%1").arg(n)},
                                {"token", token(n)},
                                {"paypal", QJsonObject{{"email", QStringLiteral("pay@shop%1.example").arg(n)}}}};
    }
    return QJsonObject{{"accounts", accounts}};
}

// Lives in main for the whole run; g points at it for the benchmarks and helpers.
struct Shared {
    SimServer sim;
    QTemporaryDir dir;
    std::unique_ptr<AppContext> ctx;
    QStringList requests; // one AddItem request per item, as the engine built it, with its token
};
Shared *g = nullptr;

// A failing statement is printed, and the setup goes on.
void exec(const QString &sql) {
    QSqlQuery q(g->ctx->dm().database());
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(sql));
    }
}

bool prepare(QString *why) {
    if (!g->sim.start(scenario(), {QStringLiteral("--categories"), QStringLiteral("200")}, why)) {
        return false;
    }
    // The config is pointed at the simulator before the AppContext is made on the folder.
    SimServer::configure(QDir(g->dir.path()).filePath(QStringLiteral("SorConfig.ini")), g->sim);
    g->ctx = std::make_unique<AppContext>(ProgramHome(g->dir.path()));
    if (!StartDatabase(*g->ctx, why)) {
        return false;
    }
    // Shipping rule 2, which every item below refers to.
    exec(QStringLiteral(
        "insert into sor_tab_Shipping(Shipping_ID,site_id,SPD_Shipping_RuleName,SPD_ShippingType,"
        "SPD_ShippingServiceOptions0_ShippingServicePriority,SPD_ShippingServiceOptions0_ShippingService,"
        "SPD_ShippingServiceOptions0_ShippingServiceCost) values(2,0,'US','Flat','1','USPSFirstClass',"
        "'2.00')"));
    for (int n = 0; n < Accounts; ++n) {
        exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalEmailAddress) values"
                            "('shop%1','%2','pay@shop%1.example')")
                 .arg(n)
                 .arg(token(n)));
        for (int i = 0; i < ItemsPerAccount; ++i) {
            // Each item's schedule time is long past, so every item is due at every pass.
            exec(QStringLiteral("insert into sor_tab_items(account_name,Site,Title,PrimaryCategory_CategoryID,"
                                "StartPrice,Quantity,ListingType,ListingDuration,Currency99,Country,Location,"
                                "PaymentMethods,DispatchTimeMax,ConditionID,Description,Shipping_ID,ReturnPolicy_ID,"
                                "ItemSpecifics_No,ScheduleTime) values('shop%1','US','Jeans %2','11483','19.99','5',"
                                "'FixedPriceItem','GTC','USD','CN','Shenzhen','PayPal','3','1000','Blue jeans',2,1,1,"
                                "'2020-01-01 08:00:00')")
                     .arg(n)
                     .arg(i));
        }
    }
    // The floor's requests: what the service sends, token added as the engine adds it.
    QuietLog log;
    {
        // One AddItem pass for shop0 only, in its own scope so the runner is gone before the queue
        // is read.
        ServiceRunner runner(*g->ctx, log);
        runner.start();
        runner.RunServicePass(ServiceChoice{{QStringLiteral("AddItem")}, QStringLiteral("shop0")}, false);
    }
    QSqlQuery q(g->ctx->dm().database());
    q.exec(QStringLiteral("select xml_request from sor_tab_commands where command_name='AddItem'"));
    // Only the first queued AddItem request is kept; it serves every account, each with its own
    // token added.
    const QString request = q.next() ? q.value(0).toString() : QString();
    if (request.isEmpty()) {
        *why = QStringLiteral("no AddItem request was queued");
        return false;
    }
    for (int n = 0; n < Accounts; ++n) {
        QString r = request;
        // The credentials go in just before the closing tag, so requests[n] carries token(n).
        r.replace(QStringLiteral("</AddItemRequest>"),
                  QStringLiteral("<RequesterCredentials><eBayAuthToken>%1</eBayAuthToken></RequesterCredentials>"
                                 "</AddItemRequest>")
                      .arg(token(n)));
        g->requests << r;
    }
    return true;
}

void resetItems() {
    // Clears the listed state and the command queue, so each timed pass lists every item afresh.
    exec(QStringLiteral("update sor_tab_items set EbayStatus=NULL,eBayItemID=NULL,ListingUUID=NULL"));
    exec(QStringLiteral("delete from sor_tab_commands"));
}

void BM_BareCalls(benchmark::State &state) {
    // Matches the 32-hex-digit UUID; each AddItem gets a fresh uppercase Id128 UUID of the same
    // form.
    static const QRegularExpression uuid(QStringLiteral("<UUID>[0-9A-F]{32}</UUID>"));
    static const QRegularExpression itemId(QStringLiteral("<ItemID>(\\d+)</ItemID>"));
    const ProgramHome home(g->dir.path());
    TradingTransport transport(TradingEnvironment::read(home), readNetworkOptions(home));
    int failures = 0;
    for (auto _ : state) {
        for (int n = 0; n < Accounts; ++n) {
            for (int i = 0; i < ItemsPerAccount; ++i) {
                // Copies the account's request each time, so the UUID swap starts from the queued
                // form.
                QString request = g->requests[n];
                request.replace(
                    uuid, QStringLiteral("<UUID>%1</UUID>").arg(QUuid::createUuid().toString(QUuid::Id128).toUpper()));
                const HttpClient::Response added =
                    transport.PostTradingRequest(QStringLiteral("AddItem"), QStringLiteral("0"), request.toUtf8());
                // An AddItem answer without an ItemID counts as a failure, and GetItem is then
                // sent with an empty id.
                const QString id = itemId.match(QString::fromUtf8(added.body)).captured(1);
                failures += id.isEmpty() ? 1 : 0;
                const QString getItem =
                    QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><GetItemRequest "
                                   "xmlns=\"urn:ebay:apis:eBLBaseComponents\"><ItemID>%1</ItemID>"
                                   "<RequesterCredentials><eBayAuthToken>%2</eBayAuthToken></RequesterCredentials>"
                                   "</GetItemRequest>")
                        .arg(id, token(n));
                transport.PostTradingRequest(QStringLiteral("GetItem"), QStringLiteral("0"), getItem.toUtf8());
            }
        }
    }
    state.counters["failures"] = failures;
    // Both benchmarks count listings, so items_per_second compares the two per listing.
    state.SetItemsProcessed(state.iterations() * Accounts * ItemsPerAccount);
}

void BM_ServicePass(benchmark::State &state) {
    QuietLog log;
    // One runner serves all iterations and is started once, so taking the database stays outside
    // the timed loop.
    ServiceRunner runner(*g->ctx, log);
    runner.start();
    int listed = 0;
    for (auto _ : state) {
        // The reset and the count of listed items stay outside the timing.
        state.PauseTiming();
        resetItems();
        state.ResumeTiming();
        runner.RunServicePass(ServiceChoice{{QStringLiteral("AddItem")}, {}}, false);
        state.PauseTiming();
        QSqlQuery q(g->ctx->dm().database());
        q.exec(QStringLiteral("select count(*) from sor_tab_items where EbayStatus=1"));
        // Holds the last iteration's count.
        listed = q.next() ? q.value(0).toInt() : 0;
        state.ResumeTiming();
    }
    state.counters["listed"] = listed;
    state.SetItemsProcessed(state.iterations() * Accounts * ItemsPerAccount);
}

// Two iterations each, timed on the wall clock because the work is network calls.
BENCHMARK(BM_BareCalls)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ServicePass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Shared shared;
    // Shared is made after the Qt application and destroyed before it.
    g = &shared;
    QString why;
    // A failed setup ends with exit 1 before any benchmark runs.
    if (!prepare(&why)) {
        std::fprintf(stderr, "auto_bench: %s\n", qPrintable(why));
        return 1;
    }
    // The pass is reported as a share of the bare calls' rate.
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{{"BM_ServicePass", "BM_BareCalls"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
