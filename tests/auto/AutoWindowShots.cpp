// SorvaneAuto's window on a virtual X screen with the CJK fonts, stopped and while a pass runs
// against the marketplace; the pictures land in the folder given as the first argument.
#include "SimServer.h"
#include "TestHome.h"
#include "WindowShot.h"

#include "TfrmSorvaneAutos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The same token goes into the scenario and the stored shop1 row, so the simulator accepts the
// window's calls for that account.
const QString Token = QStringLiteral("AgAAAA**AUTO-WINDOW");

// Searches the whole text of the log box, so a line written at any time during the pass still
// matches.
bool logHas(TfrmSorvaneAutos &window, const QString &text) {
    return window.findChild<QPlainTextEdit *>(QStringLiteral("MEMOLOG"))->toPlainText().contains(text);
}

TEST(AutoWindow, APassRunsBesideAResponsiveWindow) {
    // The test stops before anything starts if the virtual screen has no font family for
    // Simplified Chinese.
    ASSERT_FALSE(QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty());
    TestHome home;
    SimServer sim;
    // Slow answers, so that the window can be seen at work.
    REQUIRE_SIM(sim, SimServer::sellerScenario(QStringLiteral("shop1"), Token, 120),
                QStringList({QStringLiteral("--categories"), QStringLiteral("200"), QStringLiteral("--latency"),
                             QStringLiteral("500")}));
    SimServer::configure(home.home().configFile(), sim);
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    QSqlQuery q(ctx->dm().database());
    ASSERT_TRUE(
        q.exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values('shop1','%1')").arg(Token)));
    // A second account without a token; the later check that its name never reaches the log shows
    // the pass ran only for the chosen account.
    ASSERT_TRUE(q.exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name) values('东方小铺')")));

    RecordingPrompter prompter;
    TfrmSorvaneAutos window(*ctx, prompter);
    window.show();
    // Each check box's expected state on a freshly shown window; RB0 is ticked but cannot be
    // changed.
    const struct {
        const char *box;
        bool ticked;
        bool enabled;
    } boxes[] = {{"CB1", true, true},  {"CB6", true, true},  {"CB7", false, true},
                 {"RB0", true, false}, {"RB1", false, true}, {"RB10", false, true}};
    for (const auto &b : boxes) {
        auto *check = window.findChild<QCheckBox *>(QLatin1String(b.box));
        ASSERT_TRUE(check) << b.box;
        EXPECT_EQ(check->isChecked(), b.ticked) << b.box;
        EXPECT_EQ(check->isEnabled(), b.enabled) << b.box;
    }
    auto *accounts = window.findChild<QComboBox *>(QStringLiteral("USERNAME"));
    // Three entries, the two stored accounts and one more, and that extra entry is the one
    // selected on opening.
    EXPECT_EQ(accounts->count(), 3);
    EXPECT_EQ(accounts->currentText(), QStringLiteral("所有帐号"));
    auto *timer1 = window.findChild<QTimer *>(QStringLiteral("Timer1"));
    EXPECT_FALSE(timer1->isActive());
    shoot(window, QStringLiteral("auto-window.png"));

    accounts->setCurrentText(QStringLiteral("shop1"));
    auto *start = window.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"));
    QTest::mouseClick(start, Qt::LeftButton);
    // The start button is disabled at once on the click and stays so while the pass runs.
    EXPECT_FALSE(start->isEnabled());
    // The window keeps painting while the orders come down page by page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logHas(window, QStringLiteral("-1:下载订单  成功")); }, 30000));
    // The timer stays off during the pass; the wait below of up to 60 seconds ends only when the
    // pass is over and the timer is running.
    EXPECT_FALSE(timer1->isActive());
    shoot(window, QStringLiteral("auto-window-pass.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer1->isActive(); }, 60000));
    EXPECT_TRUE(logHas(window, QStringLiteral("上传消息 执行完毕")));
    EXPECT_FALSE(logHas(window, QStringLiteral("东方小铺")));
    shoot(window, QStringLiteral("auto-window-after-pass.png"));

    // The stop button enables start again and turns the timer off.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("RzBitBtn2")), Qt::LeftButton);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(timer1->isActive());
    // Closing asks the prompter each time: a "no" keeps the window open and a "yes" closes it.
    // Both questions are recorded with the same text, and no plain message is shown.
    prompter.answer = false;
    window.close();
    EXPECT_TRUE(window.isVisible());
    prompter.answer = true;
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(prompter.questions, (QStringList{QStringLiteral("关闭软件，定时刊登将失效，你确认关闭?"),
                                               QStringLiteral("关闭软件，定时刊登将失效，你确认关闭?")}));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

} // namespace
