#include "TestHome.h"

#include "automation/ServiceLock.h"
#include "platform/Platform.h"

#include <QDateTime>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class ServiceLockTest : public ::testing::TestWithParam<Backend> {};

// Who may take the database from whom: a live holder keeps it; one that stopped renewing, one whose
// process is gone on this computer, or one that let go does not.
TEST_P(ServiceLockTest, OnlyAGoneHolderLosesTheDatabase) {
    TestHome home(GetParam());
    REQUIRE_BACKEND(home);
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    QSqlDatabase db = ctx->dm().database();
    const QString longAgo = QDateTime::currentDateTimeUtc().addSecs(-7200).toString(Qt::ISODate);
    const struct {
        const char *name;
        QString owner; // set on the row before the second service asks; empty: the first holds it
        QString heartbeat;
        bool taken;
    } cases[] = {
        {"held and renewed", QString(), QString(), false},
        {"silent for two hours", "x otherhost pid 1 machine m", longAgo, true},
        {"process gone here, renewed a moment ago", "x here pid 999999999 machine " + Platform::machineId(),
         QDateTime::currentDateTimeUtc().toString(Qt::ISODate), !Platform::machineId().isEmpty()},
        {"let go", "", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ServiceLock first(db, 3600);
        ASSERT_TRUE(first.acquire());
        if (!c.owner.isNull()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("update sor_tab_ServiceLock set owner=:o,heartbeat=:h"));
            q.bindValue(QStringLiteral(":o"), c.owner.isEmpty() ? QVariant() : QVariant(c.owner));
            q.bindValue(QStringLiteral(":h"), c.heartbeat.isEmpty() ? QVariant() : QVariant(c.heartbeat));
            ASSERT_TRUE(q.exec());
        }
        ServiceLock second(db, 3600);
        EXPECT_EQ(second.acquire(), c.taken);
        if (!c.taken) {
            EXPECT_TRUE(second.refusalText().contains(QStringLiteral("同一个数据库只能运行一个自动服务")));
        }
        // The first finds out at its next renewal, and stops.
        EXPECT_EQ(first.renew(), c.owner.isNull());
        second.release();
        first.release();
    }
}

INSTANTIATE_FOR_BACKENDS(ServiceLockTest);

} // namespace
