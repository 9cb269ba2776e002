/*
 * Checks ScheduleTime, which reads and writes schedule texts, and ScheduleSpacing, which spaces
 * items in time. A schedule text is either empty, a single date and time, or weekly. A weekly text
 * is a comma list of days led by a 0 that days() leaves out, followed by the time, end date and
 * last run date, all joined by @. Parameterized tables cover how texts are read and written back,
 * when a weekly template has run out or is due for a copy on a given day, and where its next run
 * falls. Other tests cover building values, making a dated copy from a template, and spacing items
 * by minutes, hours or days.
 */
#include "TestHome.h"

#include "preparation/ScheduleTime.h"

#include <gtest/gtest.h>

namespace {

// 2024-03-11 is a Monday.
const QDate Monday(2024, 3, 11);

// One row of the reading table: the input text, the expected form, the text written back, and the
// days expected from days().
struct ReadCase {
    const char *name;
    const char *text;
    ScheduleTime::Form form;
    const char *written; // what text() gives back
    QList<int> days;
};

class ScheduleReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ScheduleReading, TextsAreReadAndWrittenBack) {
    const ReadCase &c = GetParam();
    const ScheduleTime s = ScheduleTime::parse(QString::fromUtf8(c.text));
    EXPECT_EQ(s.form(), c.form);
    // Unreadable values are written back exactly as read, so saving an unreadable schedule again
    // does not lose it.
    EXPECT_EQ(s.text(), QString::fromUtf8(c.written));
    EXPECT_EQ(s.days(), c.days);
}

// Valid days here run from 1 to 7, and 8 is refused. Unreadable weekly values keep the days they
// could read: 0,2 with a bad time still gives {2}, but the bad day 8 gives no days at all.
INSTANTIATE_TEST_SUITE_P(
    Forms, ScheduleReading,
    ::testing::Values(
        ReadCase{"Empty", "", ScheduleTime::Form::None, "", {}},
        ReadCase{"Blanks", "   ", ScheduleTime::Form::None, "", {}},
        ReadCase{"Once", "2011-01-19 08:30:00", ScheduleTime::Form::Once, "2011-01-19 08:30:00", {}},
        ReadCase{"Weekly",
                 "0,1,3,5@08:00:00@2099-12-18@2001-12-12",
                 ScheduleTime::Form::Weekly,
                 "0,1,3,5@08:00:00@2099-12-18@2001-12-12",
                 {1, 3, 5}},
        ReadCase{"WeeklyWithoutDays",
                 "0@21:15:00@2030-01-01@2024-03-01",
                 ScheduleTime::Form::Weekly,
                 "0@21:15:00@2030-01-01@2024-03-01",
                 {}},
        // Days in any order and repeated are read as a set; written in order.
        ReadCase{"DaysOutOfOrder",
                 "0,7,1,7@08:00:00@2099-12-18@2001-12-12",
                 ScheduleTime::Form::Weekly,
                 "0,1,7@08:00:00@2099-12-18@2001-12-12",
                 {1, 7}},
        ReadCase{"OnceWithoutTime", "2011-01-19", ScheduleTime::Form::Unreadable, "2011-01-19", {}},
        ReadCase{"OnceBadMonth", "2011-13-19 08:30:00", ScheduleTime::Form::Unreadable, "2011-13-19 08:30:00", {}},
        ReadCase{"OnceShortTime", "2011-01-19 8:30", ScheduleTime::Form::Unreadable, "2011-01-19 8:30", {}},
        ReadCase{"WeeklyBadTime",
                 "0,2@25:00:00@2099-12-18@2001-12-12",
                 ScheduleTime::Form::Unreadable,
                 "0,2@25:00:00@2099-12-18@2001-12-12",
                 {2}},
        ReadCase{"WeeklyBadDay",
                 "0,8@08:00:00@2099-12-18@2001-12-12",
                 ScheduleTime::Form::Unreadable,
                 "0,8@08:00:00@2099-12-18@2001-12-12",
                 {}},
        ReadCase{"WeeklyBadEndDate",
                 "0,1@08:00:00@someday@2001-12-12",
                 ScheduleTime::Form::Unreadable,
                 "0,1@08:00:00@someday@2001-12-12",
                 {1}},
        ReadCase{"WeeklyWithoutLastRun",
                 "0,1@08:00:00@2099-12-18",
                 ScheduleTime::Form::Unreadable,
                 "0,1@08:00:00@2099-12-18",
                 {1}},
        ReadCase{"WeeklyExtraField",
                 "0,1@08:00:00@2099-12-18@2001-12-12@x",
                 ScheduleTime::Form::Unreadable,
                 "0,1@08:00:00@2099-12-18@2001-12-12@x",
                 {1}}),
    [](const auto &info) { return std::string(info.param.name); });

// Fields are read one by one: a bad end date leaves endDate() invalid, while the time and last run
// date are still taken.
TEST(ScheduleTime, AnUnreadableWeeklyValueKeepsWhatCanBeRead) {
    const ScheduleTime s = ScheduleTime::parse(QStringLiteral("0,2,4@07:45:00@bad@2024-03-01"));
    EXPECT_EQ(s.form(), ScheduleTime::Form::Unreadable);
    EXPECT_EQ(s.time(), QTime(7, 45));
    EXPECT_FALSE(s.endDate().isValid());
    EXPECT_EQ(s.lastRun(), QDate(2024, 3, 1));
}

TEST(ScheduleTime, ValuesAreWrittenInTheSharedForms) {
    // Seconds are kept and milliseconds dropped, so 09:05:07.300 is written as 09:05:07.
    EXPECT_EQ(ScheduleTime::once(QDate(2024, 3, 11), QTime(9, 5, 7, 300)).text(),
              QStringLiteral("2024-03-11 09:05:07"));
    // Days are sorted and 9 is dropped as outside 1 to 7. With no last run given, the text carries
    // 2001-12-12 in that field.
    EXPECT_EQ(ScheduleTime::weekly({3, 1, 9}, QTime(8, 0), QDate(2099, 12, 18)).text(),
              QStringLiteral("0,1,3@08:00:00@2099-12-18@2001-12-12"));
    // With no days the text starts with 0 alone, and a last run that is given replaces the
    // 2001-12-12 written otherwise.
    EXPECT_EQ(ScheduleTime::weekly({}, QTime(8, 0), QDate(2099, 12, 18), QDate(2024, 3, 4)).text(),
              QStringLiteral("0@08:00:00@2099-12-18@2024-03-04"));
}

// nextDue is asked from noon on today. An empty string means nextDue gives nothing.
struct RuleCase {
    const char *name;
    const char *text;
    QDate today;
    bool runOut;
    bool copyDue;
    const char *nextDue; // at 12:00 today; empty: none
};

class WeeklyRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(WeeklyRule, AWeeklyTemplateIsCopiedOnceOnEachChosenDayUntilItsEnd) {
    const RuleCase &c = GetParam();
    const ScheduleTime s = ScheduleTime::parse(QString::fromUtf8(c.text));
    EXPECT_EQ(s.hasRunOut(c.today), c.runOut);
    EXPECT_EQ(s.copyDue(c.today), c.copyDue);
    // At noon on Monday the 08:00 run is already past, yet NeverRunOnAChosenDay expects Monday
    // 08:00. A copy that is due but not yet made is therefore still the next one due.
    const auto next = s.nextDue(QDateTime(c.today, QTime(12, 0)));
    EXPECT_EQ(next ? next->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), QString::fromUtf8(c.nextDue));
}

// Monday counts as day 1: 0,1,3 is due on Monday, not on Tuesday, and next on Wednesday the 13th.
// A template runs on its end date (EndsToday) but has run out once that date has passed or its
// last run equals it. NextDayIsPastTheEnd has no next run because Thursday falls after its end.
INSTANTIATE_TEST_SUITE_P(
    Days, WeeklyRule,
    ::testing::Values(
        RuleCase{"NeverRunOnAChosenDay", "0,1,3@08:00:00@2099-12-18@2001-12-12", Monday, false, true,
                 "2024-03-11 08:00:00"},
        RuleCase{"RanToday", "0,1,3@08:00:00@2099-12-18@2024-03-11", Monday, false, false, "2024-03-13 08:00:00"},
        RuleCase{"NotAChosenDay", "0,1,3@08:00:00@2099-12-18@2001-12-12", Monday.addDays(1), false, false,
                 "2024-03-13 08:00:00"},
        RuleCase{"NoDays", "0@08:00:00@2099-12-18@2001-12-12", Monday, false, false, ""},
        RuleCase{"LastRunOnTheEndDate", "0,1@08:00:00@2024-03-04@2024-03-04", Monday, true, false, ""},
        // The end date passed without a run on it: no copy after it.
        RuleCase{"EndDatePassed", "0,1@08:00:00@2024-03-10@2001-12-12", Monday, true, false, ""},
        RuleCase{"EndsToday", "0,1@08:00:00@2024-03-11@2024-03-04", Monday, false, true, "2024-03-11 08:00:00"},
        RuleCase{"NextDayIsPastTheEnd", "0,4@08:00:00@2024-03-12@2001-12-12", Monday, false, false, ""},
        RuleCase{"Unreadable", "0,1@08:00:00@never@2001-12-12", Monday, false, false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ScheduleTime, ACopyIsListedOnceWithinTheLeadTimeAndTheTemplateRemembersTheDay) {
    const ScheduleTime weekly = ScheduleTime::parse(QStringLiteral("0,1@20:30:00@2099-12-18@2001-12-12"));
    // copyFor turns the weekly time into a single dated schedule on the given day.
    const ScheduleTime copy = weekly.copyFor(Monday);
    EXPECT_EQ(copy.text(), QStringLiteral("2024-03-11 20:30:00"));
    // ranOn writes the day into the last run field, which stops a second copy on the same day.
    EXPECT_EQ(weekly.ranOn(Monday).text(), QStringLiteral("0,1@20:30:00@2099-12-18@2024-03-11"));
    EXPECT_FALSE(weekly.ranOn(Monday).copyDue(Monday));

    const QDateTime at(Monday, QTime(20, 30));
    // The lead time lies between 9 and 11 minutes: 9 minutes before 20:30 the copy is due, 11
    // minutes before it is not yet.
    EXPECT_TRUE(copy.isDue(at.addSecs(-9 * 60)));
    EXPECT_FALSE(copy.isDue(at.addSecs(-11 * 60)));
    EXPECT_TRUE(copy.isDue(at.addDays(7))); // long overdue
    // The template itself is not due at its run time; isDue is answered by the copy made from it.
    EXPECT_FALSE(weekly.isDue(at));
}

// A spacing text, whether it parses, and, when it does, the time of the item at index 3 counted
// from 10:00.
struct SpacingCase {
    const char *text;
    bool valid;
    const char *fourth; // the fourth item's time from 10:00
};

TEST(ScheduleSpacing, FourItemsFromTenEveryThirtyMinutesAndOtherUnits) {
    // A valid text is a whole non-negative number followed directly by m, h or d. For example, 30m
    // puts index 3 at 10:00 plus 3×30 minutes, which is 11:30. A missing unit or number, a sign, a
    // fraction, a space or any other unit is refused.
    const SpacingCase cases[] = {
        {"30m", true, "2024-03-11 11:30:00"},
        {"2h", true, "2024-03-11 16:00:00"},
        {"1d", true, "2024-03-14 10:00:00"},
        {"0m", true, "2024-03-11 10:00:00"},
        {"30", false, ""},
        {"-5m", false, ""},
        {"1.5h", false, ""},
        {"30 m", false, ""},
        {"m", false, ""},
        {"1w", false, ""},
    };
    const QDateTime base(Monday, QTime(10, 0));
    for (const SpacingCase &c : cases) {
        const auto spacing = ScheduleSpacing::parse(QLatin1String(c.text));
        ASSERT_EQ(spacing.has_value(), c.valid) << c.text;
        if (spacing) {
            // after(base, k) adds k spacings to base, so index 3 is the fourth item.
            EXPECT_EQ(spacing->after(base, 3).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QLatin1String(c.fourth))
                << c.text;
        }
    }
    // Built directly rather than parsed; index 0 is the base time itself.
    const ScheduleSpacing half{30, ScheduleSpacing::Unit::Minutes};
    QStringList times;
    for (int k = 0; k < 4; ++k) {
        times << half.after(base, k).toString(QStringLiteral("HH:mm"));
    }
    EXPECT_EQ(times, (QStringList{"10:00", "10:30", "11:00", "11:30"}));
}

} // namespace
