/*
 * Checks that the per-account list counts kept in sor_tab_ListCounts always equal a direct
 * count(*) over each list kind's table and condition, on SQLite and on PostgreSQL. SeedWrites
 * fills every counted table, and expectCountsRight compares ListQuery::countAll and each list's
 * own count with directCount for no account and for accounts A, B and C. The tests apply inserts,
 * updates, upserts and deletes; writes from a second connection in transactions that commit or
 * roll back; an upgrade from a version 6 schema; and compaction of the rows the writes pile up.
 * The counts are checked after each step.
 */
#include "TestHome.h"

#include "db/Schema.h"
#include "lists/ListCounts.h"
#include "lists/ListQuery.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// An empty QString means all accounts. C holds no seeded rows; later writes move or insert some
// there.
const QStringList Accounts{QString(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

// Records in most states the lists tell apart, NULLs included, over accounts A and B and none.
const QStringList SeedWrites{
    "insert into sor_tab_items(LocalNo,account_name,EbayStatus,ScheduleTime,QuantitySold,Quantity) values"
    "(101,'A',NULL,NULL,NULL,NULL),(102,'B',NULL,'2026-12-20 10:00',NULL,NULL),(103,NULL,NULL,'x',NULL,NULL),"
    "(104,'A',1,NULL,NULL,'1'),(105,'B',1,NULL,'0','1'),(106,'A',1,NULL,'3','5'),(107,'B',1,NULL,'10','20'),"
    "(108,'A',0,NULL,NULL,'1'),(109,'A',0,NULL,'2','5'),(110,'B',0,NULL,'5','5'),(111,'A',0,NULL,'9',NULL)",
    "insert into sor_tab_temp_items(LocalNo,MenuID) values(201,NULL),(202,12),(203,60)",
    "insert into sor_tab_GetSellerTransactions(LocalNo,account_name,Status,shippedtime,CommentStatus,ItemID,"
    "TransactionID) values(301,'A','0',NULL,NULL,'i','t1'),(302,'A','1',NULL,NULL,'i','t2'),"
    "(303,'B','1','0',NULL,'i','t3'),(304,'A','1','2026-12-01',NULL,'i','t4'),(305,'B','1',NULL,1,'i','t5'),"
    "(306,NULL,'1',NULL,NULL,'i','t6')",
    "insert into sor_tab_GetBestOffers(LocalNo,account_name,Status) values(401,'A','Pending'),(402,'B',NULL)",
    "insert into sor_tab_GetMemberMessages(LocalNo,account_name,MessageStatus,MessageID) values"
    "(501,'A','Unanswered','m1'),(502,'B','Answered','m2')",
    "insert into sor_tab_ReplyMessages(LocalNo,account_name,MessageStatus) values(601,'A','NoSend'),(602,'B','Sent')",
    "insert into sor_tab_NewMessages(LocalNo,account_name,MessageStatus) values(701,'A','Uncertain'),(702,'B','Sent')",
    "insert into sor_tab_mailOutbox(LocalNo,account_name,status) values(801,'A','NoSend'),(802,'B','Sent')",
};

// The count of a kind as a WHERE over its table gives it, the figure the kept counts must match.
int directCount(const QSqlDatabase &db, const SqlDialect &dialect, const ListKind &kind, const QString &account) {
    // With an empty account, or a kind that has no account filter, every row matching the
    // condition is counted.
    const bool byAccount = kind.accountFilter && !account.isEmpty();
    QSqlQuery q(db);
    // The table is aliased a, the name the appended account test uses; the condition is built with
    // this dialect's length function.
    q.prepare(
        QStringLiteral("select count(*) from %1 a where %2").arg(kind.table, kind.condition(dialect.lengthFunction())) +
        (byAccount ? QStringLiteral(" and a.account_name=:account") : QString()));
    if (byAccount) {
        q.bindValue(QStringLiteral(":account"), account);
    }
    if (!q.exec() || !q.next()) {
        ADD_FAILURE() << q.lastError().text().toStdString();
        // -1 never equals a real count, so the comparison with the kept count fails as well.
        return -1;
    }
    return q.value(0).toInt();
}

// Every kind for every account, from countAll and from a list's own count, against the WHERE.
void expectCountsRight(const QSqlDatabase &db, const SqlDialect &dialect, const QString &after) {
    for (const QString &account : Accounts) {
        QString error;
        const QHash<int, int> kept = ListQuery::countAll(db, dialect, account, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        for (const ListKind &kind : ListKinds::all()) {
            const int direct = directCount(db, dialect, kind, account);
            // A kind missing from the kept hash compares as -1, so it fails against any real
            // count.
            EXPECT_EQ(kept.value(kind.kind, -1), direct) << "after " << after.toStdString() << ": kind " << kind.kind
                                                         << ", account '" << account.toStdString() << "'";
            QSqlQuery q(db);
            // A list's own count must agree too, not only the read that covers all kinds.
            ASSERT_TRUE(ListQuery(kind, dialect).count(q, ListFilter{account}) && q.next())
                << q.lastError().text().toStdString();
            EXPECT_EQ(q.value(0).toInt(), direct) << "single count after " << after.toStdString() << ": kind "
                                                  << kind.kind << ", account '" << account.toStdString() << "'";
        }
    }
}

class ListCountsTest : public ::testing::TestWithParam<Backend> {
protected:
    QSqlDatabase db() { return m_ctx->dm().database(); }
    SqlDialect dialect() { return m_ctx->dm().dialect(); }

    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
    }

    static void exec(const QSqlDatabase &db, const QString &sql) {
        QSqlQuery q(db);
        // The failing SQL is printed with the error, because the seed and write lists are long.
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
    }

    // Counts rows of the table, not their sum: each write can add a row, and compaction folds rows
    // together.
    int keptRows() {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(QStringLiteral("select count(*) from sor_tab_ListCounts")) && q.next());
        return q.value(0).toInt();
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_P(ListCountsTest, KeptCountsFollowEveryKindOfWrite) {
    struct Write {
        const char *name;
        QStringList sql;
    };
    // Each entry is applied and then every kind and account is checked, so the first wrong count
    // names the write that caused it. The no-change entries update no rows or set a column to
    // itself, and the counts must stay as they were.
    const QList<Write> writes = {
        {"inserts", SeedWrites},
        {"an item listed", {"update sor_tab_items set EbayStatus=1 where LocalNo=101"}},
        {"an ended item sold out", {"update sor_tab_items set QuantitySold='5' where LocalNo=109"}},
        {"an item moved to another account", {"update sor_tab_items set account_name='C' where LocalNo=104"}},
        {"an account cleared", {"update sor_tab_items set account_name=NULL where LocalNo=106"}},
        {"an order shipped", {"update sor_tab_GetSellerTransactions set shippedtime='2026-12-02' where LocalNo=302"}},
        {"a state set to NULL", {"update sor_tab_GetSellerTransactions set Status=NULL where LocalNo=301"}},
        {"updates that change nothing",
         {"update sor_tab_items set Title='same'", "update sor_tab_items set EbayStatus=EbayStatus",
          "update sor_tab_temp_items set Title='draft'", "update sor_tab_items set EbayStatus=7 where 1=0"}},
        {"a bulk update", {"update sor_tab_ReplyMessages set MessageStatus='Sent'"}},
        // One statement that inserts a record and updates another.
        {"an upsert",
         {"insert into sor_tab_GetMemberMessages(account_name,MessageStatus,MessageID) values"
          "('B','Unanswered','m2'),('C','Unanswered','m3') on conflict(MessageID) do update set "
          "MessageStatus=excluded.MessageStatus"}},
        {"a delete", {"delete from sor_tab_items where LocalNo=105"}},
        {"bulk deletes",
         {"delete from sor_tab_GetSellerTransactions where account_name='A'",
          "delete from sor_tab_temp_items where MenuID is not null", "delete from sor_tab_mailOutbox"}},
    };
    for (const Write &write : writes) {
        for (const QString &sql : write.sql) {
            exec(db(), sql);
        }
        expectCountsRight(db(), dialect(), QLatin1String(write.name));
    }
}

// Another program's write counts when it commits, and never when it rolls back.
TEST_P(ListCountsTest, OnlyCommittedWritesCount) {
    for (const QString &sql : SeedWrites) {
        exec(db(), sql);
    }
    // A second context on the same home opens its own connection and acts as another program.
    AppContext other(m_home->home());
    QString error;
    ASSERT_TRUE(other.dm().open(&error)) << error.toStdString();
    QSqlDatabase writer = other.dm().database();
    const QHash<int, int> before = ListQuery::countAll(db(), dialect(), QString());
    const QStringList writes{
        "insert into sor_tab_GetSellerTransactions(LocalNo,account_name,Status,ItemID,TransactionID) "
        "values(310,'A','1','i','t10')",
        "update sor_tab_items set EbayStatus=0 where EbayStatus=1", "delete from sor_tab_GetMemberMessages"};

    // The rollback pass runs first, so the commit pass starts again from the seeded counts.
    for (const bool commit : {false, true}) {
        ASSERT_TRUE(writer.transaction());
        for (const QString &sql : writes) {
            exec(writer, sql);
        }
        // While the writer's transaction is still open, this connection must still see the counts
        // from before.
        EXPECT_EQ(ListQuery::countAll(db(), dialect(), QString()), before) << "while in flight";
        ASSERT_TRUE(commit ? writer.commit() : writer.rollback());
        if (!commit) {
            EXPECT_EQ(ListQuery::countAll(db(), dialect(), QString()), before) << "after the rollback";
        }
        expectCountsRight(db(), dialect(), commit ? QStringLiteral("commit") : QStringLiteral("rollback"));
    }
    EXPECT_EQ(ListQuery::countAll(db(), dialect(), QString()).value(4), before.value(4) + 1);
    // value() gives 0 for a kind that is not in the hash, so kind 200 reads 0 whether it is absent
    // or empty.
    EXPECT_EQ(ListQuery::countAll(db(), dialect(), QString()).value(200), 0);
    // The handle is dropped before the connection is released, so no copy of it is still open.
    writer = QSqlDatabase();
    other.dm().releaseThreadConnection();
}

// A database the previous version filled gets its counts from the records already there.
TEST_P(ListCountsTest, UpgradeCountsTheRecordsThere) {
    TestHome older(GetParam());
    REQUIRE_BACKEND(older);
    AppContext ctx(older.home());
    QString error;
    ASSERT_TRUE(ctx.dm().open(&error)) << error.toStdString();
    QSqlDatabase olderDb = ctx.dm().database();
    const SqlDialect olderDialect = SqlDialect::forDatabase(olderDb);
    // Builds the schema as version 6 left it: the version table, steps 1 to 6 and a version row of
    // 6, then the seed records.
    exec(olderDb, QStringLiteral("CREATE TABLE sor_schema_version (version %1 NOT NULL)")
                      .arg(olderDialect.columnType(SqlDialect::ColumnType::Integer)));
    for (int step = 1; step <= 6; ++step) {
        for (const QString &statement : Schema::stepStatements(step, olderDialect)) {
            exec(olderDb, statement);
        }
    }
    exec(olderDb, QStringLiteral("INSERT INTO sor_schema_version (version) VALUES (6)"));
    for (const QString &sql : SeedWrites) {
        exec(olderDb, sql);
    }
    // The upgrade must count the records already present, not start from zero.
    ASSERT_TRUE(Schema(olderDb).upgrade(&error)) << error.toStdString();
    expectCountsRight(olderDb, olderDialect, QStringLiteral("the upgrade"));
    // The triggers are in place too.
    exec(olderDb, QStringLiteral("update sor_tab_items set EbayStatus=0"));
    expectCountsRight(olderDb, olderDialect, QStringLiteral("a write after the upgrade"));
    olderDb = QSqlDatabase();
    ctx.dm().releaseThreadConnection();
}

TEST_P(ListCountsTest, CompactionKeepsTheSums) {
    for (const QString &sql : SeedWrites) {
        exec(db(), sql);
    }
    // One statement a record, as the importers write, piles up a delta per statement where
    // writers append.
    for (int i = 0; i < 40; ++i) {
        // i % 2 puts odd i under A and even i under B, so both accounts gather two delta rows per
        // record.
        exec(db(), QStringLiteral("insert into sor_tab_GetSellerTransactions(LocalNo,account_name,Status,ItemID,"
                                  "TransactionID) values(%1,'%2','1','i','c%1')")
                       .arg(1000 + i)
                       .arg(i % 2 ? u'A' : u'B'));
        exec(db(),
             QStringLiteral("update sor_tab_GetSellerTransactions set CommentStatus=1 where LocalNo=%1").arg(1000 + i));
    }
    exec(db(), QStringLiteral("delete from sor_tab_GetBestOffers"));
    QString error;
    ASSERT_TRUE(ListCounts::compact(db(), dialect(), &error)) << error.toStdString();
    expectCountsRight(db(), dialect(), QStringLiteral("compaction"));
    QSqlQuery q(db());
    // The having clause catches both a repeated account and kind and a row whose sum is zero.
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from (select account_name, kind from sor_tab_ListCounts "
                                      "group by account_name, kind having count(*)>1 or sum(n)=0) x")) &&
                q.next());
    EXPECT_EQ(q.value(0).toInt(), 0) << "one row per account and kind, none empty";

    // A fold inside the caller's own transaction goes with it: the rollback undoes the write and
    // the fold, and nothing of the caller's is committed early.
    ASSERT_TRUE(db().transaction());
    exec(db(), QStringLiteral("update sor_tab_GetSellerTransactions set CommentStatus=NULL where LocalNo=1001"));
    ASSERT_TRUE(ListCounts::compact(db(), dialect(), &error)) << error.toStdString();
    ASSERT_TRUE(db().rollback());
    expectCountsRight(db(), dialect(), QStringLiteral("a fold in a rolled-back transaction"));
    QSqlQuery still(db());
    ASSERT_TRUE(still.exec(QStringLiteral("select CommentStatus from sor_tab_GetSellerTransactions where LocalNo=1001")) &&
                still.next());
    EXPECT_EQ(still.value(0).toInt(), 1) << "the caller's write was rolled back, not committed by the fold";

    if (GetParam() != Backend::PostgreSql) {
        return; // SQLite writers wait for one another; none is in flight during a compaction
    }
    // On PostgreSQL, a second connection's uncommitted write must survive a compaction that runs
    // meanwhile and be counted once after it commits.
    AppContext other(m_home->home());
    ASSERT_TRUE(other.dm().open(&error)) << error.toStdString();
    QSqlDatabase writer = other.dm().database();
    ASSERT_TRUE(writer.transaction());
    exec(writer, QStringLiteral("insert into sor_tab_GetSellerTransactions(LocalNo,account_name,Status,ItemID,"
                                "TransactionID) values(2000,'A','1','i','w1')"));
    exec(writer, QStringLiteral("update sor_tab_items set EbayStatus=0 where LocalNo=104"));
    ASSERT_TRUE(ListCounts::compact(db(), dialect(), &error)) << error.toStdString();
    ASSERT_TRUE(writer.commit());
    expectCountsRight(db(), dialect(), QStringLiteral("a writer in flight during compaction"));
    // A second compaction then folds that writer's rows, and the sums must still hold.
    ASSERT_TRUE(ListCounts::compact(db(), dialect(), &error)) << error.toStdString();
    expectCountsRight(db(), dialect(), QStringLiteral("the next compaction"));
    writer = QSqlDatabase();
    other.dm().releaseThreadConnection();

    // Deltas piled up beyond a screenful are folded by the next read.
    ASSERT_TRUE(db().transaction());
    // 1100 updates switch item 108 between two states inside one transaction, leaving a row per
    // update.
    for (int i = 0; i < 1100; ++i) {
        exec(db(), QStringLiteral("update sor_tab_items set EbayStatus=%1 where LocalNo=108").arg(i % 2));
    }
    ASSERT_TRUE(db().commit());
    // More than 1000 rows are kept before any read.
    EXPECT_GT(keptRows(), 1000);
    expectCountsRight(db(), dialect(), QStringLiteral("many deltas"));
    // The reads in expectCountsRight have folded them, leaving fewer than 100 rows.
    EXPECT_LT(keptRows(), 100);
}

// The last argument names each instance after its backend.
INSTANTIATE_TEST_SUITE_P(Backends, ListCountsTest, ::testing::Values(Backend::Sqlite, Backend::PostgreSql),
                         [](const auto &info) { return std::string(backendName(info.param)); });

} // namespace
