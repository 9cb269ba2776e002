#pragma once

#include <QTextStream>

class ProgramHome;

// sorvanectl update [--check-only]: the update window's download, signature check and start.
class UpdateVerb {
public:
    UpdateVerb(const ProgramHome &home, QTextStream &out, QTextStream &err);

    // 0 only when the updater was started (or, checking only, when its signature checked).
    int run(bool checkOnly);

private:
    const ProgramHome &m_home;
    QTextStream &m_out;
    QTextStream &m_err;
};
