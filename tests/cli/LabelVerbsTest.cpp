/*
 * Checks the labels and labels-confirm verbs against a simulated label service. Two orders are
 * seeded; one gets a tracking number and the other a refusal line, and the run exits 1 because one
 * order failed. Confirming the same order twice reaches the service once, and malformed keys or
 * missing keys exit 2.
 */
#include "CtlRun.h"
#include "SimServer.h"
#include "TestHome.h"

#include "settings/IniFile.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

TEST(LabelVerbsTest, LabelsAndTheirConfirmationPrintALinePerOrder) {
    TestHome home;
    SimServer sim;
    REQUIRE_SIM(sim, SimServer::sellerScenario(QStringLiteral("huaxia"), QStringLiteral("T"), 1), {});
    // The label service endpoint is pointed at the simulator before the context opens.
    IniFile::write(home.home().configFile(), QStringLiteral("EUB"), QStringLiteral("Endpoint"),
                   sim.url(QStringLiteral("/production/v2/orderservice.asmx")));
    home.writeFile(QStringLiteral("Eub.ini"), "[ShipFromAddress]\nContact=Li Ming\n");
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    QSqlQuery q(ctx->dm().database());
    // Orders 7 and 8 share one item; 7 goes to the United States and 8 to Canada, and only 8 is
    // refused below.
    ASSERT_TRUE(q.exec(QStringLiteral("insert into sor_tab_GetSellerTransactions(LocalNo,ItemID,TransactionID,"
                                      "account_name,Country,Title) values(7,'110000000001','T7','huaxia',"
                                      "'United States','Pen'),(8,'110000000001','T8','huaxia','Canada','Cup')")))
        << q.lastError().text().toStdString();
    const auto ctl = [&](const QStringList &arguments) {
        return sorvanectl(QStringList{QStringLiteral("--home"), home.home().dir()} + arguments);
    };

    const CtlRun labels = ctl({"labels", "7,8"});
    // Exit 1 even though order 7 succeeded, because order 8 did not.
    EXPECT_EQ(labels.code, 1) << labels.err.toStdString();
    EXPECT_TRUE(labels.out.contains(QStringLiteral("7 : 申请跟踪号 成功.....  LK100000001CN")))
        << labels.out.toStdString();
    EXPECT_TRUE(labels.out.contains(QStringLiteral("8 : 目的地国家不属于E邮宝范围")));
    // Both confirm runs exit 0, yet the journal check below shows only one
    // ConfirmAPACShippingPackage request reached the simulator.
    for (int run = 0; run < 2; ++run) {
        const CtlRun confirm = ctl({"labels-confirm", "7"});
        EXPECT_EQ(confirm.code, 0) << confirm.out.toStdString();
    }
    EXPECT_EQ(sim.journal(QStringLiteral("ConfirmAPACShippingPackage")).size(), 1);
    // A non-numeric key, or no key at all, is a command-line error with exit 2.
    EXPECT_EQ(ctl({"labels", "7,x"}).code, 2);
    EXPECT_EQ(ctl({"labels-confirm"}).code, 2);
}

} // namespace
