// The desk's window while it lists 500 checked items (上传, AddItem and then GetItem for each) on
// SorvaneSim with a latency on every answer: a 16 ms timer on the window's thread records the gaps
// between its ticks. The floor is the same timer on the same window left idle for 10 s, in the same
// run. Aim: no gap of 50 ms or more while the batch runs. SORVANE_BENCH_LATENCY sets the latency in ms
// (default 20), SORVANE_BENCH_ITEMS the number of items (default 500), SORVANE_BENCH_TRACE prints the
// slow events and the long gaps with what the thread did in them.
#include "SimServer.h"
#include "TestHome.h"

#include "lists/NavigationTree.h"
#include "main/BatchRunner.h"
#include "main/RecordListModel.h"
#include "main/TfrmMainLocalEBay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const QString Token = QStringLiteral("AgAAAA**bench-token");

int envInt(const char *name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Events the window's thread handled, and whether each gap of 40 ms or more is printed with the
// thread's CPU time and event count in it: a gap with little CPU was the machine's.
int eventsHandled = 0;
bool traceGaps = false;
double handlingMs = 0;       // wall time inside the outermost events, the rest is the event loop's own
QList<QByteArray> gapEvents; // the outermost events of the current gap

// Gaps between the ticks of a 16 ms timer while the window's event loop runs, until arm's signal
// quits it. A real event loop, not a polling one: polling would keep a core busy and slow the run.
std::vector<double> frameGaps(const std::function<void(QEventLoop &)> &arm) {
    std::vector<double> gaps;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    double lastCpu = threadCpuMs();
    int lastEvents = eventsHandled;
    double lastHandling = handlingMs;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        gaps.push_back(double(now - last) / 1e6);
        if (traceGaps && gaps.back() >= 40) {
            std::fprintf(stderr, "gap %.1f ms: cpu %.1f ms, %d events taking %.1f ms:%s\n", gaps.back(), cpu - lastCpu,
                         eventsHandled - lastEvents, handlingMs - lastHandling, gapEvents.join(',').constData());
        }
        gapEvents.clear();
        lastHandling = handlingMs;
        last = now;
        lastCpu = cpu;
        lastEvents = eventsHandled;
    });
    timer.start(16);
    QEventLoop loop;
    arm(loop);
    loop.exec();
    return gaps;
}

void report(const char *what, std::vector<double> gaps, double seconds) {
    std::sort(gaps.begin(), gaps.end());
    if (gaps.empty()) {
        std::printf("%s: no frames\n", what);
        return;
    }
    const double p99 = gaps[std::min(gaps.size() - 1, size_t(double(gaps.size()) * 0.99))];
    const auto over = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g >= 50; });
    std::printf("%s: %.1f s, %zu frames, median %.1f ms, p99 %.1f ms, max %.1f ms, %lld gaps >= 50 ms\n", what, seconds,
                gaps.size(), gaps[gaps.size() / 2], p99, gaps.back(), static_cast<long long>(over));
}

// With SORVANE_BENCH_TRACE set, each event on the window's thread that took 15 ms or more while the
// batch runs is printed with its receiver, its wall time and the thread's CPU time: a stall that
// took little CPU was the machine's, one that took much is the window's own work. Below it come the
// events it handled inside itself (paints of single widgets, nested loops) that took 1 ms or more.
class TracingApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override {
        ++eventsHandled;
        if (!tracing) {
            return QApplication::notify(receiver, event);
        }
        const int type = event->type();
        // Named before: the event may delete its receiver.
        const QByteArray name = QByteArray(receiver->metaObject()->className()) + ' ' + receiver->objectName().toUtf8();
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuMs();
        const size_t first = m_inner.size();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const double cpuMs = threadCpuMs() - cpu;
        const QByteArray text =
            name + ": " + QByteArray::number(wall.elapsed()) + " ms, cpu " + QByteArray::number(cpuMs, 'f', 1) + " ms";
        if (m_depth > 0) {
            if (cpuMs >= 1) {
                m_inner.insert(m_inner.begin() + qsizetype(first),
                               QByteArray(m_depth * 2, ' ') + "event " + QByteArray::number(type) + " to " + text);
            }
            return handled;
        }
        handlingMs += double(wall.nsecsElapsed()) / 1e6;
        if (gapEvents.size() < 40) {
            gapEvents << ' ' + QByteArray::number(type) + ' ' + name + ' ' + QByteArray::number(wall.elapsed());
        }
        if (wall.elapsed() >= 15) {
            std::fprintf(stderr, "event %d to %s\n", type, text.constData());
            for (const QByteArray &line : m_inner) {
                std::fprintf(stderr, "%s\n", line.constData());
            }
        }
        m_inner.clear();
        return handled;
    }
    bool tracing = false;

private:
    int m_depth = 0;
    QList<QByteArray> m_inner;
};

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TracingApp app(argc, argv);
    const int latency = envInt("SORVANE_BENCH_LATENCY", 20);
    const int items = envInt("SORVANE_BENCH_ITEMS", 500);

    SimServer sim;
    QString why;
    if (!sim.start(SimServer::sellerScenario(QStringLiteral("huaxia"), Token, 0),
                   {QStringLiteral("--latency"), QString::number(latency)}, &why)) {
        std::fprintf(stderr, "batch_frame_bench: %s\n", qPrintable(why));
        return 1;
    }
    TestHome home;
    SimServer::configure(home.home().configFile(), sim);
    std::unique_ptr<AppContext> ctx = home.openContext();
    if (!ctx) {
        std::fprintf(stderr, "batch_frame_bench: no database\n");
        return 1;
    }
    ctx->Session.UserName = QStringLiteral("Admin");
    QSqlDatabase db = ctx->dm().database();
    QSqlQuery(db).exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalEmailAddress) "
                                      "values('huaxia','%1','pay@example.com')")
                           .arg(Token));
    QSqlQuery(db).exec(
        QStringLiteral("update sor_tab_Shipping set SPD_ShippingServiceOptions0_ShippingService='USPSFirstClass',"
                       "SPD_ShippingServiceOptions0_ShippingServiceCost='2.50',SPD_ShippingServiceOptions0_"
                       "ShippingServicePriority='1'"));
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "insert into sor_tab_items(account_name,Title,PrimaryCategory_CategoryID,Currency99,Country,Location,"
        "ListingType,ListingDuration,StartPrice,Quantity,PaymentMethods,ConditionID,DispatchTimeMax,Site,"
        "Shipping_ID,ReturnPolicy_ID,ItemSpecifics_No,Description) values('huaxia',:title,'11483','USD','CN',"
        "'Shenzhen','FixedPriceItem','GTC','12.99','5','PayPal','1000','3','US',1,1,1,'<p>Nice</p>')"));
    for (int n = 0; n < items; ++n) {
        insert.bindValue(QStringLiteral(":title"), QStringLiteral("Lamp %1").arg(n));
        insert.exec();
    }
    db.commit();

    RecordingPrompter prompter;
    TfrmMainLocalEBay window(*ctx, prompter);
    window.show();
    window.OpenNode(NavNode{13, QStringLiteral("商品"), 1, 0, 0, 2});
    window.listModel()->setAllChecked(true);
    QTest::qWait(200);

    QElapsedTimer clock;
    clock.start();
    const int floorMs = 10000;
    report("idle (floor)", frameGaps([&](QEventLoop &loop) { QTimer::singleShot(floorMs, &loop, &QEventLoop::quit); }),
           double(floorMs) / 1000);

    // What one repaint costs while nothing else runs: the whole window, then its larger parts.
    const auto repaintMs = [](QWidget *w) {
        std::vector<double> times;
        for (int i = 0; i < 20; ++i) {
            const double cpu = threadCpuMs();
            w->repaint();
            times.push_back(threadCpuMs() - cpu);
        }
        std::sort(times.begin(), times.end());
        return std::make_pair(times[times.size() / 2], times.back());
    };
    std::vector<std::pair<QString, QWidget *>> parts{{QStringLiteral("window"), &window}};
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (w->isVisible() && w->width() * w->height() > 40000) {
            parts.emplace_back(QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName(), w);
        }
    }
    for (const auto &[name, w] : parts) {
        const auto [median, worst] = repaintMs(w);
        std::printf("repaint %s (%dx%d): median %.1f ms, max %.1f ms cpu\n", qPrintable(name), w->width(), w->height(),
                    median, worst);
    }

    clock.restart();
    app.tracing = !qEnvironmentVariableIsEmpty("SORVANE_BENCH_TRACE");
    traceGaps = app.tracing;
    const std::vector<double> gaps = frameGaps([&](QEventLoop &loop) {
        QObject::connect(window.runner(), &BatchRunner::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        window.RunHint(QStringLiteral("AddItem"), QStringLiteral("上传"));
    });
    const double seconds = double(clock.elapsed()) / 1000;
    std::printf("latency %d ms, %d items\n", latency, items);
    report("batch", gaps, seconds);
    QSqlQuery listed(db);
    listed.exec(QStringLiteral("select count(*) from sor_tab_items where eBayItemID<>''"));
    const int done = listed.next() ? listed.value(0).toInt() : -1;
    std::printf("listed: %d of %d, rows left in the list: %d\n", done, items, window.listModel()->totalCount());
    return done == items ? 0 : 1;
}
