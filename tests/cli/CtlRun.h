/*
 * Runs the sorvanectl binary once with the given arguments and standard input, waits up to 60
 * seconds, and returns its exit code and output as text.
 */
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// One run of sorvanectl: its exit code and what it printed.
struct CtlRun {
    int code = -1;
    QString out;
    QString err;
};

inline CtlRun sorvanectl(const QStringList &arguments, const QByteArray &input = {}) {
    QProcess p;
    p.start(QStringLiteral(SORVANECTL_BIN), arguments);
    p.write(input);
    p.closeWriteChannel();
    CtlRun run;
    // On a timeout the code stays -1 and no output is read; a crash also gives -1.
    if (!p.waitForFinished(60000)) {
        return run;
    }
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}
