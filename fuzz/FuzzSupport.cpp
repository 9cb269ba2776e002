#include "FuzzSupport.h"

#include "app/AppContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

QTemporaryDir &scratch() {
    // On tmpfs where there is one: the targets write every input.
    static QTemporaryDir dir(QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm/sorvane-fuzz-XXXXXX")
                                                                       : QString());
    return dir;
}

} // namespace

namespace FuzzSupport {

void start() {
    static int argc = 1;
    static char name[] = "sorvane-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = nullptr;
    if (!app) {
        qInstallMessageHandler(dropMessage);
        app = new QCoreApplication(argc, argv);
    }
}

QString writeInput(const uint8_t *data, size_t size, const QString &name) {
    const QString path = scratch().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    return path;
}

AppContext &context() {
    // Never destroyed: Qt's list of connections may be gone by the time static objects are.
    static AppContext *ctx = nullptr;
    if (!ctx) {
        start();
        const QString home = scratch().filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        ctx = new AppContext(ProgramHome(home));
        QString error;
        if (!StartDatabase(*ctx, &error)) {
            std::fprintf(stderr, "database: %s\n", qPrintable(error));
            std::abort();
        }
    }
    return *ctx;
}

} // namespace FuzzSupport
