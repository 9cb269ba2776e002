/*
 * Parses order numbers for the labels and labels-confirm verbs, opens the database and hands the
 * orders to LabelRun, which logs through a StreamLog on the output stream; 2 means a command line
 * it could not take, 1 a database or order failure.
 */
#include "LabelVerbs.h"

#include "StreamLog.h"

#include "app/AppContext.h"
#include "labels/LabelRun.h"

LabelVerbs::LabelVerbs(const ProgramHome &home, QTextStream &out, QTextStream &err)
    : m_home(home), m_out(out), m_err(err) {}

int LabelVerbs::run(const QString &verb, const QStringList &keys) {
    QList<qint64> orders;
    // Joining before splitting takes separate arguments and comma lists alike: {"5,7", "9"} gives
    // 5, 7 and 9.
    for (const QString &key : keys.join(u',').split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 order = key.trimmed().toLongLong(&ok);
        if (!ok || order <= 0) {
            m_err << "not a record number: " << key << '\n';
            return 2;
        }
        orders << order;
    }
    if (orders.isEmpty()) {
        m_err << verb << " needs order numbers\n";
        return 2;
    }
    AppContext ctx(m_home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    StreamLog log(m_out);
    LabelRun labels(ctx.dm().database(), m_home, log);
    // Any verb other than labels confirms shipments.
    const int failed =
        verb == QLatin1String("labels") ? labels.RequestTrackingNumbers(orders) : labels.ConfirmShipments(orders);
    return failed == 0 ? 0 : 1;
}
