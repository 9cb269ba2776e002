/*
 * Tests the command queue that a service uses to run calls. SetUp starts the simulator with 120
 * orders, builds a CallEngine that feeds a real ResponseImporter, applies configureForService to
 * it, and wraps it in a CommandQueue. A command is stored by EnqueueCommand, found by
 * FindPendingCommand and run by ExecuteCommand. Tests then check the rows in sor_tab_commands, the
 * paging state in sor_tab_Params, the imported orders and the log.
 */
#include "SimServer.h"
#include "TestHome.h"

#include "engine/CallEngine.h"
#include "engine/CommandQueue.h"
#include "engine/RunLog.h"
#include "import/ResponseImporter.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

const QString Token = QStringLiteral("AgAAAA**service-token");

class CommandQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_SIM(m_sim, SimServer::sellerScenario(QStringLiteral("huaxia"), Token, 120), QStringList());
        SimServer::configure(m_home.home().configFile(), m_sim);
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(
            QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values('huaxia','%1')").arg(Token)));
        m_importer = std::make_unique<ResponseImporter>(*m_ctx, m_log);
        m_engine = std::make_unique<CallEngine>(*m_ctx, m_log, m_prompter, *m_importer,
                                                TradingEnvironment::read(m_home.home()));
        CommandQueue::configureForService(*m_engine);
        m_queue = std::make_unique<CommandQueue>(*m_ctx, *m_engine);
        // The service names the account; the account box plays no part.
        m_engine->setAccountChoice(QStringLiteral("所有帐号"));
        m_ctx->CurrentAccount.account_name = QStringLiteral("huaxia");
        m_ctx->CurrentCallName = QStringLiteral("GetSellerTransactions");
    }

    // Reads the first row of sor_tab_Params without any filter; returns an empty string when there
    // is no row.
    QString param2() {
        QSqlQuery q(m_ctx->dm().database());
        return q.exec(QStringLiteral("select Param2 from sor_tab_Params")) && q.next() ? q.value(0).toString()
                                                                                       : QString();
    }
    // Returns -1 when the query fails or yields no row, so a failed query cannot be mistaken for a
    // count of 0.
    int rows(const char *sql) {
        QSqlQuery q(m_ctx->dm().database());
        return q.exec(QString::fromUtf8(sql)) && q.next() ? q.value(0).toInt() : -1;
    }

    TestHome m_home;
    SimServer m_sim;
    std::unique_ptr<AppContext> m_ctx;
    RecordingLog m_log;
    RecordingPrompter m_prompter;
    std::unique_ptr<ResponseImporter> m_importer;
    std::unique_ptr<CallEngine> m_engine;
    std::unique_ptr<CommandQueue> m_queue;
};

TEST_F(CommandQueueTest, OneCommandPerCallAndAccount) {
    // An account with orders stored: its first download is behind it.
    ASSERT_TRUE(QSqlQuery(m_ctx->dm().database())
                    .exec(QStringLiteral("insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,account_name) "
                                         "values('1','2','huaxia')")));
    ASSERT_TRUE(m_queue->EnqueueCommand(QStringLiteral("-1")));
    // Enqueuing the same call and account a second time leaves a single row.
    ASSERT_TRUE(m_queue->EnqueueCommand(QStringLiteral("-1")));
    EXPECT_EQ(rows("select count(*) from sor_tab_commands"), 1);
    const QString request = m_queue->LoadCommandRequest(m_queue->FindPendingCommand());
    // Three days back, where the desk looks five.
    const QString from = QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(request.contains(QStringLiteral("<ModTimeFrom>%1T01:01:01.000Z</ModTimeFrom>").arg(from)))
        << request.toStdString();
    // The stored request holds no token element, so the secret does not sit in the commands table.
    EXPECT_FALSE(request.contains(QStringLiteral("eBayAuthToken")));
    EXPECT_TRUE(m_prompter.messages.isEmpty());
}

// Enqueues and runs one command per page until the engine reports no more pages. The limit of 10
// ends the loop if paging never stops. Param2 reads 2, 3 and 4 after each page, and all 120 orders
// are imported.
TEST_F(CommandQueueTest, EachPageIsItsOwnCommand) {
    QStringList pagesStored;
    QList<int> results;
    bool more = true;
    while (more) {
        ASSERT_TRUE(m_queue->EnqueueCommand(QStringLiteral("-1")));
        const QString id = m_queue->FindPendingCommand();
        ASSERT_FALSE(id.isEmpty());
        results << m_queue->ExecuteCommand(id, QStringLiteral("-1"));
        pagesStored << param2();
        more = m_engine->hasMorePages() && results.size() < 10;
    }
    EXPECT_EQ(results, (QList<int>{1, 1, 1}));
    EXPECT_EQ(pagesStored, (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(rows("select count(*) from sor_tab_GetSellerTransactions"), 120);
    // Exactly one row ends with command_status 1, and no command is left pending.
    EXPECT_EQ(rows("select count(*) from sor_tab_commands where command_status=1"), 1);
    EXPECT_TRUE(m_queue->FindPendingCommand().isEmpty());
    QFile debug(m_home.path(QStringLiteral("GetSellerTransactionsRequestDebug.xml")));
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    EXPECT_FALSE(debug.readAll().contains(Token.toUtf8()));
}

// A warning still gives Done, and only its long message is logged, with the '&' intact. A failure
// gives Refused, logs the acknowledgement and the message as separate lines, and leaves the same
// command pending so that it can be run again.
TEST_F(CommandQueueTest, WarningsAreLoggedAndFailuresStayPending) {
    m_ctx->CurrentCallName = QStringLiteral("GetMemberMessages");
    ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/faults"),
                           {{QStringLiteral("call"), QStringLiteral("GetMemberMessages")},
                            {QStringLiteral("nth"), 1},
                            {QStringLiteral("times"), 1},
                            {QStringLiteral("kind"), QStringLiteral("warning")},
                            {QStringLiteral("longMessage"), QStringLiteral("Heads up & more")}}));
    m_queue->EnqueueCommand(QStringLiteral("-1"));
    EXPECT_EQ(m_queue->ExecuteCommand(m_queue->FindPendingCommand(), QStringLiteral("-1")), CallEngine::Done);
    EXPECT_EQ(m_log.lines, QStringList{QStringLiteral("Heads up & more")});

    m_log.lines.clear();
    ASSERT_TRUE(
        m_sim.post(QStringLiteral("/_sim/faults"), {{QStringLiteral("call"), QStringLiteral("GetMemberMessages")},
                                                    {QStringLiteral("nth"), 1},
                                                    {QStringLiteral("times"), 1},
                                                    {QStringLiteral("kind"), QStringLiteral("failure")},
                                                    {QStringLiteral("longMessage"), QStringLiteral("System busy")}}));
    m_queue->EnqueueCommand(QStringLiteral("-1"));
    const QString id = m_queue->FindPendingCommand();
    EXPECT_EQ(m_queue->ExecuteCommand(id, QStringLiteral("-1")), CallEngine::Refused);
    EXPECT_EQ(m_log.lines, (QStringList{QStringLiteral("Failure"), QStringLiteral("System busy")}));
    EXPECT_EQ(m_queue->FindPendingCommand(), id);
}

} // namespace
