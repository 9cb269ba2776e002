/*
 * Tests the prelist and schedule verbs through sorvanectl on a seeded home. SetUp adds two
 * accounts, one with an apostrophe in its name, and three drafts with record numbers 1 to 3. It
 * also adds four unlisted items 1 to 4, item 4 carrying a weekly schedule, and a listed item 5.
 * Each test checks the printed lines and the stored rows. Refused command lines must leave the
 * tables exactly as seeded.
 */
#include "CtlRun.h"
#include "TestHome.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class ListingVerbsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values('huaxia','t')"));
        // The doubled quote stores the name o'neill, so prelist is exercised with a quote inside
        // an account name.
        exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values('o''neill','t')"));
        for (const char *title : {"Lamp", "Mug", "Vase"}) {
            exec(QStringLiteral("insert into sor_tab_temp_items(Title,StartPrice) values('%1','9.99')")
                     .arg(QLatin1String(title)));
        }
        for (int i = 0; i < 4; ++i) {
            // These rows get LocalNo 1 to 4 in the fresh home, and the listed item after them is
            // 5; tests and schedules() rely on those numbers.
            exec(QStringLiteral("insert into sor_tab_items(Title,account_name) values('Item %1','huaxia')").arg(i));
        }
        // Item 4 gets a weekly value with a fourth part, 2024-03-05, which the weekly test expects
        // to survive a new --weekly.
        exec(QStringLiteral(
            "update sor_tab_items set ScheduleTime='0,2@09:00:00@2099-12-18@2024-03-05' where LocalNo=4"));
        exec(QStringLiteral("insert into sor_tab_items(Title,account_name,EbayStatus) values('Listed','huaxia',1)"));
    }
    CtlRun ctl(QStringList arguments) {
        arguments.prepend(m_home.home().dir());
        arguments.prepend(QStringLiteral("--home"));
        return sorvanectl(arguments);
    }
    // ASSERT_TRUE in a void helper returns only from exec, not from SetUp or the test, so a failed
    // insert is reported but the caller keeps going.
    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    // A NULL comes back as the text "NULL", so it can be told apart from an empty string.
    QStringList column(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList values;
        while (q.next()) {
            values << (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString());
        }
        return values;
    }
    QStringList schedules() {
        // Only items 1 to 4, leaving out the listed item 5.
        return column(QStringLiteral("select ScheduleTime from sor_tab_items where LocalNo<=4 order by LocalNo"));
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_F(ListingVerbsTest, PrelistCopiesEachDraftForEachAccountAndPrintsTheNewItems) {
    // Three drafts times two accounts make six copies, numbered 6 to 11 after the five seeded
    // items. Each draft is copied for every account before the next draft, as the expected rows
    // show.
    const CtlRun run = ctl({QStringLiteral("prelist"), QStringLiteral("--drafts"), QStringLiteral("1,2,3"),
                            QStringLiteral("--accounts"), QStringLiteral("huaxia,o'neill")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("6 items waiting to be listed: 6,7,8,9,10,11\n"));
    EXPECT_EQ(column(QStringLiteral("select templocalno||'/'||account_name||'/'||username||'/'||StartPrice from "
                                    "sor_tab_items where LocalNo>5 order by LocalNo")),
              (QStringList{"1/huaxia/sorvanectl/9.99", "1/o'neill/sorvanectl/9.99", "2/huaxia/sorvanectl/9.99",
                           "2/o'neill/sorvanectl/9.99", "3/huaxia/sorvanectl/9.99", "3/o'neill/sorvanectl/9.99"}));
}

// Malformed input exits 2 and names that do not exist exit 1; the final count of 5 shows that
// nothing was copied, not even draft 1 when draft 9 is missing.
TEST_F(ListingVerbsTest, PrelistRefusesWhatItCannotCopyAndCopiesNothing) {
    const struct {
        QStringList arguments;
        int code;
        const char *err;
    } cases[] = {
        {{"prelist", "--drafts", "1,x", "--accounts", "huaxia"}, 2, "not a record number: x"},
        {{"prelist", "--drafts", "1,-2", "--accounts", "huaxia"}, 2, "not a record number: -2"},
        {{"prelist", "--drafts", "1", "--accounts", ","}, 2, "prelist needs --accounts"},
        {{"prelist", "--accounts", "huaxia"}, 2, "no record numbers given"},
        {{"prelist", "--drafts", "1,9", "--accounts", "huaxia"}, 1, "没有草稿 9"},
        {{"prelist", "--drafts", "1", "--accounts", "huaxia,nobody"}, 1, "没有帐号 nobody"},
    };
    for (const auto &c : cases) {
        const CtlRun run = ctl(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.arguments.join(u' ').toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err))) << run.err.toStdString();
    }
    // Still the five items from SetUp.
    EXPECT_EQ(column(QStringLiteral("select count(*) from sor_tab_items")), QStringList{"5"});
}

TEST_F(ListingVerbsTest, ScheduleWritesOnceSpacedWeeklyAndClearedValues) {
    // --every spaces the items by 30 minutes from the --once time: 1 at 10:00, 2 at 10:30 and 3 at
    // 11:00.
    CtlRun run = ctl({"schedule", "1,2,3", "--once", "2024-03-11 10:00:00", "--every", "30m"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("1: 2024-03-11 10:00:00\n2: 2024-03-11 10:30:00\n3: 2024-03-11 11:00:00\n"));

    // A weekly value keeps the last run the service stored; a new one has never run.
    run = ctl({"schedule", "4", "--weekly", "0,1,3@08:00:00@2030-01-31"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // Item 3 had only a once value, so its new weekly value gets 2001-12-12 as the stored last
    // run. Item 4 keeps 2024-03-05. Day 7 is accepted here, while 9 is refused in the next test.
    run = ctl({"schedule", "3", "--weekly", "0,7@20:00:00@2030-01-31"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(schedules(), (QStringList{"2024-03-11 10:00:00", "2024-03-11 10:30:00",
                                        "0,7@20:00:00@2030-01-31@2001-12-12", "0,1,3@08:00:00@2030-01-31@2024-03-05"}));

    run = ctl({"schedule", "1,2", "--clear"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("1: not scheduled\n2: not scheduled\n"));
    // Spacing follows the order of the keys on the command line, not the record numbers: item 2
    // gets the start time and item 1 a day later.
    run = ctl({"schedule", "2,1", "--once", "2024-12-24 18:00:00", "--every", "1d"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(schedules().mid(0, 2), (QStringList{"2024-12-25 18:00:00", "2024-12-24 18:00:00"}));
}

TEST_F(ListingVerbsTest, ScheduleRefusesBadValuesAndListedItemsWithoutWritingAnything) {
    // Snapshot taken before any refused call; every case must leave it unchanged.
    const QStringList before = schedules();
    const struct {
        QStringList arguments;
        int code;
        const char *err;
    } cases[] = {
        {{"schedule", "1", "--once", "2024-03-11 25:00:00"}, 2, "--once takes"},
        {{"schedule", "1", "--once", "2024-03-11"}, 2, "--once takes"},
        {{"schedule", "1,2", "--once", "2024-03-11 10:00:00", "--every", "30"}, 2, "--every takes"},
        {{"schedule", "1,2", "--every", "30m", "--clear"}, 2, "--every goes with --once"},
        {{"schedule", "1", "--once", "2024-03-11 10:00:00", "--clear"}, 2, "one of --once, --weekly and --clear"},
        {{"schedule", "1"}, 2, "one of --once, --weekly and --clear"},
        {{"schedule", "1", "--weekly", "0,9@08:00:00@2030-01-31"}, 2, "--weekly takes"},
        {{"schedule", "1", "--weekly", "0,1@08:00:00@2030-01-31@2024-01-01"}, 2, "--weekly takes"},
        {{"schedule", "1,2", "--weekly", "0,1@08:00:00@2030-01-31"}, 2, "one item at a time"},
        {{"schedule", "1,1", "--clear"}, 2, "record 1 is given twice"},
        {{"schedule", "1,x", "--clear"}, 2, "not a record number: x"},
        {{"schedule", "1,99", "--clear"}, 1, "没有记录 99"},
        {{"schedule", "1,5", "--clear"}, 1, "record 5 is listed already"},
        {{"schedule", "1,2", "--once", "9999-12-31 10:00:00", "--every", "1d"}, 2, "超出了日历"},
    };
    // Cases that name a valid item next to a missing, listed or repeated one are refused as a
    // whole. The same goes for 9999-12-31 plus one day, which runs past the calendar.
    for (const auto &c : cases) {
        const CtlRun run = ctl(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.arguments.join(u' ').toStdString() << " " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err))) << run.err.toStdString();
    }
    EXPECT_EQ(schedules(), before);
}

} // namespace
