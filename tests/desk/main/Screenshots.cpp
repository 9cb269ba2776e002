/*
 * Produces screenshots of the desk program while also checking what it does. shoot (from
 * WindowShot) captures one widget, and shootScreen saves the whole screen so that modal boxes and
 * progress dialogs appear in the picture. seed fills a home with accounts, drafts, listed and
 * waiting items, orders and buyer messages. One test walks through login and the first-password
 * dialog. One slows the simulator so a batch run can be caught halfway through. One shows the real
 * MessageBoxPrompter in Chinese, with shootBox taking each box once it is up and then answering
 * it.
 */
#include "SimServer.h"
#include "TestHome.h"
#include "WindowShot.h"

#include "main/BatchRunner.h"
#include "main/MessageBoxPrompter.h"
#include "main/QtTranslations.h"
#include "main/RecordListModel.h"
#include "main/TfrmBatchEdit.h"
#include "main/TfrmLogin.h"
#include "main/TfrmMainLocalEBay.h"
#include "tools/TfrmChangePassword.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QTimer>
#include <QDir>
#include <QFontDatabase>
#include <QJsonArray>
#include <QScreen>
#include <QTreeView>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QStyleFactory>
#include <QSqlError>
#include <QTest>
#include "settings/IniFile.h"

#include <gtest/gtest.h>

namespace {

TEST(Screenshots, LoginFirstPasswordAndMainWindow) {
    // Without a CJK font every Chinese text turns into boxes.
    EXPECT_FALSE(QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty());

    TestHome home;
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    QSqlQuery q(ctx->dm().database());
    ASSERT_TRUE(q.exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name) values('东方小铺')")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name) values('alpha_shop')")));

    RecordingPrompter prompter;
    TfrmMainLocalEBay mainWindow(*ctx, prompter);
    TfrmLogin login(*ctx, prompter);
    // Runs whenever login asks for a new password. It fills both fields of the change-password
    // dialog, shoots it and clicks the button. Login continues only if the dialog was accepted.
    login.setNewPasswordAsker([&](LoginService &service) {
        TfrmChangePassword choose(service, prompter, QString(), &login);
        choose.show();
        choose.findChild<QLineEdit *>(QStringLiteral("newPassword"))->setText(QStringLiteral("s3cret"));
        choose.findChild<QLineEdit *>(QStringLiteral("confirmation"))->setText(QStringLiteral("s3cret"));
        shoot(choose, QStringLiteral("first-login-password.png"));
        QTest::mouseClick(choose.findChild<QPushButton *>(QStringLiteral("RzBitBtn1")), Qt::LeftButton);
        return choose.result() == QDialog::Accepted;
    });
    login.show();
    login.findChild<QLineEdit *>(QStringLiteral("RzEdit1"))->setText(QStringLiteral("Admin"));
    shoot(login, QStringLiteral("login.png"));
    QTest::mouseClick(login.findChild<QPushButton *>(QStringLiteral("RzBitBtn1")), Qt::LeftButton);
    ASSERT_EQ(login.result(), QDialog::Accepted);
    // A clean login leaves no messages. Any that appear are printed with the failure.
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(u'\n').toStdString();

    mainWindow.show();
    shoot(mainWindow, QStringLiteral("main-window.png"));
    // A "yes" answer lets the close confirmation through.
    prompter.answer = true;
    mainWindow.close();
}

// A seller's day: drafts, items waiting and listed, orders paid and shipped, buyer questions.
void seed(AppContext &ctx) {
    QSqlQuery q(ctx.dm().database());
    // Binds values by position, so the list order must match the order of the ? marks.
    const auto run = [&](const QString &sql, const QVariantList &values) {
        q.prepare(sql);
        for (int i = 0; i < values.size(); ++i) {
            q.bindValue(i, values[i]);
        }
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    };
    for (const char *account : {"东方小铺", "global_gadgets", "shoes4u"}) {
        run(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalEmailAddress) values(?,?,?)"),
            {QString::fromUtf8(account), QStringLiteral("AgAAAA**desk-token"), QStringLiteral("pay@example.com")});
    }
    const QStringList titles{QStringLiteral("LED Desk Lamp 台灯 USB Rechargeable"),
                             QStringLiteral("Wireless Mouse 2.4G Silent"),
                             QStringLiteral("Silk Scarf 丝巾 Women Floral"),
                             QStringLiteral("Bluetooth Earbuds TWS"),
                             QStringLiteral("Salt & Pepper <Set> 盐"),
                             QStringLiteral("Teapot 'Jade' 茶壶")};
    // Eight drafts share six titles through i % 6, so drafts 6 and 7 repeat titles 0 and 1. Prices
    // run from 5.99 to 12.99.
    for (int i = 0; i < 8; ++i) {
        run(QStringLiteral("insert into sor_tab_temp_items(Title,SKU,ListingType,ListingDuration,StartPrice,Quantity,"
                           "Site,Description) values(?,?,'FixedPriceItem','GTC',?,'10','US',?)"),
            {titles[i % 6], QStringLiteral("SKU-%1").arg(i), QStringLiteral("%1.99").arg(5 + i),
             QStringLiteral("<h2>%1</h2><p>Fast shipping &amp; easy returns.</p>").arg(titles[i % 6].toHtmlEscaped())});
    }
    const QStringList accounts{QStringLiteral("东方小铺"), QStringLiteral("global_gadgets"), QStringLiteral("shoes4u")};
    for (int i = 0; i < 24; ++i) {
        // Every fourth item (i % 4 == 0) gets a null status and no sold count or item id. For
        // example, i=7 gives status 0, sold count "1" (7 % 3) and item id "110000000007", since i
        // is padded to five digits.
        const QVariant status = i % 4 == 0 ? QVariant() : QVariant(i % 4 == 3 ? 0 : 1);
        run(QStringLiteral("insert into sor_tab_items(Title,SKU,ListingType,ListingDuration,StartPrice,Quantity,Site,"
                           "account_name,EbayStatus,QuantitySold,eBayItemID,Shipping_ID,ReturnPolicy_ID,"
                           "ItemSpecifics_No,PrimaryCategory_CategoryID,Currency99,Country,Location,PaymentMethods,"
                           "ConditionID,DispatchTimeMax,Description) values(?,?,'FixedPriceItem','GTC',?,'10','US',?,"
                           "?,?,?,1,1,1,'11483','USD','CN','Shenzhen','PayPal','1000','3','<p>Nice</p>')"),
            {titles[i % 6], QStringLiteral("SKU-%1").arg(i), QStringLiteral("%1.50").arg(8 + i), accounts[i % 3],
             status, status.isNull() ? QVariant() : QVariant(QString::number(i % 3)),
             status.isNull() ? QVariant() : QVariant(QStringLiteral("1100000%1").arg(i, 5, 10, QLatin1Char('0')))});
    }
    const QStringList buyers{QStringLiteral("Zoë O'Hara"), QStringLiteral("王小明"), QStringLiteral("José García"),
                             QStringLiteral("Anna Müller")};
    // ItemID uses i % 24, so i=25 points at the same id pattern as item 1. Every fifth order gets
    // status "0", and every fourth gets a shipped time.
    for (int i = 0; i < 30; ++i) {
        run(QStringLiteral("insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,UserID,Name1,Street1,"
                           "CityName,Country,Title,SKU,QuantityPurchased,AmountPaid,CreatedDate,Status,account_name,"
                           "shippedtime,TransactionSiteID,PaidTime,Email) values(?,?,?,?,?,'Springfield','US',?,?,'1',"
                           "?,?,?,?,?,'US',?,?)"),
            {QStringLiteral("1100000%1").arg(i % 24, 5, 10, QLatin1Char('0')), QStringLiteral("20%1").arg(i),
             QStringLiteral("buyer_%1").arg(i % 9), buyers[i % 4], QStringLiteral("%1 Main St").arg(i), titles[i % 6],
             QStringLiteral("SKU-%1").arg(i % 24), QStringLiteral("%1.00").arg(9 + i),
             QStringLiteral("2026-12-%1T08:15:00.000Z").arg(1 + i % 12, 2, 10, QLatin1Char('0')),
             i % 5 == 0 ? QStringLiteral("0") : QStringLiteral("1"), accounts[i % 3],
             i % 4 == 0 ? QVariant(QStringLiteral("2026-12-10")) : QVariant(),
             QStringLiteral("2026-12-%1T09:00:00.000Z").arg(1 + i % 12, 2, 10, QLatin1Char('0')),
             QStringLiteral("buyer%1@example.com").arg(i)});
    }
    // The day is built as "0" followed by 1+i, which stays one digit because i+1 is at most 6.
    for (int i = 0; i < 6; ++i) {
        run(QStringLiteral("insert into sor_tab_GetMemberMessages(ItemID,Title,SenderID,Subject,Body,MessageID,"
                           "MessageStatus,CreationDate,account_name) values(?,?,?,?,?,?,?,?,?)"),
            {QStringLiteral("1100000%1").arg(i, 5, 10, QLatin1Char('0')), titles[i % 6],
             QStringLiteral("buyer_%1").arg(i), QStringLiteral("Question about <item> & shipping"),
             QStringLiteral("Hi, when will it ship? <script>alert(1)</script>"), QStringLiteral("M%1").arg(i),
             i % 2 ? QStringLiteral("Unanswered") : QStringLiteral("Answered"),
             QStringLiteral("2026-12-0%1T10:00:00.000Z").arg(1 + i), accounts[i % 3]});
    }
}

// The whole screen: a modal progress dialog over the window is part of the picture.
void shootScreen(const QString &name) {
    // Waits 300 ms so the latest painting reaches the screen. grabWindow(0) captures the whole
    // primary screen.
    QTest::qWait(300);
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QDir(shotsFolder()).filePath(name))) << name.toStdString();
}

TEST(Screenshots, MainWindowOnASellersDayAndDuringARun) {
    const QJsonObject account{{QStringLiteral("userId"), QStringLiteral("东方小铺")},
                              {QStringLiteral("token"), QStringLiteral("AgAAAA**desk-token")}};
    SimServer sim;
    REQUIRE_SIM(sim, (QJsonObject{{QStringLiteral("accounts"), QJsonArray{account}}}), QStringList());
    TestHome home;
    SimServer::configure(home.home().configFile(), sim);
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    seed(*ctx);
    // Gives every shipping row a service and a cost before the run starts.
    QSqlQuery(ctx->dm().database())
        .exec(QStringLiteral("update sor_tab_Shipping set SPD_ShippingServiceOptions0_ShippingService='USPSFirstClass',"
                             "SPD_ShippingServiceOptions0_ShippingServiceCost='2.50'"));
    ctx->Session.UserName = QStringLiteral("Admin");
    ctx->Session.site = QStringLiteral("US");
    RecordingPrompter prompter;
    TfrmMainLocalEBay window(*ctx, prompter);
    window.resize(1400, 860);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.OpenNode(NavNode{29, QStringLiteral("已付款未发货"), 4, 27, 12, 3});
    auto *list = window.findChild<QTreeView *>(QStringLiteral("RzListView1"));
    // Selecting and clicking row 1 fills the detail pane for the orders shot.
    list->setCurrentIndex(window.listModel()->index(1, 2));
    emit list->clicked(list->currentIndex());
    shoot(window, QStringLiteral("main-window-orders.png"));

    // Listing the waiting items, one answer at a time.
    window.OpenNode(NavNode{13, QStringLiteral("商品"), 1, 2, 3, 2});
    RecordListModel *model = window.listModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
    // 700 ms of simulated latency per answer, together with the 900 ms wait below, catches the run
    // before it has finished.
    ASSERT_TRUE(sim.post(QStringLiteral("/_sim/settings"), {{QStringLiteral("latencyMs"), 700}}));
    window.RunHint(QStringLiteral("AddItem"), QStringLiteral("上传"));
    QTest::qWait(900);
    shootScreen(QStringLiteral("main-window-during-run.png"));
    // Waits up to 60 seconds for the batch runner to stop, then takes the after-run shot.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.runner()->isRunning(); }, 60000));
    QTest::qWait(200);
    shoot(window, QStringLiteral("main-window-after-run.png"));
    prompter.answer = true;
}

// Takes the whole screen once the prompter's box is up, then answers it.
void shootBox(const QString &name, QMessageBox::StandardButton answer) {
    // name and answer are captured by value, because the lambda runs after this function has
    // returned.
    QTimer::singleShot(0, [name, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // ADD_FAILURE records the miss without leaving the event loop, so the caller's call still
        // returns.
        if (!box) {
            ADD_FAILURE() << "no message box for " << name.toStdString();
            return;
        }
        shootScreen(name);
        box->button(answer)->click();
    });
}

TEST(Screenshots, MessageBoxesInChinese) {
    ASSERT_TRUE(QtTranslations::install(*qApp));
    TestHome home;
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    seed(*ctx);
    ctx->Session.UserName = QStringLiteral("Admin");
    MessageBoxPrompter prompter;
    TfrmMainLocalEBay window(*ctx, prompter);
    // The prompter's parent is moved from the main window to the batch dialog as each one comes to
    // the front.
    prompter.setParent(&window);
    window.resize(1200, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.OpenNode(NavNode{13, QStringLiteral("商品"), 1, 2, 3, 2});
    // The box raised by close() is answered No, so the window stays visible.
    shootBox(QStringLiteral("main-window-message-box.png"), QMessageBox::No);
    window.close();
    EXPECT_TRUE(window.isVisible());

    TfrmBatchEdit dialog(ctx->dm().database(), false, {2, 3}, prompter, &window);
    prompter.setParent(&dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QCheckBox *>(QStringLiteral("tick2"))->setChecked(true);
    dialog.findChild<QLineEdit *>(QStringLiteral("field2"))->setText(QStringLiteral("abc"));
    // "abc" entered in field2 makes save show a box, which is answered OK. The query below
    // confirms that no item got "abc" as its StartPrice.
    shootBox(QStringLiteral("batch-edit-refuses-abc.png"), QMessageBox::Ok);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("save")), Qt::LeftButton);
    QSqlQuery q(ctx->dm().database());
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from sor_tab_items where StartPrice='abc'")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

} // namespace
