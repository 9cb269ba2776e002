/*
 * Parses, builds and writes the schedule text of an item and decides from it when the item is due.
 * parse splits the stored text into parts and a form, keeping the trimmed text so that text()
 * writes an unreadable value back unchanged. once and weekly build values from parts, dropping
 * milliseconds, so a built value matches what parse reads back from its text. For a weekly
 * template, copyDue decides whether today gets a copy, copyFor gives the copy's once value, and
 * ranOn gives the template with today as its last run. ScheduleSpacing reads "30m"-style gaps and
 * places the k-th item of a batch.
 */
#include "ScheduleTime.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString TimeFormat = QStringLiteral("HH:mm:ss");

QDate readDate(const QString &text) {
    // Only a text of exactly ten characters is parsed; an invalid QDate tells the caller the part
    // failed.
    return text.size() == 10 ? QDate::fromString(text, DateFormat) : QDate();
}

QTime readTime(const QString &text) {
    // Only a text of exactly eight characters is parsed, so "9:30:00" gives an invalid time.
    return text.size() == 8 ? QTime::fromString(text, TimeFormat) : QTime();
}

// "0,1,3": the leading 0 stands for no day. False when a part is not a day digit.
bool readDays(const QString &text, QList<int> *days) {
    // On a failure the list keeps the days read before the bad part, which the getters then show
    // for an unreadable value.
    days->clear();
    for (const QString &part : text.split(u',')) {
        // Each part must be one digit from 0 to 7, so an empty text, "10" or "1,,2" fails.
        if (part.size() != 1 || part[0] < u'0' || part[0] > u'7') {
            return false;
        }
        const int day = part[0].digitValue();
        // Zero and repeats are dropped: "0,3,1,3" gives [1, 3] after the sort.
        if (day > 0 && !days->contains(day)) {
            days->append(day);
        }
    }
    std::sort(days->begin(), days->end());
    return true;
}

} // namespace

QDate ScheduleTime::neverRun() {
    return QDate(2001, 12, 12);
}

ScheduleTime ScheduleTime::parse(const QString &text) {
    ScheduleTime s;
    const QString t = text.trimmed();
    s.m_raw = t;
    // An empty text stays Form::None, and text() then writes nothing.
    if (t.isEmpty()) {
        return s;
    }
    // Once form: for "2024-05-01 09:30:00" the blank is at 10, the date is read from the first ten
    // characters and the time from the rest; with no blank the time is invalid and the value
    // unreadable.
    if (!t.contains(u'@')) {
        const qsizetype blank = t.indexOf(u' ');
        s.m_date = readDate(t.left(blank));
        s.m_time = blank < 0 ? QTime() : readTime(t.mid(blank + 1));
        s.m_form = s.m_date.isValid() && s.m_time.isValid() ? Form::Once : Form::Unreadable;
        return s;
    }
    // fields.value returns an empty string for a missing field, so a short text fails its reads
    // instead of going out of range; the parts are stored even when the whole is unreadable.
    const QStringList fields = t.split(u'@');
    const bool daysRead = readDays(fields.value(0), &s.m_days);
    s.m_time = readTime(fields.value(1));
    s.m_endDate = readDate(fields.value(2));
    s.m_lastRun = readDate(fields.value(3));
    const bool whole =
        fields.size() == 4 && daysRead && s.m_time.isValid() && s.m_endDate.isValid() && s.m_lastRun.isValid();
    s.m_form = whole ? Form::Weekly : Form::Unreadable;
    return s;
}

ScheduleTime ScheduleTime::once(const QDate &date, const QTime &time) {
    ScheduleTime s;
    s.m_form = Form::Once;
    s.m_date = date;
    s.m_time = QTime(time.hour(), time.minute(), time.second());
    return s;
}

ScheduleTime ScheduleTime::weekly(const QList<int> &days, const QTime &time, const QDate &endDate,
                                  const QDate &lastRun) {
    ScheduleTime s;
    s.m_form = Form::Weekly;
    for (int day : days) {
        // Out-of-range days and repeats are dropped, then sorted: {5, 1, 9, 5} gives [1, 5].
        if (day >= 1 && day <= 7 && !s.m_days.contains(day)) {
            s.m_days.append(day);
        }
    }
    std::sort(s.m_days.begin(), s.m_days.end());
    s.m_time = QTime(time.hour(), time.minute(), time.second());
    s.m_endDate = endDate;
    // An invalid last run becomes neverRun(), so text() always writes a readable date there.
    s.m_lastRun = lastRun.isValid() ? lastRun : neverRun();
    return s;
}

QString ScheduleTime::text() const {
    switch (m_form) {
    case Form::None:
        return {};
    case Form::Once:
        return m_date.toString(DateFormat) + u' ' + m_time.toString(TimeFormat);
    case Form::Weekly: {
        // The leading 0 is always written, so a template without days still gives "0", which
        // readDays accepts.
        QString days = QStringLiteral("0");
        for (int day : m_days) {
            days += u',' + QString::number(day);
        }
        return QStringList{days, m_time.toString(TimeFormat), m_endDate.toString(DateFormat),
                           m_lastRun.toString(DateFormat)}
            .join(u'@');
    }
    case Form::Unreadable:
        break;
    }
    // Unreadable falls through to the raw text, so saving never rewrites a value it could not
    // read.
    return m_raw;
}

bool ScheduleTime::isDue(const QDateTime &now) const {
    // For a once value at 09:30 this is true from 09:20 on, and for every moment already past.
    return m_form == Form::Once && QDateTime(m_date, m_time) <= now.addSecs(qint64(LeadMinutes) * 60);
}

bool ScheduleTime::hasRunOut(const QDate &today) const {
    return m_form == Form::Weekly && (m_lastRun >= m_endDate || today > m_endDate);
}

bool ScheduleTime::copyDue(const QDate &today) const {
    // lastRun < today keeps a second copy from being made on the same day; dayOfWeek numbers
    // Monday 1 to Sunday 7, as the days do.
    return m_form == Form::Weekly && !hasRunOut(today) && m_lastRun < today && m_days.contains(today.dayOfWeek());
}

ScheduleTime ScheduleTime::copyFor(const QDate &today) const {
    // The copy keeps the template's time on today's date.
    return once(today, m_time);
}

ScheduleTime ScheduleTime::ranOn(const QDate &today) const {
    return weekly(m_days, m_time, m_endDate, today);
}

std::optional<QDateTime> ScheduleTime::nextDue(const QDateTime &now) const {
    if (m_form == Form::Once) {
        // A once value answers its moment even when it has passed.
        return QDateTime(m_date, m_time);
    }
    const QDate today = now.date();
    if (m_form != Form::Weekly || hasRunOut(today)) {
        return std::nullopt;
    }
    // Looks at today and the next six days, stopping past the end date; a day already run is
    // skipped, so with days [1] and today a Monday that ran, the following Monday is answered.
    for (int i = 0; i < 7; ++i) {
        const QDate day = today.addDays(i);
        if (day > m_endDate) {
            break;
        }
        if (day > m_lastRun && m_days.contains(day.dayOfWeek())) {
            return QDateTime(day, m_time);
        }
    }
    return std::nullopt;
}

std::optional<ScheduleSpacing> ScheduleSpacing::parse(const QString &text) {
    // One to six digits and a lowercase unit letter make up the whole text; "0m" passes with an
    // amount of 0.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,6})([mhd])$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    ScheduleSpacing s;
    s.amount = m.captured(1).toInt();
    const QChar unit = m.captured(2).at(0);
    s.unit = unit == u'm' ? Unit::Minutes : unit == u'h' ? Unit::Hours : Unit::Days;
    return s;
}

QDateTime ScheduleSpacing::after(const QDateTime &base, int k) const {
    // The product is 64-bit so a six-digit amount times k cannot overflow an int; "30m" with k = 3
    // adds 90 minutes.
    const qint64 steps = qint64(amount) * k;
    switch (unit) {
    case Unit::Minutes:
        return base.addSecs(steps * 60);
    case Unit::Hours:
        return base.addSecs(steps * 3600);
    case Unit::Days:
        break;
    }
    // Days go by the calendar, so the clock time stays the same across a daylight-saving change.
    return base.addDays(steps);
}
