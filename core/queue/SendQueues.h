#pragma once

#include <QList>
#include <QString>

// The queues whose rows leave the machine exactly once, and the states a queued row goes through:
// NoSend (waiting), Sending (claimed by one program), Sent; back to NoSend after a clear refusal;
// Uncertain when the request left and no usable answer came, until the seller has looked it up.
namespace SendStates {
inline const QString Waiting = QStringLiteral("NoSend");
inline const QString Sending = QStringLiteral("Sending");
inline const QString Sent = QStringLiteral("Sent");
inline const QString Uncertain = QStringLiteral("Uncertain");
} // namespace SendStates

struct SendQueue {
    QString call; // the call that uploads the rows; "Mail" for the outbox
    QString table;
    QString statusColumn;
};

namespace SendQueues {

const QList<SendQueue> &all();
// The queue a call uploads from; nullptr for calls that send no queued row.
const SendQueue *forCall(const QString &call);
const SendQueue *forTable(const QString &table);

} // namespace SendQueues
