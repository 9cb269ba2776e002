/*
 * Races two uploaders over one message queue, once on each backend. It seeds an account and 12
 * waiting messages and makes the simulator answer slowly. The same upload loop then runs on a
 * second thread and on the main thread, each calling AddMemberMessageAAQToPartner through
 * sorvanectl for keys 1 to 12. Afterwards the simulator's journal must hold each buyer exactly
 * once, and the successes of both loops must add up to 12. Both loops must have sent some
 * messages, and every row must be Sent.
 */
#include "CtlRun.h"
#include "SimServer.h"
#include "TestHome.h"

#include <QJsonArray>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <thread>

namespace {

const QString Token = QStringLiteral("AgAAAA**TWO-UPLOADERS");
// Used for seeding, for the keys each uploader tries, and for the expected recipients.
constexpr int Messages = 12;

// SorvaneDesk and SorvaneAuto upload the same queue at the same moment: two programs, each going
// through every queued message. Every message reaches the marketplace once.
class TwoUploadersTest : public ::testing::TestWithParam<Backend> {};

TEST_P(TwoUploadersTest, EachQueuedMessageIsSentOnce) {
    TestHome home(GetParam());
    REQUIRE_BACKEND(home);
    SimServer sim;
    REQUIRE_SIM(sim, SimServer::sellerScenario(QStringLiteral("huaxia"), Token, Messages), QStringList());
    SimServer::configure(home.home().configFile(), sim);
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    QSqlQuery q(ctx->dm().database());
    ASSERT_TRUE(q.exec(
        QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values('huaxia','%1')").arg(Token)));
    // Prepared once and bound per row; in a fresh home the rows get LocalNo 1 to 12, the keys the
    // uploaders use.
    q.prepare(QStringLiteral("insert into sor_tab_NewMessages(ItemID,RecipientID,Subject,Body,MessageStatus,"
                             "account_name) values('110000000001',:buyer,'Thanks',:body,'NoSend','huaxia')"));
    for (int i = 0; i < Messages; ++i) {
        q.bindValue(QStringLiteral(":buyer"), QStringLiteral("buyer_%1").arg(i));
        q.bindValue(QStringLiteral(":body"), QStringLiteral("Message %1 & <thanks> 谢谢").arg(i));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // Slow answers keep both programs on the same messages.
    ASSERT_TRUE(sim.post(QStringLiteral("/_sim/settings"), {{QStringLiteral("latencyMs"), 150}}));

    // Each thread appends only to its own list, so no lock is needed; a key counts as sent only
    // when its run exits 0.
    const auto uploader = [&](QList<int> *sent) {
        for (int key = 1; key <= Messages; ++key) {
            const CtlRun run = sorvanectl({QStringLiteral("--home"), home.home().dir(), QStringLiteral("call"),
                                           QStringLiteral("AddMemberMessageAAQToPartner"), QString::number(key)});
            if (run.code == 0) {
                *sent << key;
            }
        }
    };
    QList<int> first;
    QList<int> second;
    // The second thread starts before the main thread's loop, so both loops overlap; join comes
    // before second is read.
    std::thread other(uploader, &second);
    uploader(&first);
    other.join();

    QStringList recipients;
    for (const QJsonObject &entry : sim.journal(QStringLiteral("AddMemberMessageAAQToPartner"))) {
        const QString body = entry.value(QStringLiteral("body")).toString();
        const qsizetype at = body.indexOf(QStringLiteral("<RecipientID>"));
        // 13 is the length of "<RecipientID>", so mid takes the text up to the next '<':
        // "<RecipientID>buyer_3</..." gives "buyer_3".
        recipients << body.mid(at + 13, body.indexOf(u'<', at + 13) - at - 13);
    }
    // Both lists are sorted as strings, because the journal order depends on timing; buyer_10
    // sorts before buyer_2 on both sides alike.
    recipients.sort();
    QStringList expected;
    for (int i = 0; i < Messages; ++i) {
        expected << QStringLiteral("buyer_%1").arg(i);
    }
    expected.sort();
    EXPECT_EQ(recipients, expected);
    // A message that both programs sent would show twice in recipients and push this sum above 12.
    EXPECT_EQ(first.size() + second.size(), Messages);
    // Both programs did part of the work.
    EXPECT_FALSE(first.isEmpty());
    EXPECT_FALSE(second.isEmpty());
    // A single Sent group holding all 12 rows means no message was left waiting.
    ASSERT_TRUE(
        q.exec(QStringLiteral("select MessageStatus,count(*) from sor_tab_NewMessages group by MessageStatus")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Sent"));
    EXPECT_EQ(q.value(1).toInt(), Messages);
    EXPECT_FALSE(q.next());
}

// Each instance is named after its backend, using backendName.
INSTANTIATE_TEST_SUITE_P(Backends, TwoUploadersTest, ::testing::Values(Backend::Sqlite, Backend::PostgreSql),
                         [](const auto &info) { return std::string(backendName(info.param)); });

} // namespace
