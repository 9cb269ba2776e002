#include "UpdateVerb.h"

#include "settings/ProgramHome.h"
#include "update/OnlineUpdate.h"

UpdateVerb::UpdateVerb(const ProgramHome &home, QTextStream &out, QTextStream &err)
    : m_home(home), m_out(out), m_err(err) {}

int UpdateVerb::run(bool checkOnly) {
    const OnlineUpdate::Result result =
        OnlineUpdate(m_home).run(checkOnly ? OnlineUpdate::Mode::CheckOnly : OnlineUpdate::Mode::Start);
    if (!result.ok()) {
        m_err << result.message << '\n';
        return 1;
    }
    m_out << result.message << '\n';
    return 0;
}
