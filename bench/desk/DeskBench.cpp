// The main window with a year of sales: 100,000 orders and 50,000 items (20 KB descriptions) for
// five accounts. Counts, first screens and the account switch are measured against floors of the
// same run (the same tables scanned, the same rows read, through SQLite's C interface).
#include "RatioReporter.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "lists/ListQuery.h"
#include "lists/NavigationTree.h"
#include "main/RecordListModel.h"
#include "main/TfrmMainLocalEBay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

constexpr int Orders = 100000;
constexpr int Items = 50000;
const char *const Accounts[] = {"east_shop", "global_gadgets", "shoes4u", "东方小铺", "o'brien_store"};

QString g_home;
std::unique_ptr<AppContext> g_ctx;
sqlite3 *g_raw = nullptr;

void exec(sqlite3 *db, const char *sql) {
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        qFatal("%s: %s", sql, error);
    }
}

// Builds the database once; later runs reuse it.
void generate(const QString &file) {
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; BEGIN");
    for (const char *a : Accounts) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "insert into sor_tab_eBayAccounts(account_name,token) values(?,'T')", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, a, -1, SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
    const QByteArray description = QByteArray("<p>Quality item, fast shipping &amp; easy returns.</p>").repeated(370);
    sqlite3_stmt *item = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into sor_tab_items(Title,SKU,ListingType,ListingDuration,StartPrice,Quantity,Site,"
                       "account_name,EbayStatus,QuantitySold,eBayItemID,Description,EndTime,TimeLeft,Shipping_ID,"
                       "ReturnPolicy_ID,ItemSpecifics_No) values(?,?,'FixedPriceItem','GTC',?,'10','US',?,?,?,?,?,"
                       "'2027-01-01T00:00:00.000Z','20天 5时',1,1,1)",
                       -1, &item, nullptr);
    for (int i = 0; i < Items; ++i) {
        const QByteArray title = QStringLiteral("LED Desk Lamp 台灯 model %1").arg(i).toUtf8();
        const QByteArray sku = QStringLiteral("SKU-%1").arg(i % 5000).toUtf8();
        const QByteArray price = QByteArray::number(5 + i % 50) + ".99";
        const QByteArray sold = QByteArray::number(i % 4);
        const QByteArray itemId = QByteArray::number(110000000000LL + i);
        sqlite3_bind_text(item, 1, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 2, sku.constData(), int(sku.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 3, price.constData(), int(price.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 4, Accounts[i % 5], -1, SQLITE_STATIC);
        if (i % 10 == 0) {
            sqlite3_bind_null(item, 5);
        } else {
            sqlite3_bind_int(item, 5, i % 3 == 0 ? 0 : 1);
        }
        sqlite3_bind_text(item, 6, sold.constData(), int(sold.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 7, itemId.constData(), int(itemId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 8, description.constData(), int(description.size()), SQLITE_STATIC);
        sqlite3_step(item);
        sqlite3_reset(item);
    }
    sqlite3_finalize(item);
    sqlite3_stmt *order = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,UserID,Name1,Street1,CityName,"
                       "Country,Title,SKU,QuantityPurchased,LotSize,AmountPaid,CreatedDate,Status,account_name,"
                       "shippedtime,TransactionSiteID,PaidTime,Email,salesrecordnum,CommentStatus) values(?,?,?,"
                       "'Buyer Name','1 Main St','Springfield','US',?,?,'1','','19.99',?,?,?,?,'US',?,?,?,?)",
                       -1, &order, nullptr);
    for (int i = 0; i < Orders; ++i) {
        const QByteArray itemId = QByteArray::number(110000000000LL + i % Items);
        const QByteArray transaction = QByteArray::number(2000000000LL + i);
        const QByteArray buyer = "buyer_" + QByteArray::number(i % 20000);
        const QByteArray title = QStringLiteral("LED Desk Lamp 台灯 model %1").arg(i % Items).toUtf8();
        const QByteArray date = QStringLiteral("2026-%1-%2T08:15:00.000Z")
                                    .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                    .toUtf8();
        sqlite3_bind_text(order, 1, itemId.constData(), int(itemId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(order, 2, transaction.constData(), int(transaction.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(order, 3, buyer.constData(), int(buyer.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(order, 4, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(order, 5, "SKU-1", -1, SQLITE_STATIC);
        sqlite3_bind_text(order, 6, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(order, 7, i % 10 == 0 ? "0" : "1", -1, SQLITE_STATIC);
        sqlite3_bind_text(order, 8, Accounts[i % 5], -1, SQLITE_STATIC);
        if (i % 3 == 0) {
            sqlite3_bind_null(order, 9);
        } else {
            sqlite3_bind_text(order, 9, date.constData(), 10, SQLITE_TRANSIENT);
        }
        sqlite3_bind_text(order, 10, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(order, 11, "buyer@example.com", -1, SQLITE_STATIC);
        sqlite3_bind_int(order, 12, i);
        if (i % 97 == 0) {
            sqlite3_bind_int(order, 13, 1);
        } else {
            sqlite3_bind_null(order, 13);
        }
        sqlite3_step(order);
        sqlite3_reset(order);
    }
    sqlite3_finalize(order);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

void BM_FloorScanTables(benchmark::State &state) {
    for (auto _ : state) {
        for (const char *sql :
             {"select count(*) from sor_tab_items", "select count(*) from sor_tab_GetSellerTransactions",
              "select count(*) from sor_tab_temp_items", "select count(*) from sor_tab_GetBestOffers",
              "select count(*) from sor_tab_GetMemberMessages", "select count(*) from sor_tab_ReplyMessages",
              "select count(*) from sor_tab_NewMessages", "select count(*) from sor_tab_mailOutbox"}) {
            exec(g_raw, sql);
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RefreshCounts(benchmark::State &state) {
    const QString account = state.range(0) ? QString::fromUtf8(Accounts[3]) : QString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ListQuery::countAll(g_ctx->dm().database(), g_ctx->dm().dialect(), account));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FloorFirstScreen(benchmark::State &state) {
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(g_raw,
                       "select LocalNo,account_name,Title,SKU,QuantityPurchased,LotSize,AmountPaid,CreatedDate,UserID,"
                       "Email,ItemID,TransactionID,salesrecordnum,PaidTime,TransactionSiteID,Country,CompleteSale "
                       "from sor_tab_GetSellerTransactions order by LocalNo desc limit 200",
                       -1, &s, nullptr);
    for (auto _ : state) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < 17; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            }
        }
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    state.SetItemsProcessed(state.iterations());
}

void BM_FirstScreen(benchmark::State &state) {
    const ListKind *kind = ListKinds::find(int(state.range(0)));
    ListFilter filter;
    if (kind->folderFilter) {
        filter.folderMenuId = kind->kind == -3 ? 12 : 13;
    }
    RecordListModel model;
    for (auto _ : state) {
        model.load(g_ctx->dm().database(), *kind, filter);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_AccountSwitch(benchmark::State &state) {
    const ListKind *kind = ListKinds::find(4);
    RecordListModel model;
    int i = 0;
    for (auto _ : state) {
        ListFilter filter;
        filter.account = QString::fromUtf8(Accounts[i++ % 5]);
        model.load(g_ctx->dm().database(), *kind, filter);
        benchmark::DoNotOptimize(ListQuery::countAll(g_ctx->dm().database(), g_ctx->dm().dialect(), filter.account));
    }
    state.SetItemsProcessed(state.iterations());
}

// Every paid order not yet shipped, checked with 全选: the record numbers a command gets.
void BM_FloorCheckAll(benchmark::State &state) {
    const QByteArray sql = (QStringLiteral("select a.LocalNo from sor_tab_GetSellerTransactions a where ") +
                            ListKinds::find(4)->condition(QStringLiteral("length")) +
                            QStringLiteral(" order by a.LocalNo desc"))
                               .toUtf8();
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(g_raw, sql.constData(), -1, &s, nullptr);
    QList<qint64> ids;
    for (auto _ : state) {
        ids.clear();
        while (sqlite3_step(s) == SQLITE_ROW) {
            ids << sqlite3_column_int64(s, 0);
        }
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    state.counters["ids"] = double(ids.size());
    state.SetItemsProcessed(state.iterations());
}

void BM_CheckAll(benchmark::State &state) {
    RecordListModel model;
    model.load(g_ctx->dm().database(), *ListKinds::find(4), ListFilter());
    model.setAllChecked(true);
    model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    qsizetype count = 0;
    for (auto _ : state) {
        count = model.checkedIds().size();
    }
    state.counters["ids"] = double(count);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FloorScanTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshCounts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstScreen)->Arg(4)->Arg(200)->Arg(1)->Arg(-3)->Arg(42)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorCheckAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAll)->Unit(benchmark::kMillisecond);

long residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    g_home = qEnvironmentVariable("SORVANE_BENCH_HOME", QDir::temp().filePath(QStringLiteral("sorvane-desk-bench")));
    QDir().mkpath(g_home);
    const QString file = QDir(g_home).filePath(QStringLiteral("eBayDB.db"));
    const bool fresh = !QFile::exists(file);
    g_ctx = std::make_unique<AppContext>(ProgramHome(g_home));
    QString error;
    if (!StartDatabase(*g_ctx, &error)) {
        qFatal("%s", qPrintable(error));
    }
    if (fresh) {
        generate(file);
    }
    sqlite3_open(file.toUtf8().constData(), &g_raw);

    RatioReporter reporter({{"BM_RefreshCounts", "BM_FloorScanTables"},
                            {"BM_FirstScreen", "BM_FloorFirstScreen"},
                            {"BM_CheckAll", "BM_FloorCheckAll"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The running desk: the main window shown on its first list.
    const long before = residentKilobytes();
    {
        struct Quiet : Prompter {
            void inform(const QString &) override {}
            bool confirm(const QString &) override { return true; }
            bool askText(const QString &, const QString &, QString *) override { return false; }
        } prompter;
        g_ctx->Session.UserName = QStringLiteral("Admin");
        TfrmMainLocalEBay window(*g_ctx, prompter);
        window.show();
        window.OpenNode(NavNode{29, QStringLiteral("已付款未发货"), 4, 27, 12, 3});
        app.processEvents();
        std::printf("memory of the desk with the paid orders open: %ld MB (process %ld MB before the window)\n",
                    residentKilobytes() / 1024, before / 1024);
    }
    sqlite3_close(g_raw);
    g_ctx.reset(); // before Qt's own statics go
    benchmark::Shutdown();
    return 0;
}
