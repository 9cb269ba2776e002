#pragma once

#include "settings/ProgramHome.h"

#include <QByteArray>
#include <QString>

// The request and response files every call leaves in the program folder, as a log of what went
// over the wire. Tokens and passwords never reach them.
class CallFiles {
public:
    explicit CallFiles(ProgramHome home) : m_home(std::move(home)) {}

    // The bytes as sent or received, masked.
    void save(const QString &name, const QByteArray &content) const;

    // The text with every token and password element's content replaced by "****".
    static QByteArray masked(const QByteArray &text);

private:
    ProgramHome m_home;
};
