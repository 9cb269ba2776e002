/*
 * Tests ItemSchedules, which loads the schedules of items waiting to be listed and later saves new
 * ones only if nothing changed in the meantime. Each test inserts items and loads them, then lets
 * meanwhile change a row as another program would. It then saves with the loaded value as the
 * expected old one and checks the outcome, the changed keys and the stored value. batch turns
 * loaded items, a start time and a spacing into one write per item, and a save of several writes
 * is all or nothing.
 */
#include "TestHome.h"

#include "preparation/ItemSchedules.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ItemSchedulesTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
    }
    // An item waiting to be listed with the schedule given (none: NULL).
    qint64 item(const std::optional<QString> &schedule, bool listed = false) {
        // Title and account are fixed; only the schedule and the listed flag vary, with NULL bound
        // when either is absent.
        QSqlQuery q(m_ctx->dm().database());
        q.prepare(QStringLiteral("insert into sor_tab_items(Title,ScheduleTime,EbayStatus,account_name) "
                                 "values(:t,:s,:e,'shop')"));
        q.bindValue(QStringLiteral(":t"), QStringLiteral("Jeans"));
        q.bindValue(QStringLiteral(":s"), schedule ? QVariant(*schedule) : QVariant(QMetaType(QMetaType::QString)));
        q.bindValue(QStringLiteral(":e"), listed ? QVariant(1) : QVariant(QMetaType(QMetaType::Int)));
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // The new row has the highest LocalNo, so max gives its key.
        return value(QStringLiteral("select max(LocalNo) from sor_tab_items")).toLongLong();
    }
    // Returns the first column of the first row, with NULL as the text "NULL". A failed query
    // records a test failure and returns an empty string.
    QString value(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << q.lastError().text().toStdString();
            return {};
        }
        return q.isNull(0) ? QStringLiteral("NULL") : q.value(0).toString();
    }
    QString scheduleOf(qint64 localNo) {
        return value(QStringLiteral("select ScheduleTime from sor_tab_items where LocalNo=%1").arg(localNo));
    }
    // What another program does between the window's load and its save.
    void meanwhile(qint64 localNo, const QString &sql) {
        // sql carries %1 for the item's key, which is filled in here.
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql.arg(localNo))) << q.lastError().text().toStdString();
    }
    // A failed load records a failure and yields an empty list, so the size checks that follow
    // fail plainly.
    QList<ItemSchedules::Loaded> load(const QList<qint64> &keys) {
        QString error;
        const auto items = ItemSchedules(m_ctx->dm().database()).load(keys, &error);
        EXPECT_TRUE(items) << error.toStdString();
        return items.value_or(QList<ItemSchedules::Loaded>());
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_P(ItemSchedulesTest, ASaveIsRefusedWhenTheItemChangedSinceItWasLoaded) {
    // Two schedule strings in the stored format that differ only in their last field.
    const QString weekly = QStringLiteral("0,1,3@08:00:00@2099-12-18@2001-12-12");
    const QString ranToday = QStringLiteral("0,1,3@08:00:00@2099-12-18@2024-03-11");
    struct Case {
        const char *name;
        std::optional<QString> stored;
        QString meanwhile; // %1: the item
    };
    // In WeeklyRun, .arg("%1", ranToday) fills %2 with the new schedule and puts %1 back, so
    // meanwhile can still insert the key.
    const Case cases[] = {
        // The service ran the weekly template: saving the loaded last run would make a second copy today.
        {"WeeklyRun", weekly,
         QStringLiteral("update sor_tab_items set ScheduleTime='%2' where LocalNo=%1")
             .arg(QStringLiteral("%1"), ranToday)},
        // Never scheduled (NULL), then scheduled by another desk.
        {"NullThenSet", std::nullopt,
         QStringLiteral("update sor_tab_items set ScheduleTime='2024-03-11 09:00:00' where LocalNo=%1")},
        {"SetThenCleared", QStringLiteral("2024-03-11 09:00:00"),
         QStringLiteral("update sor_tab_items set ScheduleTime=NULL where LocalNo=%1")},
        // The service listed it.
        {"Listed", QStringLiteral("2024-03-11 09:00:00"),
         QStringLiteral("update sor_tab_items set EbayStatus=1 where LocalNo=%1")},
    };
    for (const Case &c : cases) {
        // Each case uses a new item, so earlier cases cannot affect it.
        const qint64 n = item(c.stored);
        const QList<ItemSchedules::Loaded> loaded = load({n});
        ASSERT_EQ(loaded.size(), 1);
        // The loaded value is the one stored, with NULL kept as nullopt.
        EXPECT_EQ(loaded[0].value, c.stored) << c.name;
        meanwhile(n, c.meanwhile);
        const QString before = scheduleOf(n);
        // The save passes the loaded value as the expected old value. Because the row changed, the
        // save must refuse.
        const ItemSchedules::Result r =
            ItemSchedules(m_ctx->dm().database()).save({{n, loaded[0].value, QStringLiteral("2030-01-01 10:00:00")}});
        EXPECT_EQ(r.outcome, ItemSchedules::Outcome::Changed) << c.name;
        EXPECT_EQ(r.changed, QList<qint64>{n}) << c.name;
        // The meanwhile change stays in place.
        EXPECT_EQ(scheduleOf(n), before) << c.name;
    }
}

TEST_P(ItemSchedulesTest, AnUnchangedItemTakesTheNewValueNullSafely) {
    const qint64 never = item(std::nullopt);
    const qint64 once = item(QStringLiteral("2024-03-11 09:00:00"));
    const QList<ItemSchedules::Loaded> loaded = load({never, once});
    ASSERT_EQ(loaded.size(), 2);
    // A NULL schedule loads as an empty optional.
    EXPECT_FALSE(loaded[0].value.has_value());
    // A NULL expected value matches a NULL stored one. The second write stores an empty string,
    // which reads back as "" rather than "NULL".
    const ItemSchedules::Result r =
        ItemSchedules(m_ctx->dm().database())
            .save({{never, loaded[0].value, QStringLiteral("0,5@08:00:00@2099-12-18@2001-12-12")},
                   {once, loaded[1].value, QString()}});
    EXPECT_EQ(r.outcome, ItemSchedules::Outcome::Saved) << r.error.toStdString();
    EXPECT_EQ(scheduleOf(never), QStringLiteral("0,5@08:00:00@2099-12-18@2001-12-12"));
    EXPECT_EQ(scheduleOf(once), QStringLiteral(""));
}

TEST_P(ItemSchedulesTest, ABatchIsWrittenWholeOrNotAtAll) {
    QList<qint64> keys;
    for (int i = 0; i < 4; ++i) {
        keys << item(std::nullopt);
    }
    QList<ItemSchedules::Loaded> loaded = load(keys);
    QString error;
    // Four writes starting at 10:00, spaced 30 minutes apart.
    const auto writes = ItemSchedules::batch(loaded, QDateTime(QDate(2024, 3, 11), QTime(10, 0)),
                                             ScheduleSpacing{30, ScheduleSpacing::Unit::Minutes}, &error);
    ASSERT_TRUE(writes) << error.toStdString();

    // One of the four was scheduled meanwhile: none is written.
    meanwhile(keys[2], QStringLiteral("update sor_tab_items set ScheduleTime='2024-03-12 08:00:00' where LocalNo=%1"));
    // Only keys[2] is reported, and keys[0] and keys[3] stay NULL, so none of the batch was
    // applied.
    ItemSchedules::Result r = ItemSchedules(m_ctx->dm().database()).save(*writes);
    EXPECT_EQ(r.outcome, ItemSchedules::Outcome::Changed);
    EXPECT_EQ(r.changed, QList<qint64>{keys[2]});
    EXPECT_EQ(scheduleOf(keys[0]), QStringLiteral("NULL"));
    EXPECT_EQ(scheduleOf(keys[3]), QStringLiteral("NULL"));

    // Loaded again, the batch goes through: 10:00, 10:30, 11:00, 11:30 in the order given.
    loaded = load(keys);
    // The i-th write gets the start plus i times the spacing, so keys[3] gets 10:00 + 3 × 30 min =
    // 11:30.
    r = ItemSchedules(m_ctx->dm().database())
            .save(*ItemSchedules::batch(loaded, QDateTime(QDate(2024, 3, 11), QTime(10, 0)),
                                        ScheduleSpacing{30, ScheduleSpacing::Unit::Minutes}, &error));
    EXPECT_EQ(r.outcome, ItemSchedules::Outcome::Saved) << r.error.toStdString();
    QStringList times;
    for (qint64 k : keys) {
        times << scheduleOf(k);
    }
    EXPECT_EQ(times, (QStringList{"2024-03-11 10:00:00", "2024-03-11 10:30:00", "2024-03-11 11:00:00",
                                  "2024-03-11 11:30:00"}));
}

TEST_P(ItemSchedulesTest, AMissingItemOrATimeOffTheCalendarIsAnError) {
    const qint64 n = item(std::nullopt);
    QString error;
    // One key does not exist, so the load fails as a whole and the error names that key.
    EXPECT_FALSE(ItemSchedules(m_ctx->dm().database()).load({n, n + 100}, &error));
    EXPECT_TRUE(error.contains(QString::number(n + 100))) << error.toStdString();
    // The same key given twice loads without error.
    const QList<ItemSchedules::Loaded> loaded = load({n, n});
    // A one-day spacing from 9999-12-31 puts the second write on 10000-01-01, which batch refuses.
    EXPECT_FALSE(ItemSchedules::batch(loaded, QDateTime(QDate(9999, 12, 31), QTime(10, 0)),
                                      ScheduleSpacing{1, ScheduleSpacing::Unit::Days}, &error));
}

// Without this instantiation the TEST_P cases never run.
INSTANTIATE_FOR_BACKENDS(ItemSchedulesTest);

} // namespace
