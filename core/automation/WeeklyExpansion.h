#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class RunLog;

// Turns an account's weekly schedules into the day's dated copies. A weekly item is a template that
// is never listed itself: on each chosen weekday it gets one copy scheduled once at its time, and its
// last-run date moves to that day. The copy and the move are one transaction, and the move only
// happens from the value read, so two passes (or two programs) never make two copies of one day.
class WeeklyExpansion {
public:
    WeeklyExpansion(QSqlDatabase db, RunLog &log);

    struct Outcome {
        int copies = 0;
        int cleared = 0; // schedules that ran out
    };
    Outcome ExpandWeeklySchedules(const QString &account, const QDate &today);

    // The columns a copy takes from its template, as the database spells them.
    static const QStringList &copiedColumns();

private:
    bool copyOnce(qint64 localNo, const QString &before, const QString &after, const QString &copySchedule);
    bool clear(qint64 localNo, const QString &before);
    QStringList presentColumns();

    QSqlDatabase m_db;
    RunLog &m_log;
    QStringList m_present;
};
