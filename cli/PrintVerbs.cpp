#include "PrintVerbs.h"

#include "app/AppContext.h"
#include "print/OrderExport.h"
#include "print/PackingList.h"

PrintVerbs::PrintVerbs(const ProgramHome &home, QTextStream &out, QTextStream &err)
    : m_home(home), m_out(out), m_err(err) {}

bool PrintVerbs::orderKeys(const QStringList &keys, QList<qint64> *orders) {
    for (const QString &key : keys.join(u',').split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 order = key.trimmed().toLongLong(&ok);
        if (!ok || order <= 0) {
            m_err << "not a record number: " << key << '\n';
            return false;
        }
        *orders << order;
    }
    if (orders->isEmpty()) {
        m_err << "no order numbers given\n";
        return false;
    }
    return true;
}

int PrintVerbs::exportOrders(const QString &formatText, const QString &outFile, const QStringList &keys) {
    OrderExport::Format format;
    if (!OrderExport::parseFormat(formatText, &format)) {
        m_err << "--format takes txt, csv or xlsx\n";
        return 2;
    }
    QList<qint64> orders;
    if (outFile.isEmpty() || !orderKeys(keys, &orders)) {
        m_err << (outFile.isEmpty() ? "export-orders needs --out FILE\n" : "");
        return 2;
    }
    AppContext ctx(m_home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    const int written = OrderExport(ctx.dm().database(), m_home).write(format, orders, outFile, &error);
    if (written < 0) {
        m_err << error << "; nothing was written\n";
        return 1;
    }
    m_out << written << " orders written to " << outFile << " (columns of [" << OrderExport::section(format)
          << "] in PrintExport.ini)\n";
    return written == orders.size() ? 0 : 1;
}

int PrintVerbs::packingList(const QString &outFile, const QStringList &keys) {
    QList<qint64> orders;
    if (outFile.isEmpty() || !orderKeys(keys, &orders)) {
        m_err << (outFile.isEmpty() ? "packing-list needs --out FILE.htm\n" : "");
        return 2;
    }
    AppContext ctx(m_home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    if (!PackingList(ctx.dm().database()).write(orders, outFile, &error)) {
        m_err << error << "; nothing was written\n";
        return 1;
    }
    m_out << "packing list of " << orders.size() << " orders written to " << outFile << '\n';
    return 0;
}
