/*
 * Starts SorvaneAuto either as its window or without one. With any option besides --home, the
 * options are checked, the config and its [Auto] box names are validated, and the database is
 * started. A ServiceRunner logging to standard output then either runs one full pass and the
 * messages, or keeps ten-minute passes and three-hourly messages going until SIGINT or SIGTERM.
 * Exit codes are 0 when done, 1 for a setup or pass failure, 2 for bad usage or an unknown
 * account, and 3 when the runner would not start.
 */
#include "ServiceSettings.h"
#include "TfrmSorvaneAutos.h"
#include "main/MessageBoxPrompter.h"
#include "main/ProgramStart.h"
#include "main/QtTranslations.h"

#include "app/AppContext.h"
#include "automation/ServiceRunner.h"
#include "engine/RunLog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QStyleFactory>
#include <QDateTime>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char *Usage = "usage: SorvaneAuto [--home DIR] [--once [--account NAME] | --headless]\n"
                    "  (no option)       the service's window\n"
                    "  --once            run one full pass (scheduled listing, the ticked downloads and uploads,\n"
                    "                    the generated messages) without a window, log on standard output\n"
                    "  --account NAME    only this seller account (with --once)\n"
                    "  --headless        run the service's timers without a window\n"
                    "Boxes: [Auto] Calls and [Auto] Messages of SorConfig.ini.\n";

// Standard output, a line at a time, with the time in front.
class StdoutLog : public RunLog {
public:
    void append(const QString &line) override {
        // Qt::endl flushes, so each line shows as soon as it is logged.
        m_out << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) << line << Qt::endl;
    }

private:
    QTextStream m_out{stdout};
};

// Points at the runner's cancel flag once main has made the runner; the signal handler only stores
// to it.
std::atomic_bool *g_stop = nullptr;

void onSignal(int) {
    if (g_stop) {
        *g_stop = true;
    }
}

// Passes on the window's timers: every ten minutes after the end of the last, messages every three hours.
int runHeadless(QCoreApplication &app, ServiceRunner &runner, const ServiceSettings &settings, RunLog &log) {
    PassCounter counter;
    const ServiceChoice choice{settings.calls, {}};
    log.append(QStringLiteral("eBay自动服务：启动"));
    // The first pass and message run happen before the event loop starts, so the timers count from
    // after them.
    runner.RunServicePass(choice, counter.startIsFull());
    runner.Timer2Timer(settings.messages);
    QTimer passes;
    passes.setSingleShot(true);
    passes.setInterval(600000);
    // Passes run in this thread inside the event loop, so the other timers wait while one is under
    // way. Restarting the single-shot timer afterwards makes the gap run from a pass's end.
    QObject::connect(&passes, &QTimer::timeout, [&] {
        runner.RunServicePass(choice, counter.tick());
        passes.start();
    });
    QTimer messages;
    messages.setInterval(10800000);
    QObject::connect(&messages, &QTimer::timeout, [&] { runner.Timer2Timer(settings.messages); });
    QTimer stopCheck;
    stopCheck.setInterval(500);
    // Polls the flag every half second and quits the loop once a signal has set it.
    QObject::connect(&stopCheck, &QTimer::timeout, [&] {
        if (runner.cancelFlag().load()) {
            app.quit();
        }
    });
    passes.start();
    messages.start();
    stopCheck.start();
    const int code = app.exec();
    log.append(QStringLiteral("eBay自动服务：停止"));
    return code;
}

// The window, as the desk starts it (the folder comes in SORVANE_HOME).
int runWindow(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SorvaneAuto"));
    QApplication::setApplicationDisplayName(QStringLiteral("eBay自动服务"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QtTranslations::install(app);
    AppContext ctx(ProgramHome::resolve(QApplication::arguments()));
    MessageBoxPrompter prompter;
    if (!StartProgram(ctx, QStringLiteral("eBay自动服务"))) {
        return 1;
    }
    TfrmSorvaneAutos window(ctx, prompter);
    prompter.setParent(&window);
    window.show();
    return app.exec();
}

// True when any argument other than --home and its value is given. "--home D" keeps the window,
// while "--home D --once" does not, and --help also takes the windowless path.
bool windowless(int argc, char *argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--home") == 0) {
            ++i;
        } else {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    if (!windowless(argc, argv)) {
        return runWindow(argc, argv);
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("SorvaneAuto"));
    const QStringList args = QCoreApplication::arguments();
    bool once = false;
    bool headless = false;
    QString account;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (a == QLatin1String("--once")) {
            once = true;
        } else if (a == QLatin1String("--headless")) {
            headless = true;
        } else if ((a == QLatin1String("--account") || a == QLatin1String("--home")) && i + 1 < args.size()) {
            if (a == QLatin1String("--account")) {
                account = args[i + 1];
            }
            ++i;
        } else {
            std::fprintf(stderr, "unknown option: %s\n%s", qPrintable(a), Usage);
            return 2;
        }
    }
    // --once and --headless exclude each other, and --account only goes with --once.
    if ((once && headless) || (!account.isEmpty() && !once)) {
        std::fputs(Usage, stderr);
        return 2;
    }

    const ProgramHome home = ProgramHome::resolve(args);
    const QString problem = StartupSettingsProblem(home);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    const ServiceSettings settings = ServiceSettings::read(home);
    // Box names are refused before the database is touched.
    if (!settings.unknownName().isEmpty()) {
        std::fprintf(stderr, "[Auto] of SorConfig.ini names no box: %s\n", qPrintable(settings.unknownName()));
        return 1;
    }
    AppContext ctx(home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // A blank account or the all-accounts entry skips the lookup; a query that fails counts as no
    // such account.
    if (!account.trimmed().isEmpty() && account.trimmed() != AllAccountsEntry) {
        QSqlQuery q(ctx.dm().database());
        q.prepare(QStringLiteral("select count(*) from sor_tab_eBayAccounts where account_name=:account"));
        q.bindValue(QStringLiteral(":account"), account.trimmed());
        if (!q.exec() || !q.next() || q.value(0).toInt() == 0) {
            std::fprintf(stderr, "no such account: %s\n", qPrintable(account));
            return 2;
        }
    }
    StdoutLog log;
    ServiceRunner runner(ctx, log);
    // Set before the handlers are installed, so a signal that arrives finds g_stop already
    // pointing at the flag.
    g_stop = &runner.cancelFlag();
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (!runner.start()) {
        return 3;
    }
    if (headless) {
        return runHeadless(app, runner, settings, log);
    }
    // --once always runs a full pass, for the given account or none.
    if (!runner.RunServicePass(ServiceChoice{settings.calls, account}, true)) {
        return 1;
    }
    runner.Timer2Timer(settings.messages);
    // Lets go of the database after the messages, before exit 0.
    runner.stop();
    return 0;
}
