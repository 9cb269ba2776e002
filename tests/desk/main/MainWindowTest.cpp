/*
 * Exercises the main desk window, its program launcher and the other-settings dialog, each in a
 * throwaway home from TestHome. The fixture opens one AppContext per test, sets the session user
 * and site, and routes every question and message through RecordingPrompter, so a test scripts the
 * answer and reads back what was asked. Each test builds TfrmMainLocalEBay over that context,
 * shows it, and then inspects child widgets by object name or through the list model. The restore
 * test builds windows one after another in the same home, so whatever the first window leaves
 * behind is what the next window reads.
 */
#include "TestHome.h"

#include "main/ProgramLauncher.h"
#include "main/RecordListModel.h"
#include "main/TfrmMainLocalEBay.h"
#include "main/TfrmOtherSettings.h"
#include "settings/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    // ASSERT_TRUE in SetUp ends the test when no context opens. The user name is set before any
    // window is built, because the first test expects it in the spusername label right after show.
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        m_ctx->Session.UserName = QStringLiteral("Admin");
        m_ctx->Session.site = QStringLiteral("US");
    }

    // Writes straight to the accounts table with a bound name. A failing ASSERT here leaves only
    // this helper, and gtest still marks the test failed.
    void addAccount(const QString &name) {
        QSqlQuery q(m_ctx->dm().database());
        q.prepare(QStringLiteral("insert into sor_tab_eBayAccounts(account_name) values(:a)"));
        q.bindValue(QStringLiteral(":a"), name);
        ASSERT_TRUE(q.exec());
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

TEST_F(MainWindowTest, FirstShowFillsAccountsUserAndLog) {
    addAccount(QStringLiteral("zeta_shop"));
    addAccount(QStringLiteral("alpha_shop"));
    // Before show the window still has its constructed title; the title changes only once show
    // opens the first node.
    TfrmMainLocalEBay window(*m_ctx, m_prompter);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sorvane--Listing Tool for eBay Seller"));
    // The first show does the start-up work: it opens a node and fills the account list, the user
    // label and the log.
    window.show();
    // The first node of the first group opens at once.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sorvane--eBay Listing Tool---商品"));
    EXPECT_EQ(window.nodeKind(), -3);

    auto *accounts = window.findChild<QComboBox *>(QStringLiteral("AccountList"));
    ASSERT_TRUE(accounts);
    QStringList entries;
    for (int i = 0; i < accounts->count(); ++i) {
        entries << accounts->itemText(i);
    }
    // The accounts follow the all-accounts entry in name order: zeta_shop was inserted first but
    // is listed after alpha_shop.
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("所有帐号"), QStringLiteral("alpha_shop"), QStringLiteral("zeta_shop")}));
    EXPECT_EQ(accounts->currentIndex(), 0);
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("spusername"))->text(), QStringLiteral("Admin"));

    const QStringList log = window.findChild<QPlainTextEdit *>(QStringLiteral("MemoLog"))->toPlainText().split(u'\n');
    // The start-up log holds exactly ten lines, and the last is a rule of 86 dashes.
    ASSERT_EQ(log.size(), 10);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("复制Ctrl+C ,查找 Ctrl+F")));
    EXPECT_EQ(log[7], QStringLiteral("发货流程 ?  订单管理---->已付款未发货---->1.编辑订单--->输入跟踪号----->2.发货"));
    EXPECT_EQ(log[9], QString(86, u'-'));
}

TEST_F(MainWindowTest, NoAccountsLeavesOnlyAllAccounts) {
    TfrmMainLocalEBay window(*m_ctx, m_prompter);
    window.show();
    auto *accounts = window.findChild<QComboBox *>(QStringLiteral("AccountList"));
    EXPECT_EQ(accounts->count(), 1);
    EXPECT_EQ(accounts->itemText(0), QStringLiteral("所有帐号"));
}

// Both close() and the Exitmenu action ask the same question; a "no" answer keeps the window
// visible.
TEST_F(MainWindowTest, ClosingAsksFirst) {
    TfrmMainLocalEBay window(*m_ctx, m_prompter);
    window.show();
    m_prompter.answer = false;
    window.close();
    EXPECT_TRUE(window.isVisible());
    m_prompter.answer = true;
    window.findChild<QAction *>(QStringLiteral("Exitmenu"))->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(m_prompter.questions,
              (QStringList{QStringLiteral("你确认退出系统?"), QStringLiteral("你确认退出系统?")}));
}

// The window is never shown here, so each named action must already be enabled when the window is
// constructed.
TEST_F(MainWindowTest, EveryMenuEntryCanBeChosen) {
    TfrmMainLocalEBay window(*m_ctx, m_prompter);
    const char *entries[] = {"Exitmenu", "Copy",   "Delete", "InputeBay1",    "Seting1",     "ChangePassword1",
                             "N41",      "About1", "N21",    "ReToken",       "N11",         "N25",
                             "N15",      "N24",    "N5",     "OnlineUpdate1", "ImageManage1"};
    for (const char *name : entries) {
        auto *action = window.findChild<QAction *>(QLatin1String(name));
        ASSERT_TRUE(action) << name;
        EXPECT_TRUE(action->isEnabled()) << name;
    }
    // Every window of the menu is built now: no entry stays greyed.
    for (QAction *menu : window.menuBar()->actions()) {
        for (QAction *action : menu->menu()->actions()) {
            EXPECT_TRUE(action->isSeparator() || action->isEnabled()) << action->text().toStdString();
        }
    }
}

// Seeds one paid transaction for alpha_shop and two for zeta_shop. With zeta_shop chosen, node
// kind 4 lists 2 records. Once zeta_shop is deleted, the list falls back to all accounts and lists
// 1+2=3.
TEST_F(MainWindowTest, TheNextStartBringsBackPlaceAccountAndNode) {
    addAccount(QStringLiteral("alpha_shop"));
    addAccount(QStringLiteral("zeta_shop"));
    QSqlQuery(m_ctx->dm().database())
        .exec(QStringLiteral("insert into sor_tab_GetSellerTransactions(account_name,Status,ItemID,TransactionID) "
                             "values('alpha_shop','1','1','1'),('zeta_shop','1','1','2'),('zeta_shop','1','1','3')"));
    const QRect place(40, 30, 1000, 640);
    QList<int> split;
    {
        TfrmMainLocalEBay window(*m_ctx, m_prompter);
        window.show();
        window.setGeometry(place);
        window.findChild<QComboBox *>(QStringLiteral("AccountList"))->setCurrentText(QStringLiteral("zeta_shop"));
        window.OpenNode(NavNode{29, QStringLiteral("已付款未发货"), 4, 27, 12, 3});
        auto *splitter = window.findChild<QSplitter *>(QStringLiteral("MainSplit"));
        ASSERT_TRUE(splitter);
        splitter->setSizes({300, 700});
        // Reads the sizes back instead of keeping {300, 700}, because the splitter may adjust the
        // sizes it is given. The later check compares against what was really applied.
        split = splitter->sizes();
        window.close();
    }
    // Each call builds a fresh window over the same context and home. SCOPED_TRACE tags any
    // failure with the case name.
    const auto shownAgain = [&](const char *name, const QString &account, int kind, int records) {
        SCOPED_TRACE(name);
        TfrmMainLocalEBay window(*m_ctx, m_prompter);
        window.show();
        EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("AccountList"))->currentText(), account);
        EXPECT_EQ(window.nodeKind(), kind);
        EXPECT_EQ(window.listModel()->totalCount(), records); // the list follows the account
        EXPECT_EQ(window.geometry(), place);
        auto *splitter = window.findChild<QSplitter *>(QStringLiteral("MainSplit"));
        ASSERT_TRUE(splitter);
        EXPECT_EQ(splitter->sizes(), split);
    };
    shownAgain("as left", QStringLiteral("zeta_shop"), 4, 2);

    // An account or a node that is gone since falls back to all accounts or the first node.
    QSqlQuery(m_ctx->dm().database())
        .exec(QStringLiteral("delete from sor_tab_eBayAccounts where account_name='zeta_shop'"));
    shownAgain("account gone", QStringLiteral("所有帐号"), 4, 3);
    // Stores a node id that no tree node has. The window then opens kind -3 and shows 0 records,
    // since no drafts exist.
    IniFile::write(m_home.home().configFile(), QStringLiteral("Desk"), QStringLiteral("Node"), QStringLiteral("9999"));
    shownAgain("node gone", QStringLiteral("所有帐号"), -3, 0);
}

// With an empty programs folder, start returns an error text naming the program. After a script is
// written at programPath, start returns an empty string.
TEST(ProgramLauncher, StartsTheProgramBesideItWithTheSameFolder) {
    TestHome home;
    QTemporaryDir programs;
    ProgramLauncher launcher(home.home(), programs.path());
    EXPECT_TRUE(launcher.start(QStringLiteral("SorvaneAuto")).contains(QStringLiteral("找不到程序 SorvaneAuto")));

    // A stand-in program that reports its folder and arguments.
    const QString path = launcher.programPath(QStringLiteral("SorvaneAuto"));
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"$SORVANE_HOME|$#|$(pwd)\" > \"$SORVANE_HOME/started.txt\"\n");
    script.close();
    // The owner execute bit lets the launcher run the file directly.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(launcher.start(QStringLiteral("SorvaneAuto")), QString());
    QFile started(home.path(QStringLiteral("started.txt")));
    // The program runs on its own, so the test polls for up to 5 seconds until the file exists and
    // is not empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.exists() && started.size() > 0; }, 5000));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    const QString dir = home.home().dir();
    EXPECT_EQ(QString::fromUtf8(started.readAll()).trimmed(), dir + QStringLiteral("|0|") + dir);
}

// In a fresh home the box starts unchecked. Save writes "1" under OTHERS/OtherPayMethods, and a
// second dialog built on the same home reads it back as checked.
TEST(OtherSettings, SavesTheExtraPaymentMethodsSwitch) {
    TestHome home;
    RecordingPrompter prompter;
    TfrmOtherSettings dialog(home.home(), prompter);
    auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("otherPayMethods"));
    EXPECT_FALSE(box->isChecked());
    box->setChecked(true);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("save")), Qt::LeftButton);
    EXPECT_EQ(IniFile::read(home.home().configFile(), QStringLiteral("OTHERS"), QStringLiteral("OtherPayMethods")),
              QStringLiteral("1"));
    TfrmOtherSettings again(home.home(), prompter);
    EXPECT_TRUE(again.findChild<QCheckBox *>(QStringLiteral("otherPayMethods"))->isChecked());
}

} // namespace
