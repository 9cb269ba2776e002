#pragma once

#include <QStringList>
#include <QTextStream>

// The verbs of sorvanectl. Each prints what it did and answers the process exit code.
class CtlCommands {
public:
    CtlCommands(QTextStream &out, QTextStream &err) : m_out(out), m_err(err) {}

    int run(const QStringList &arguments);

private:
    int init(const QStringList &arguments);
    int buildRequest(const QStringList &arguments, const QStringList &rest);
    int call(const QStringList &arguments, const QStringList &rest);
    int accountAdd(const QStringList &arguments, const QStringList &rest);
    int schemaSql(const QStringList &rest);
    int drafts(const QStringList &arguments, const QString &verb, const QStringList &rest);
    // reply, message and account-authorise.
    int mail(const QStringList &arguments, const QString &verb, const QStringList &rest);
    int afterSale(const QStringList &arguments, const QString &verb, const QStringList &rest);
    // Prints the usage; answers the exit code of a command line it could not take.
    int usage(QTextStream &to);

    QTextStream &m_out;
    QTextStream &m_err;
};
