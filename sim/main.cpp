#include "SimOptions.h"
#include "Simulator.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char **argv) {
    // Signals are taken by sigwait below; no other thread may receive them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("SorvaneSim"));
    SimConfig config;
    QString error;
    bool help = false;
    if (!SimOptions::parse(app.arguments().mid(1), &config, &error, &help)) {
        std::fprintf(stderr, "SorvaneSim: %s\n", qPrintable(error));
        return 2;
    }
    if (help) {
        std::fputs(SimOptions::helpText().toUtf8().constData(), stdout);
        return 0;
    }
    if (!config.listen.startsWith(QLatin1String("127.")) && config.control) {
        std::fprintf(stderr,
                     "SorvaneSim: warning: listening on %s with the /_sim/ control endpoints open; anyone "
                     "who reaches the port can read the journal and tokens (use --no-control)\n",
                     qPrintable(config.listen));
    }
    Simulator sim(config);
    if (!sim.start(&error)) {
        std::fprintf(stderr, "SorvaneSim: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("listening %s\n", qPrintable(sim.url()));
    if (!sim.caFile().isEmpty()) {
        std::printf("ca-file %s\n", qPrintable(sim.caFile()));
        std::printf("plain http on the same port: http://%s:%u\n", qPrintable(config.listen), sim.port());
    }
    {
        std::lock_guard lock(sim.state().mutex);
        for (const Account &a : sim.state().accounts) {
            if (config.printTokens) {
                std::printf("account %s token %s paypal %s api-user %s api-password %s api-signature %s\n",
                            qPrintable(a.userId), qPrintable(a.token), qPrintable(a.payPal.email),
                            qPrintable(a.payPal.apiUser), qPrintable(a.payPal.apiPassword),
                            qPrintable(a.payPal.apiSignature));
            } else {
                std::printf("account %s\n", qPrintable(a.userId));
            }
        }
    }
    std::fflush(stdout);

    int sig = 0;
    sigwait(&stopSignals, &sig);
    sim.stop();
    return 0;
}
