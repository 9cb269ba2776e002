/*
 * Drives LabelRun, which asks a shipping web service, played by SimServer, for tracking numbers
 * and then confirms the shipments of orders seeded in sor_tab_GetSellerTransactions. SetUp points
 * the EUB endpoint in the config file at the simulator, writes Eub.ini with pick-up and ship-from
 * addresses, and inserts four paid orders. request() and confirm() each build a fresh LabelRun, so
 * only the database, the config files and the simulator's journal carry over between runs. The
 * tests read back tracking numbers, EubStatus, log lines and the journal of calls, and inject
 * faults through /_sim/faults to check that a failed or cut-off call never buys a second package.
 */
#include "../import/ImportTestSupport.h"
#include "SimServer.h"

#include "labels/LabelClient.h"
#include "labels/LabelRun.h"
#include "platform/ProcessOwner.h"
#include "settings/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The tests check that this value never reaches a file written to the home folder or the log.
const QString Password = QStringLiteral("QZ53P7TZ2J4VCY9YN2WTG1R1XC1OCY3TGF4DZK2AV8AJ7TND0UFA6TF1J7231689");

// Paid orders of the simulator's seller "huaxia" to several countries, and the seller's Eub.ini.
class LabelRunTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        // Without a context the setup stops here, so no simulator or rows are prepared.
        if (!m_ctx) {
            return;
        }
        REQUIRE_SIM(m_sim, SimServer::sellerScenario(QStringLiteral("huaxia"), QStringLiteral("T"), 1), {});
        // Every request the run makes goes to the simulator, because this endpoint is what the run
        // reads from the config file.
        IniFile::write(m_home->home().configFile(), QStringLiteral("EUB"), QStringLiteral("Endpoint"),
                       m_sim.url(QStringLiteral("/production/v2/orderservice.asmx")));
        // The ship-from contact holds & and < so the request body's escaping can be checked;
        // WithoutAShipFromContactNothingIsSent overwrites this file.
        m_home->writeFile(QStringLiteral("Eub.ini"), "[EMSPickUp]\nEMSPickUpType=x\n[PickUpAddress]\nContact=Wang\n"
                                                     "[ShipFromAddress]\nContact=Li Ming & Co <Ltd>\nStreet=8 Keyuan "
                                                     "Rd\nCity=Shenzhen\nCountry=China\n");
        // Order 2 has an empty sales record number and a long Chinese title, order 3 goes to
        // Canada, which the service refuses, and 1 and 4 both go to the United States; a doubled
        // quote escapes the apostrophe inside SQL.
        const char *const orders[] = {
            "(1,'110000000001','T1','zoe','Zoe O''Hara','United States','Silk Scarf For Women Floral 90cm x','12',"
            "'19.90')",
            "(2,'110000000001','T2','bo','Bo','Australia','丝巾女士春秋季长款薄款围巾披肩两用百搭','',"
            "'9.50')",
            "(3,'110000000001','T3','amy','Amy','Canada','Lamp','13','5.00')",
            "(4,'110000000001','T4','kai','Kai','United States','Lamp','14','5.00')",
        };
        for (const char *o : orders) {
            // Each tuple ends in "')", which replace() widens so that every row gets the same
            // account_name and a Street1 holding markup characters.
            exec(QStringLiteral("insert into sor_tab_GetSellerTransactions(LocalNo,ItemID,TransactionID,UserID,Name1,"
                                "Country,Title,salesrecordnum,TransactionPrice,account_name,Street1) values %1")
                     .arg(QString::fromUtf8(o))
                     .replace(QStringLiteral("')"), QStringLiteral("','huaxia','1 <Main> & St')")));
        }
    }

    // As the tests read it, the result counts orders the run did not complete (refused, failed,
    // already claimed or skipped by cancel); an order that already has what it needs counts 0.
    int request(const QList<qint64> &orders) {
        LabelRun run(m_ctx->dm().database(), m_home->home(), m_log);
        return run.RequestTrackingNumbers(orders);
    }
    int confirm(const QList<qint64> &orders) {
        LabelRun run(m_ctx->dm().database(), m_home->home(), m_log);
        return run.ConfirmShipments(orders);
    }
    // A NULL column reads back as "<null>", which the tests take as no number.
    std::string tracking(qint64 order) {
        return value(QStringLiteral("select ShipmentTrackingNumber from sor_tab_GetSellerTransactions where "
                                    "LocalNo=%1")
                         .arg(order));
    }
    QString log() const { return m_log.lines.join(u'\n'); }
    // Tells the simulator to make the nth call of that operation fail in the named way, such as
    // reset or truncated.
    void fault(const QString &operation, int nth, const QString &kind) {
        ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/faults"), QJsonObject{{QStringLiteral("call"), operation},
                                                                           {QStringLiteral("nth"), nth},
                                                                           {QStringLiteral("kind"), kind}}));
    }

    SimServer m_sim;
};

TEST_P(LabelRunTest, UsAndAustraliaGetNumbersCanadaIsRefused) {
    // Only the Canadian order fails, so the result is 1.
    EXPECT_EQ(request({1, 2, 3}), 1);
    EXPECT_EQ(rows(QStringLiteral("select LocalNo,ShippingCarrierUsed,EubStatus from sor_tab_GetSellerTransactions "
                                  "where ShipmentTrackingNumber like 'LK%CN' order by LocalNo")),
              (Rows{{"1", "China Post", "Sent"}, {"2", "China Post", "Sent"}}));
    EXPECT_EQ(tracking(3), "<null>");
    EXPECT_TRUE(log().contains(QStringLiteral("3 : 目的地国家不属于E邮宝范围，申请 失败.....")));
    EXPECT_TRUE(log().endsWith(QStringLiteral("申请E邮宝跟踪号 执行完毕")));
    const QList<QJsonObject> sent = m_sim.journal(QStringLiteral("AddAPACShippingPackage"));
    // Canada was refused without a call, so only two packages were sent.
    ASSERT_EQ(sent.size(), 2);
    // Every element carries the service's namespace; the texts are what matters here.
    const QString ns = QStringLiteral(" xmlns=\"http://shippingapi.ebay.cn/\"");
    const QString first = sent[0].value(QStringLiteral("body")).toString().remove(ns);
    const QString second = sent[1].value(QStringLiteral("body")).toString().remove(ns);
    // Titles cut to 20 bytes of the code page, never half a character; an empty record number is 9856.
    EXPECT_TRUE(first.contains(QStringLiteral(">GIFT:Silk Scarf For Women</")));
    // "Silk Scarf For Women" is exactly 20 ASCII bytes; the Chinese title keeps ten characters at
    // two bytes each, after the prefix.
    EXPECT_TRUE(second.contains(QStringLiteral(">礼物:丝巾女士春秋季长款薄</")));
    EXPECT_TRUE(second.contains(QStringLiteral("<OrderSalesRecordNumber>9856<")));
    EXPECT_TRUE(second.contains(QStringLiteral("<CountryCode>AU<")));
    EXPECT_TRUE(first.contains(QStringLiteral("<EMSPickUpType>1<")));
    // Escaping '>' is optional, so both forms are accepted; & and < must always be escaped.
    EXPECT_TRUE(first.contains(QStringLiteral("Li Ming &amp; Co &lt;Ltd></Contact>")) ||
                first.contains(QStringLiteral("Li Ming &amp; Co &lt;Ltd&gt;</Contact>")));
    // The product's password is never written to the folder.
    for (const QString &name : QDir(m_home->home().dir()).entryList({QStringLiteral("EUB_*")})) {
        QFile f(m_home->path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        EXPECT_FALSE(content.contains(Password.toLatin1())) << name.toStdString();
        // A file whose name contains "request" must show the password field masked as ****.
        EXPECT_TRUE(!name.contains(QLatin1String("request")) || content.contains(">****</APIPassword>"));
    }
    EXPECT_FALSE(log().contains(Password));
    // Asked again, an order with a number is not sent.
    EXPECT_EQ(request({1}), 0);
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddAPACShippingPackage")).size(), 2);
}

TEST_P(LabelRunTest, ANetworkFailureOnTheSecondOfThreeLeavesItUncertainAndTheRunGoesOn) {
    fault(QStringLiteral("AddAPACShippingPackage"), 2, QStringLiteral("reset"));
    // Only order 2 fails, and order 4 still gets a number after it.
    EXPECT_EQ(request({1, 2, 4}), 1);
    EXPECT_NE(tracking(1), "<null>");
    EXPECT_EQ(tracking(2), "<null>");
    EXPECT_NE(tracking(4), "<null>");
    EXPECT_TRUE(log().contains(QStringLiteral("2 : 网络错误.....")));
    // A lost answer leaves the order Uncertain rather than failed, because the package may have
    // been made.
    EXPECT_EQ(value(QStringLiteral("select EubStatus from sor_tab_GetSellerTransactions where LocalNo=2")),
              "Uncertain");
    // The next run asks the service for the order's package first; none was made, so it asks for one.
    EXPECT_EQ(request({2}), 0);
    EXPECT_NE(tracking(2), "<null>");
    EXPECT_EQ(m_sim.journal(QStringLiteral("GetAPACShippingTrackCode")).size(), 1);
    // Four adds in all: orders 1, 2 (failed) and 4, then the retry for 2, made after one
    // track-code query found no package.
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddAPACShippingPackage")).size(), 4);
}

TEST_P(LabelRunTest, AnAnswerCutOffAfterThePackageWasMadeBuysOnlyOnePackage) {
    // The first add makes the package, but its answer is cut off.
    fault(QStringLiteral("AddAPACShippingPackage"), 1, QStringLiteral("truncated"));
    EXPECT_EQ(request({1}), 1);
    // No number is written from a cut-off answer, and the order counts as not done.
    EXPECT_EQ(tracking(1), "<null>");
    // The second run asks for the track code first, finds the package and writes its number
    // without a second add.
    EXPECT_EQ(request({1}), 0);
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddAPACShippingPackage")).size(), 1);
    EXPECT_EQ(m_sim.journal(QStringLiteral("GetAPACShippingTrackCode")).size(), 1);
    EXPECT_EQ(tracking(1), "LK100000001CN");
}

TEST_P(LabelRunTest, ConfirmingTwiceSendsOnce) {
    // A confirm before any number has been requested fails and is logged.
    EXPECT_EQ(confirm({1}), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("1 : 没有申请E邮宝跟踪号，交运 失败.....")));
    ASSERT_EQ(request({1}), 0);
    // Only the first confirm after the number reaches the service; later ones are stopped locally
    // and logged as already sent.
    EXPECT_EQ(confirm({1}), 0);
    EXPECT_EQ(confirm({1}), 0);
    EXPECT_EQ(m_sim.journal(QStringLiteral("ConfirmAPACShippingPackage")).size(), 1);
    EXPECT_EQ(rows(QStringLiteral("select CompleteSale from sor_tab_GetSellerTransactions where LocalNo=1")),
              (Rows{{"已发货"}}));
    EXPECT_TRUE(log().contains(QStringLiteral("1 : E邮宝交运 成功.....")));
    EXPECT_TRUE(log().contains(QStringLiteral("1 : 已经交运过，不再发送.....")));
}

TEST_P(LabelRunTest, RefusalsAndOtherDesksClaimsSendNothingTwice) {
    // With a wrong password the service refuses the request; the state becomes NoSend and the
    // wrong password text stays out of the log.
    IniFile::write(m_home->home().configFile(), QStringLiteral("EUB"), QStringLiteral("APIPassword"),
                   QStringLiteral("guessed"));
    EXPECT_EQ(request({1}), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("1 : 申请跟踪号 失败.....")));
    EXPECT_TRUE(log().contains(QStringLiteral("API user or password is invalid.")));
    EXPECT_FALSE(log().contains(QStringLiteral("guessed")));
    EXPECT_EQ(value(QStringLiteral("select EubStatus from sor_tab_GetSellerTransactions where LocalNo=1")), "NoSend");

    // Another desk, alive, is asking for order 4 right now.
    QSqlQuery q(m_ctx->dm().database());
    q.prepare(QStringLiteral("update sor_tab_GetSellerTransactions set EubStatus='Sending',SendClaim=:owner,"
                             "SendClaimTime=:now where LocalNo=4"));
    // A live owner and a current claim time make the claim fresh, so the run leaves order 4 alone
    // and counts it as not done.
    q.bindValue(QStringLiteral(":owner"), ProcessOwner::make());
    q.bindValue(QStringLiteral(":now"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    ASSERT_TRUE(q.exec());
    IniFile::write(m_home->home().configFile(), QStringLiteral("EUB"), QStringLiteral("APIPassword"), Password);
    EXPECT_EQ(request({4}), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("正由另一个程序发送")));
    // Still a single add: the refused attempt for order 1; nothing was sent for order 4.
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddAPACShippingPackage")).size(), 1);
}

TEST_P(LabelRunTest, CancelStopsBeforeTheNextOrder) {
    std::atomic_bool cancel{false};
    LabelRun run(m_ctx->dm().database(), m_home->home(), m_log);
    run.setCancelFlag(&cancel);
    // The progress callback raises the flag once one order is done, and the run checks the flag
    // before the next order, so order 4 is never sent.
    run.setProgress([&](int done, int) { cancel = done >= 1; });
    EXPECT_EQ(run.RequestTrackingNumbers({1, 4}), 1);
    EXPECT_NE(tracking(1), "<null>");
    EXPECT_EQ(tracking(4), "<null>");
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddAPACShippingPackage")).size(), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("已取消，其余订单没有执行")));
}

TEST_P(LabelRunTest, WithoutAShipFromContactNothingIsSent) {
    // A ship-from section with no Contact: the run stops before any call and counts both orders as
    // not done.
    m_home->writeFile(QStringLiteral("Eub.ini"), "[ShipFromAddress]\nStreet=8 Keyuan Rd\n");
    EXPECT_EQ(request({1, 2}), 2);
    // The first log line reports the missing address, and the second names Eub.ini as the file
    // that holds it.
    EXPECT_EQ(m_log.lines.first(), QStringLiteral("你还没有填写你的联系地址,不能申请E邮宝跟踪号....."));
    EXPECT_TRUE(m_log.lines.at(1).endsWith(QStringLiteral("Eub.ini,该文件保存着你的联系地址")));
    EXPECT_TRUE(m_sim.journal(QStringLiteral("AddAPACShippingPackage")).isEmpty());
}

TEST_P(LabelRunTest, ADatabaseErrorSkipsThatOrderAndTheNumberIsInTheLog) {
    if (GetParam() != Backend::Sqlite) {
        GTEST_SKIP() << "the failing write is an SQLite trigger";
    }
    // The trigger aborts only the tracking-number write for order 1, as if the disk were full.
    exec(QStringLiteral("create trigger full_disk before update of ShipmentTrackingNumber on "
                        "sor_tab_GetSellerTransactions when new.LocalNo=1 begin select raise(abort,'disk full'); end"));
    EXPECT_EQ(request({1, 4}), 1);
    // The service did give order 1 a number; the log keeps it because the database could not, and
    // order 4 still gets the next number.
    EXPECT_TRUE(log().contains(QStringLiteral("1 : 申请跟踪号 成功.....  LK100000001CN")));
    EXPECT_TRUE(log().contains(QStringLiteral("跟踪号 LK100000001CN 没能写入数据库：")));
    EXPECT_EQ(tracking(4), "LK100000002CN");
}

INSTANTIATE_FOR_BACKENDS(LabelRunTest);

} // namespace
