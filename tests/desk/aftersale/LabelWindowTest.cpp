/*
 * Tests the ePacket buttons in the kind-4 order list against the simulator's order service. Two
 * orders are seeded, one to the United States and one to Canada. Applying for numbers logs a
 * per-order result, and shipping removes confirmed orders from the list.
 */
#include "DeskFixture.h"

#include <QToolButton>

namespace {

class LabelWindowTest : public DeskFixture {};

// The paid-not-shipped list's ePacket buttons: numbers into the log, confirmed orders leave the list.
TEST_F(LabelWindowTest, EPacketButtonsLogEachOrderAndConfirmedOrdersLeaveTheList) {
    start(scenario(1));
    // The order-service endpoint and the sender address file are both written before the commands
    // run, so both calls reach the simulator.
    IniFile::write(m_home.home().configFile(), QStringLiteral("EUB"), QStringLiteral("Endpoint"),
                   m_sim.url(QStringLiteral("/production/v2/orderservice.asmx")));
    m_home.writeFile(QStringLiteral("Eub.ini"), "[ShipFromAddress]\nContact=Li Ming\n");
    exec(QStringLiteral("insert into sor_tab_GetSellerTransactions(LocalNo,ItemID,TransactionID,UserID,Country,Title,"
                        "status,account_name) values(31,'110000000001','T31','zoe','United States','Jeans','1',"
                        "'huaxia'),(32,'110000000001','T32','amy','Canada','Jeans','1','huaxia')"));
    openKind(4);
    m_window->RunHint(QStringLiteral("EUBNUM"), QStringLiteral("申请E邮宝"));
    // With no order ticked the command only reports, without calling the service.
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("请先勾选指定的E邮宝订单"));

    check(31);
    check(32);
    const int before = logLines().size();
    m_window->RunHint(QStringLiteral("EUBNUM"), QStringLiteral("申请E邮宝"));
    QTest::qWait(50);
    const QString log = logLines().mid(before).join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("31 : 申请跟踪号 成功.....  LK100000001CN"))) << log.toStdString();
    // Each order is logged on its own, so the Canadian order's refusal does not block the other
    // order's number.
    EXPECT_TRUE(log.contains(QStringLiteral("32 : 目的地国家不属于E邮宝范围")));
    // The window is enabled again once the batch is done.
    EXPECT_TRUE(m_window->isEnabled());

    // Only 31 is ticked for shipping, so exactly one confirmation reaches the simulator and only
    // 31 leaves the list.
    check(31);
    m_window->RunHint(QStringLiteral("EUBSHIP"), QStringLiteral("E邮宝交运"));
    QTest::qWait(50);
    EXPECT_TRUE(logLines().join(u'\n').contains(QStringLiteral("31 : E邮宝交运 成功.....")));
    EXPECT_LT(m_window->listModel()->rowOf(31), 0);
    EXPECT_GE(m_window->listModel()->rowOf(32), 0);
    EXPECT_EQ(m_sim.journal(QStringLiteral("ConfirmAPACShippingPackage")).size(), 1);
}

} // namespace
