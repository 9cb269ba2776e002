// The main window with a year of sales (100,000 orders, 50,000 items with 20 KB descriptions, five
// accounts) or, with SORVANE_BENCH_SCALE=years, a big seller's years (1,000,000 orders, 200,000 items
// with 4 KB descriptions, 20 accounts), on SQLite or, with SORVANE_BENCH_DB=postgresql, on the
// PostgreSQL server named by SORVANE_TEST_PG_*. Counts, first screens and the account switch are
// measured against floors of the same run: the same tables scanned, the same rows read, through
// SQLite's C interface or the bare driver.
#include "BenchData.h"
#include "RatioReporter.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "lists/ListQuery.h"
#include "lists/NavigationTree.h"
#include "main/RecordListModel.h"
#include "main/TfrmMainLocalEBay.h"
#include "settings/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

BenchScale g_scale;
QStringList g_accounts;
std::unique_ptr<AppContext> g_ctx;
sqlite3 *g_raw = nullptr; // null on a server

void exec(sqlite3 *db, const char *sql) {
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        qFatal("%s: %s", sql, error);
    }
}

// A floor's plain statement: through SQLite's C interface, or through the bare driver on a server.
void rawExec(const char *sql) {
    if (g_raw) {
        exec(g_raw, sql);
        return;
    }
    QSqlQuery q(g_ctx->dm().database());
    q.setForwardOnly(true);
    if (!q.exec(QString::fromUtf8(sql))) {
        qFatal("%s", sql);
    }
    while (q.next()) {
        benchmark::DoNotOptimize(q.value(0));
    }
}

void BM_FloorScanTables(benchmark::State &state) {
    for (auto _ : state) {
        for (const char *sql :
             {"select count(*) from sor_tab_items", "select count(*) from sor_tab_GetSellerTransactions",
              "select count(*) from sor_tab_temp_items", "select count(*) from sor_tab_GetBestOffers",
              "select count(*) from sor_tab_GetMemberMessages", "select count(*) from sor_tab_ReplyMessages",
              "select count(*) from sor_tab_NewMessages", "select count(*) from sor_tab_mailOutbox"}) {
            rawExec(sql);
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RefreshCounts(benchmark::State &state) {
    const QString account = state.range(0) ? g_accounts[3] : QString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ListQuery::countAll(g_ctx->dm().database(), g_ctx->dm().dialect(), account));
    }
    state.SetItemsProcessed(state.iterations());
}

const char *const FirstScreenSql =
    "select LocalNo,account_name,Title,SKU,QuantityPurchased,LotSize,AmountPaid,CreatedDate,UserID,Email,ItemID,"
    "TransactionID,salesrecordnum,PaidTime,TransactionSiteID,Country,CompleteSale "
    "from sor_tab_GetSellerTransactions order by LocalNo desc limit 200";

// One navigation count, as the list's own count query runs it, over all accounts or for one.
void BM_Count(benchmark::State &state) {
    const ListKind *kind = ListKinds::find(int(state.range(0)));
    const ListQuery query(*kind, g_ctx->dm().dialect());
    ListFilter filter;
    filter.account = state.range(1) ? g_accounts[3] : QString();
    for (auto _ : state) {
        QSqlQuery q(g_ctx->dm().database());
        if (!query.count(q, filter) || !q.next()) {
            qFatal("%s", qPrintable(q.lastError().text()));
        }
        benchmark::DoNotOptimize(q.value(0));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FloorFirstScreen(benchmark::State &state) {
    if (!g_raw) {
        QSqlQuery q(g_ctx->dm().database());
        q.setForwardOnly(true);
        q.prepare(QString::fromLatin1(FirstScreenSql));
        for (auto _ : state) {
            q.exec();
            while (q.next()) {
                for (int c = 0; c < 17; ++c) {
                    benchmark::DoNotOptimize(q.value(c));
                }
            }
        }
        state.SetItemsProcessed(state.iterations());
        return;
    }
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(g_raw, FirstScreenSql, -1, &s, nullptr);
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

// List 101 (items waiting for their time) is empty in the generated records.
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
        filter.account = g_accounts[i++ % g_accounts.size()];
        model.load(g_ctx->dm().database(), *kind, filter);
        benchmark::DoNotOptimize(ListQuery::countAll(g_ctx->dm().database(), g_ctx->dm().dialect(), filter.account));
    }
    state.SetItemsProcessed(state.iterations());
}

// Every paid order not yet shipped, checked with 全选: the record numbers a command gets.
void BM_FloorCheckAll(benchmark::State &state) {
    const QByteArray sql =
        (QStringLiteral("select a.LocalNo from sor_tab_GetSellerTransactions a where ") +
         ListKinds::find(4)->condition(QStringLiteral("length")) + QStringLiteral(" order by a.LocalNo desc"))
            .toUtf8();
    QList<qint64> ids;
    if (!g_raw) {
        QSqlQuery q(g_ctx->dm().database());
        q.setForwardOnly(true);
        q.prepare(QString::fromUtf8(sql));
        for (auto _ : state) {
            ids.clear();
            q.exec();
            while (q.next()) {
                ids << q.value(0).toLongLong();
            }
        }
    } else {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(g_raw, sql.constData(), -1, &s, nullptr);
        for (auto _ : state) {
            ids.clear();
            while (sqlite3_step(s) == SQLITE_ROW) {
                ids << sqlite3_column_int64(s, 0);
            }
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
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

// Wall time throughout: on a server the work is done outside this process.
BENCHMARK(BM_FloorScanTables)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshCounts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Count)
    ->Apply([](benchmark::internal::Benchmark *b) {
        for (const ListKind &kind : ListKinds::all()) {
            b->Args({kind.kind, 0})->Args({kind.kind, 1});
        }
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FloorFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstScreen)
    ->Arg(4)
    ->Arg(200)
    ->Arg(1)
    ->Arg(-3)
    ->Arg(42)
    ->Arg(101)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_AccountSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorCheckAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckAll)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// Where the benchmark's database lives: a SQLite file in the home, or a database of its own on the
// test server; both are kept for the next run.
void configureHome(const QString &home, bool server, const QString &scaleName) {
    QDir().mkpath(home);
    if (!server) {
        return;
    }
    const QString database = QStringLiteral("sorvane_bench_") + scaleName;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
        admin.setHostName(qEnvironmentVariable("SORVANE_TEST_PG_HOST"));
        admin.setPort(qEnvironmentVariable("SORVANE_TEST_PG_PORT").toInt());
        admin.setUserName(qEnvironmentVariable("SORVANE_TEST_PG_USER"));
        admin.setPassword(qEnvironmentVariable("SORVANE_TEST_PG_PASSWORD"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open()) {
            qFatal("%s", qPrintable(admin.lastError().text()));
        }
        QSqlQuery q(admin);
        q.prepare(QStringLiteral("select 1 from pg_database where datname=?"));
        q.addBindValue(database);
        if (q.exec() && !q.next()) {
            QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE ") + database);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    const QString ini = QDir(home).filePath(QStringLiteral("SorConfig.ini"));
    const QList<std::pair<const char *, QString>> keys{{"DBTYPE", QStringLiteral("1")},
                                                       {"DRIVER", QStringLiteral("POSTGRESQL")},
                                                       {"SERVER", qEnvironmentVariable("SORVANE_TEST_PG_HOST")},
                                                       {"PORT", qEnvironmentVariable("SORVANE_TEST_PG_PORT")},
                                                       {"Database", database},
                                                       {"UserID", qEnvironmentVariable("SORVANE_TEST_PG_USER")},
                                                       {"PASSWORD", qEnvironmentVariable("SORVANE_TEST_PG_PASSWORD")}};
    for (const auto &[key, value] : keys) {
        IniFile::write(ini, QStringLiteral("DB"), QLatin1String(key), value);
    }
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const bool years = qEnvironmentVariable("SORVANE_BENCH_SCALE") == QLatin1String("years");
    const bool server = qEnvironmentVariable("SORVANE_BENCH_DB") == QLatin1String("postgresql");
    const QString scaleName = years ? QStringLiteral("years") : QStringLiteral("year");
    g_scale = years ? BenchScale::years() : BenchScale::year();
    g_accounts = g_scale.accountNames();
    const QString home = qEnvironmentVariable(
        "SORVANE_BENCH_HOME",
        QDir::temp().filePath(QStringLiteral("sorvane-desk-bench-%1-%2")
                                  .arg(scaleName, server ? QStringLiteral("pg") : QStringLiteral("sqlite"))));
    configureHome(home, server, scaleName);
    g_ctx = std::make_unique<AppContext>(ProgramHome(home));
    QString error;
    if (!StartDatabase(*g_ctx, &error)) {
        qFatal("%s", qPrintable(error));
    }
    {
        BenchData data(g_ctx->dm().database(), g_scale);
        if (!data.present()) {
            if (!data.generate(&error)) {
                qFatal("generating the records: %s", qPrintable(error));
            }
            std::printf("generated %d orders and %d items in %s: %.0f rows/s\n", g_scale.orders, g_scale.items,
                        qPrintable(home), data.rowsPerSecond());
            if (server) {
                QSqlQuery(g_ctx->dm().database()).exec(QStringLiteral("ANALYZE"));
            }
        }
    }
    if (!server) {
        sqlite3_open(QDir(home).filePath(QStringLiteral("eBayDB.db")).toUtf8().constData(), &g_raw);
    }

    RatioReporter reporter({{"BM_RefreshCounts", "BM_FloorScanTables"},
                            {"BM_Count", "BM_FloorScanTables"},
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
    if (g_raw) {
        sqlite3_close(g_raw);
    }
    g_ctx.reset(); // before Qt's own statics go
    benchmark::Shutdown();
    return 0;
}
