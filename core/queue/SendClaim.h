#pragma once

#include "queue/SendQueues.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Claim before send: a queued row is sent only by the program whose conditional update moved it
// from NoSend to Sending. The claim names its owner (host, process, computer) and time, so that a
// claim left by a program that died can be told from one still at work. Such a claim is never put
// back in the queue: the request may have left, so the row becomes Uncertain.
class ProgramHome;

class SendClaim {
public:
    enum class Take {
        Won,
        Busy,       // another program is sending the row now
        NotWaiting, // sent, uncertain, or no such row
        Abandoned,  // the program that claimed it is gone; the row is Uncertain now
        Failed,     // the database said no; see error()
    };

    // How long a claim may last: the longest call the network settings of the folder allow, and a
    // margin.
    static int staleAfterSeconds(const ProgramHome &home);

    // A claim of another computer older than staleAfterSeconds counts as abandoned.
    SendClaim(QSqlDatabase db, const SendQueue &queue, qint64 localNo, int staleAfterSeconds);

    // alsoSent: a row sent before goes again too (the seller asked for it by name).
    Take take(bool alsoSent = false);
    // The row is claimed from any of these states (fixed state names).
    Take takeFrom(const QStringList &states);
    // The row's state when the claim was not won; empty for a row that is not there.
    QString state() const { return m_state; }
    // Why the row is not sent by this program, as a line for the run log.
    QString notWonText(const QString &call) const;
    QString error() const { return m_error; }

    // The outcomes of a claim won. Each is conditional on the row still carrying this claim.
    bool sent();
    // A clear refusal, or the request never left: back in the queue.
    bool refused();
    // The request left and no usable answer came.
    bool uncertain();

    // Rows of the queue claimed by programs that are gone become Uncertain; answers how many.
    static int markAbandoned(QSqlDatabase db, const SendQueue &queue, int staleAfterSeconds, QString *error);
    // The seller looked an uncertain row up on the marketplace: it was sent, or goes back in the
    // queue. Rows in any other state are left alone; answers how many changed.
    static int resolve(QSqlDatabase db, const SendQueue &queue, const QList<qint64> &ids, bool wasSent,
                       int staleAfterSeconds, QString *error);

private:
    // The row as another program left it; a claim of a program that is gone makes it Uncertain.
    Take inspect();
    bool settle(const QString &state, const QStringList &from, bool keepClaim);
    static bool abandoned(const QString &owner, const QString &claimTime, int staleAfterSeconds);

    QSqlDatabase m_db;
    SendQueue m_queue;
    qint64 m_localNo;
    int m_staleAfterSeconds;
    QString m_owner;
    QString m_state;
    QString m_holder;
    QString m_error;
};
