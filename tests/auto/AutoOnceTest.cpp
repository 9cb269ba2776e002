#include "CtlRun.h"
#include "SimServer.h"
#include "TestHome.h"

#include "automation/ServiceLock.h"
#include "settings/IniFile.h"

#include <QJsonArray>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <thread>

namespace {

const QString Token = QStringLiteral("AgAAAA**AUTO-TOKEN");

CtlRun sorvaneAuto(const QStringList &arguments) {
    QProcess p;
    p.start(QStringLiteral(SORVANE_AUTO_BIN), arguments);
    CtlRun run;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

TEST(AutoUsage, MistakesAreRefusedBeforeAnythingRuns) {
    const struct {
        QStringList arguments;
        int code;
        const char *text; // in standard output or error
    } cases[] = {
        {{QStringLiteral("--help")}, 0, "usage: SorvaneAuto"},
        {{QStringLiteral("--once"), QStringLiteral("--bogus")}, 2, "unknown option: --bogus"},
        {{QStringLiteral("--account"), QStringLiteral("shop1")}, 2, "usage: SorvaneAuto"},
        {{QStringLiteral("--once"), QStringLiteral("--headless")}, 2, "usage: SorvaneAuto"},
    };
    for (const auto &c : cases) {
        const CtlRun run = sorvaneAuto(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE((run.out + run.err).contains(QLatin1String(c.text))) << (run.out + run.err).toStdString();
    }
}

class AutoOnceTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        QJsonObject seed = SimServer::sellerScenario(QStringLiteral("shop1"), Token, 3);
        REQUIRE_SIM(m_sim, seed, {QStringLiteral("--categories"), QStringLiteral("200")});
        SimServer::configure(m_home->home().configFile(), m_sim);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
        exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalEmailAddress) values"
                            "('shop1','%1','pay@shop1.example')")
                 .arg(Token));
        exec(QStringLiteral(
            "insert into sor_tab_Shipping(Shipping_ID,site_id,SPD_Shipping_RuleName,SPD_ShippingType,"
            "SPD_ShippingServiceOptions0_ShippingServicePriority,SPD_ShippingServiceOptions0_ShippingService,"
            "SPD_ShippingServiceOptions0_ShippingServiceCost) values(2,0,'US first class','Flat','1',"
            "'USPSFirstClass','2.00')"));
        m_ready = true;
    }
    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    }
    int count(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }
    void scheduledItem(const QString &when) {
        exec(QStringLiteral(
                 "insert into sor_tab_items(account_name,Site,Title,PrimaryCategory_CategoryID,StartPrice,Quantity,"
                 "ListingType,ListingDuration,Currency99,Country,Location,PaymentMethods,DispatchTimeMax,ConditionID,"
                 "Description,Shipping_ID,ReturnPolicy_ID,ItemSpecifics_No,ScheduleTime) values('shop1','US',"
                 "'Jeans & <more>','11483','19.99','5','FixedPriceItem','GTC','USD','CN','Shenzhen','PayPal','3',"
                 "'1000','Blue jeans',2,1,1,'%1')")
                 .arg(when));
    }
    CtlRun once(const QStringList &more = {}) {
        return sorvaneAuto(QStringList{QStringLiteral("--home"), m_home->home().dir(), QStringLiteral("--once")} +
                           more);
    }

    std::unique_ptr<TestHome> m_home;
    SimServer m_sim;
    std::unique_ptr<AppContext> m_ctx;
    bool m_ready = false;
};

// One full pass from the command line: the due item is listed, the orders come down, the generated
// "PurchaseItem"... and a second run lists nothing again.
TEST_P(AutoOnceTest, OnePassListsDownloadsAndWritesTheLog) {
    if (!m_ready) {
        return;
    }
    scheduledItem(QDateTime::currentDateTime().addSecs(-60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    exec(QStringLiteral("insert into sor_tab_MessagesTemplate(tempname,tempsubject,tempbody) values"
                        "('PaymentReceived','Thanks','Dear [[userid]], we got [[AmountPaid]].')"));
    IniFile::write(m_home->home().configFile(), QStringLiteral("Auto"), QStringLiteral("Messages"),
                   QStringLiteral("RB9"));

    const CtlRun run = once();
    ASSERT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral(":定时刊登商品  成功.....")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("-1:下载订单  成功.....")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("上传消息 执行完毕")));
    EXPECT_FALSE(run.out.contains(QStringLiteral("自动发货"))); // not ticked by default
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_items where EbayStatus=1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_NewMessages where MessageType='PaymentReceived' "
                                   "and MessageStatus='NoSend'")),
              3);

    // The next pass uploads the messages and lists nothing twice; the third queues nothing new.
    const CtlRun again = once();
    ASSERT_EQ(again.code, 0) << again.out.toStdString();
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddItem")).size(), 1);
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddMemberMessageAAQToPartner")).size(), 3) << again.out.toStdString();
    EXPECT_EQ(once().code, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_NewMessages")), 3);
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddMemberMessageAAQToPartner")).size(), 3);
}

// An account that is not stored is refused before anything is sent.
TEST_P(AutoOnceTest, AnUnknownAccountIsRefused) {
    if (!m_ready) {
        return;
    }
    scheduledItem(QStringLiteral("2020-01-01 08:00:00"));
    const CtlRun run = once({QStringLiteral("--account"), QStringLiteral("nobody")});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no such account: nobody"))) << run.err.toStdString();
    EXPECT_TRUE(m_sim.journal(QStringLiteral("AddItem")).isEmpty());
    EXPECT_EQ(once({QStringLiteral("--account"), QStringLiteral("shop1")}).code, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_items where EbayStatus=1")), 1);
}

// A second SorvaneAuto on the same database says so, calls nothing and leaves the first one's queue.
TEST_P(AutoOnceTest, ASecondServiceOnTheDatabaseRefuses) {
    if (!m_ready) {
        return;
    }
    scheduledItem(QStringLiteral("2020-01-01 08:00:00"));
    ServiceLock first(m_ctx->dm().database(), 3600);
    ASSERT_TRUE(first.acquire());
    exec(QStringLiteral("insert into sor_tab_commands(command_name,account_name,command_status,xml_request) "
                        "values('AddItem','shop1',0,'<AddItemRequest/>')"));

    const CtlRun run = once();
    EXPECT_EQ(run.code, 3);
    EXPECT_TRUE(run.out.contains(QStringLiteral("同一个数据库只能运行一个自动服务"))) << run.out.toStdString();
    EXPECT_TRUE(m_sim.journal(QStringLiteral("AddItem")).isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_commands")), 1);

    // Once the first lets go, the service runs.
    first.release();
    EXPECT_EQ(once().code, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_items where EbayStatus=1")), 1);
}

// SorvaneAuto and the desk's upload (here sorvanectl) go through the same queued messages at the same
// time: each reaches the marketplace once.
TEST_P(AutoOnceTest, TheServiceAndTheDeskUploadEachMessageOnce) {
    if (!m_ready) {
        return;
    }
    constexpr int Messages = 10;
    QSqlQuery q(m_ctx->dm().database());
    q.prepare(QStringLiteral("insert into sor_tab_NewMessages(ItemID,RecipientID,Subject,Body,MessageStatus,"
                             "account_name) values('110000000001',:buyer,'Thanks',:body,'NoSend','shop1')"));
    for (int i = 0; i < Messages; ++i) {
        q.bindValue(QStringLiteral(":buyer"), QStringLiteral("buyer_%1").arg(i % 3));
        q.bindValue(QStringLiteral(":body"), QStringLiteral("Message %1 谢谢").arg(i));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    IniFile::write(m_home->home().configFile(), QStringLiteral("Auto"), QStringLiteral("Calls"),
                   QStringLiteral("AddMemberMessageAAQToPartner"));
    ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/settings"), {{QStringLiteral("latencyMs"), 150}}));

    CtlRun service;
    std::thread auto_([&] { service = once(); });
    int deskSent = 0;
    for (int key = Messages; key >= 1; --key) {
        const CtlRun run = sorvanectl({QStringLiteral("--home"), m_home->home().dir(), QStringLiteral("call"),
                                       QStringLiteral("AddMemberMessageAAQToPartner"), QString::number(key)});
        deskSent += run.code == 0 ? 1 : 0;
    }
    auto_.join();
    ASSERT_EQ(service.code, 0) << service.out.toStdString();
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddMemberMessageAAQToPartner")).size(), Messages);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_NewMessages where MessageStatus='Sent'")), Messages);
    EXPECT_GT(deskSent, 0);
    EXPECT_LT(deskSent, Messages) << service.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, AutoOnceTest, ::testing::Values(Backend::Sqlite, Backend::PostgreSql),
                         [](const auto &info) { return std::string(backendName(info.param)); });

} // namespace
