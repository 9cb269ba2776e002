#pragma once

#include <QStringList>
#include <QTextStream>

class ProgramHome;

// sorvanectl reply and message: answers and messages to buyers queued as the desk's windows queue
// them; "sorvanectl call AddMemberMessageRTQ KEY" and "... AddMemberMessageAAQToPartner KEY" upload them.
class MessageVerbs {
public:
    MessageVerbs(const ProgramHome &home, QTextStream &out, QTextStream &err);

    // The answer to a received message, its body as given; the message becomes Answered.
    int reply(const QString &messageKey, const QString &body);
    // One message per order (keys separated by commas or given one by one) from the template.
    int message(const QStringList &orderKeys, const QString &templateName);

private:
    const ProgramHome &m_home;
    QTextStream &m_out;
    QTextStream &m_err;
};
