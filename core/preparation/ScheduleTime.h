#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// When an item is to be listed, as the desk writes it into ScheduleTime and the service reads it:
// nothing, once ("YYYY-MM-DD hh:mm:ss", local time) or weekly ("0,1,3@hh:mm:ss@end date@last run",
// 1 Monday to 7 Sunday after a leading 0; the last run "2001-12-12" when it never ran). A weekly
// schedule is a template: each day it is due, the service lists a dated copy of the item once.
class ScheduleTime {
public:
    enum class Form { None, Once, Weekly, Unreadable };

    // A once schedule within this many minutes is listed now.
    static constexpr int LeadMinutes = 10;
    static QDate neverRun();

    ScheduleTime() = default;
    static ScheduleTime parse(const QString &text);
    static ScheduleTime once(const QDate &date, const QTime &time);
    static ScheduleTime weekly(const QList<int> &days, const QTime &time, const QDate &endDate,
                               const QDate &lastRun = neverRun());

    Form form() const { return m_form; }
    // The stored text; an unreadable value is kept as it was.
    QString text() const;

    // The parts that could be read, also of an unreadable weekly value (invalid when not).
    QDate date() const { return m_date; } // once
    QTime time() const { return m_time; }
    QList<int> days() const { return m_days; } // weekly, ascending, 1 to 7
    QDate endDate() const { return m_endDate; }
    QDate lastRun() const { return m_lastRun; }

    // Once: the moment is no more than LeadMinutes ahead, however long ago it passed.
    bool isDue(const QDateTime &now) const;
    // Weekly: the last run was on or after the end date, or the end date has passed. The service
    // then clears the value.
    bool hasRunOut(const QDate &today) const;
    // Weekly: today is a chosen weekday it has not run on yet, and it has not run out.
    bool copyDue(const QDate &today) const;
    // The once value of today's copy, and the template after it.
    ScheduleTime copyFor(const QDate &today) const;
    ScheduleTime ranOn(const QDate &today) const;
    // When the item (or the next copy of a weekly template) will be listed; none for an empty,
    // unreadable or run-out value, or a weekly one without days.
    std::optional<QDateTime> nextDue(const QDateTime &now) const;

    bool operator==(const ScheduleTime &other) const { return text() == other.text(); }

private:
    Form m_form = Form::None;
    QString m_raw;
    QDate m_date;
    QTime m_time;
    QList<int> m_days;
    QDate m_endDate;
    QDate m_lastRun;
};

// The time between items of a batch schedule.
struct ScheduleSpacing {
    enum class Unit { Minutes, Hours, Days };
    int amount = 0;
    Unit unit = Unit::Minutes;

    // "30m", "2h", "1d".
    static std::optional<ScheduleSpacing> parse(const QString &text);
    // The k-th item's moment: base plus k spacings (days by the calendar).
    QDateTime after(const QDateTime &base, int k) const;
};
