#pragma once

#include <QStringList>
#include <QTextStream>

class ProgramHome;

// sorvanectl export-orders and packing-list: the order exports of the print window.
class PrintVerbs {
public:
    PrintVerbs(const ProgramHome &home, QTextStream &out, QTextStream &err);

    // --format txt|csv|xlsx: the columns of PrintExport.ini ([TXT], [CSV], [EXCEL]).
    int exportOrders(const QString &format, const QString &outFile, const QStringList &keys);
    int packingList(const QString &outFile, const QStringList &keys);

private:
    // The order keys (commas or one by one); false after saying what is wrong.
    bool orderKeys(const QStringList &keys, QList<qint64> *orders);

    const ProgramHome &m_home;
    QTextStream &m_out;
    QTextStream &m_err;
};
