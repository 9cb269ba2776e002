#pragma once

#include "automation/ServicePass.h"

#include <QStringList>

class ProgramHome;

// The boxes SorvaneAuto runs with when it has no window to tick them in: [Auto] Calls (call names) and
// [Auto] Messages (message box names, RB1 to RB10) of SorConfig.ini; by default the window's own start.
struct ServiceSettings {
    QStringList calls;
    QStringList messages;

    static ServiceSettings read(const ProgramHome &home);
    // A name that is no box, to refuse before anything runs; empty when all are known.
    QString unknownName() const;
};
