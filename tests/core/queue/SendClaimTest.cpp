#include "../import/ImportTestSupport.h"

#include "platform/Platform.h"
#include "queue/SendClaim.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QSqlQuery>

namespace {

const SendQueue &replies() {
    return *SendQueues::forCall(QStringLiteral("AddMemberMessageRTQ"));
}

// The owner text of a program on this computer that has ended.
QString deadOwnerHere() {
    QProcess p;
    p.start(QStringLiteral("sleep"), {QStringLiteral("0")});
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    return QStringLiteral("run host pid %1 machine %2").arg(pid).arg(Platform::machineId());
}

class SendClaimTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        if (!m_ctx) {
            return;
        }
        exec(QStringLiteral("insert into sor_tab_ReplyMessages(LocalNo,Body,MessageStatus,account_name) values"
                            "(1,'a','NoSend','shop1'),(2,'b','Sent','shop1'),(3,'c','Uncertain','shop1')"));
    }

    SendClaim claim(qint64 localNo) { return SendClaim(m_ctx->dm().database(), replies(), localNo, 600); }
    std::string state(qint64 localNo) {
        return value(QStringLiteral("select MessageStatus from sor_tab_ReplyMessages where LocalNo=%1").arg(localNo));
    }
    void claimedBy(qint64 localNo, const QString &owner, const QDateTime &when) {
        QSqlQuery q(m_ctx->dm().database());
        q.prepare(QStringLiteral("update sor_tab_ReplyMessages set MessageStatus='Sending',SendClaim=:owner,"
                                 "SendClaimTime=:time where LocalNo=:n"));
        q.bindValue(QStringLiteral(":owner"), owner);
        q.bindValue(QStringLiteral(":time"), when.toUTC().toString(Qt::ISODate));
        q.bindValue(QStringLiteral(":n"), localNo);
        ASSERT_TRUE(q.exec());
    }
};

TEST_P(SendClaimTest, OnlyOneClaimWinsAWaitingRow) {
    SendClaim first = claim(1);
    SendClaim second = claim(1);
    EXPECT_EQ(first.take(), SendClaim::Take::Won);
    EXPECT_EQ(second.take(), SendClaim::Take::Busy);
    EXPECT_EQ(state(1), "Sending");
    EXPECT_TRUE(second.notWonText(QStringLiteral("AddMemberMessageRTQ")).contains(QStringLiteral("另一个程序")));
    // Only the winner settles the row.
    EXPECT_FALSE(second.sent());
    EXPECT_EQ(state(1), "Sending");
    EXPECT_TRUE(first.sent());
    EXPECT_EQ(rows(QStringLiteral("select MessageStatus,SendClaim from sor_tab_ReplyMessages where LocalNo=1")),
              (Rows{{"Sent", "<null>"}}));

    for (qint64 notWaiting : {2, 3, 99}) {
        SendClaim c = claim(notWaiting);
        EXPECT_EQ(c.take(), SendClaim::Take::NotWaiting) << notWaiting;
    }
    EXPECT_EQ(state(2), "Sent");
    EXPECT_EQ(state(3), "Uncertain");
}

TEST_P(SendClaimTest, ARefusalRequeuesAndAnUnansweredRequestIsUncertain) {
    SendClaim refused = claim(1);
    ASSERT_EQ(refused.take(), SendClaim::Take::Won);
    EXPECT_TRUE(refused.refused());
    EXPECT_EQ(rows(QStringLiteral("select MessageStatus,SendClaim from sor_tab_ReplyMessages where LocalNo=1")),
              (Rows{{"NoSend", "<null>"}}));

    SendClaim lost = claim(1);
    ASSERT_EQ(lost.take(), SendClaim::Take::Won);
    EXPECT_TRUE(lost.uncertain());
    EXPECT_EQ(state(1), "Uncertain");
    SendClaim again = claim(1);
    EXPECT_EQ(again.take(), SendClaim::Take::NotWaiting);
    // The answer came after all: the request that left settles it.
    EXPECT_TRUE(lost.sent());
    EXPECT_EQ(state(1), "Sent");
}

TEST_P(SendClaimTest, AClaimLeftBehindBecomesUncertainNeverWaitingAgain) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct {
        const char *name;
        QString owner;
        QDateTime when;
        SendClaim::Take take;
        const char *after;
    } cases[] = {
        {"a program of this computer that ended", deadOwnerHere(), now, SendClaim::Take::Abandoned, "Uncertain"},
        {"another computer, still in time", QStringLiteral("run far pid 1 machine elsewhere"), now.addSecs(-500),
         SendClaim::Take::Busy, "Sending"},
        {"another computer, long gone", QStringLiteral("run far pid 1 machine elsewhere"), now.addSecs(-700),
         SendClaim::Take::Abandoned, "Uncertain"},
        {"this very program",
         QStringLiteral("run host pid %1 machine %2")
             .arg(QCoreApplication::applicationPid())
             .arg(Platform::machineId()),
         now, SendClaim::Take::Busy, "Sending"},
    };
    for (const auto &c : cases) {
        claimedBy(1, c.owner, c.when);
        SendClaim look = claim(1);
        EXPECT_EQ(look.take(), c.take) << c.name;
        EXPECT_EQ(state(1), c.after) << c.name;
    }
}

TEST_P(SendClaimTest, TheSellerResolvesOnlyUncertainRows) {
    exec(QStringLiteral("insert into sor_tab_ReplyMessages(LocalNo,Body,MessageStatus,account_name) values"
                        "(4,'d','Uncertain','shop1'),(5,'e','Sending','shop1')"));
    claimedBy(5, deadOwnerHere(), QDateTime::currentDateTimeUtc());
    QString error;
    // A claim left behind by a program that ended counts as uncertain too.
    EXPECT_EQ(SendClaim::resolve(m_ctx->dm().database(), replies(), {1, 2, 3, 5}, false, 600, &error), 2);
    EXPECT_EQ(SendClaim::resolve(m_ctx->dm().database(), replies(), {4}, true, 600, &error), 1);
    EXPECT_TRUE(error.isEmpty()) << str(error);
    EXPECT_EQ(
        rows(QStringLiteral("select MessageStatus,SendClaim from sor_tab_ReplyMessages order by LocalNo")),
        (Rows{
            {"NoSend", "<null>"}, {"Sent", "<null>"}, {"NoSend", "<null>"}, {"Sent", "<null>"}, {"NoSend", "<null>"}}));
}

INSTANTIATE_FOR_BACKENDS(SendClaimTest);

} // namespace
