#pragma once

#include <QStringList>
#include <QTextStream>

class ProgramHome;

// sorvanectl labels and labels-confirm: the ePacket runs of the desk (EUBNUM, EUBSHIP), one log
// line per order.
class LabelVerbs {
public:
    LabelVerbs(const ProgramHome &home, QTextStream &out, QTextStream &err);

    int run(const QString &verb, const QStringList &keys);

private:
    const ProgramHome &m_home;
    QTextStream &m_out;
    QTextStream &m_err;
};
