#pragma once

#include <QStringList>
#include <QTextStream>

class ProgramHome;

// sorvanectl prelist and schedule: the pre-listing copy and the schedule window's saves.
class ListingVerbs {
public:
    ListingVerbs(const ProgramHome &home, QTextStream &out, QTextStream &err);

    // Each draft copied once for every account; prints the new items' numbers.
    int prelist(const QString &drafts, const QString &accounts);

    struct Schedule {
        QString keys;   // comma list
        QString once;   // "YYYY-MM-DD hh:mm:ss"
        QString every;  // "30m", "2h", "1d"
        QString weekly; // "0,1,3@hh:mm:ss@YYYY-MM-DD"
        bool clear = false;
    };
    // Writes the items' schedules, all or none, each only if unchanged since it was read.
    int schedule(const Schedule &request);

private:
    const ProgramHome &m_home;
    QTextStream &m_out;
    QTextStream &m_err;
};
