#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class RunLog;

// The follow-up messages the service writes to buyers (Timer2): for orders bought, paid, shipped some
// days ago, or unpaid for a while, each kind filled from its template and queued as NoSend for the
// upload. A kind is queued at most once per order, whatever became of the earlier message: the insert
// itself checks, so a second run the same day (or two runs at once) queues nothing more.
class AutoMessages {
public:
    enum class Window { Shipped, Created, Paid };

    // One message kind: its box, the template it is made from and the type it is stored with.
    struct Kind {
        QString box;
        QString caption;
        QString templateName;
        QString messageType;
        QString status; // the order's Status: "1" paid, "0" unpaid
        Window window;
        int fromDays; // the window, in days from today: [from, to) when shipped, [from, to] otherwise
        int toDays;
    };
    static const QList<Kind> &kinds();

    AutoMessages(QSqlDatabase db, RunLog &log);

    // Queues the ticked kinds (by box name) for the orders of every account; answers how many were queued.
    int Timer2Timer(const QStringList &tickedBoxes, const QDateTime &now);
    int queueKind(const Kind &kind, const QDateTime &now);

    // An order's date as the database holds it ("YYYY-MM-DD" of this computer, or an ISO UTC time) as a
    // moment here; invalid when it is neither.
    static QDateTime orderMoment(const QString &text);

private:
    QSqlDatabase m_db;
    RunLog &m_log;
};
