#include "SimServer.h"
#include "TestHome.h"

#include "main/BatchRunner.h"
#include "main/RecordListModel.h"
#include "main/TfrmMainLocalEBay.h"
#include "settings/IniFile.h"

#include <QComboBox>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString Token = QStringLiteral("AgAAAA**desk-token");

QJsonObject scenario(int orders) {
    return SimServer::sellerScenario(QStringLiteral("huaxia"), Token, orders);
}

class BatchRunTest : public ::testing::Test {
protected:
    void start(int orders = 0) {
        REQUIRE_SIM(m_sim, scenario(orders), QStringList());
        SimServer::configure(m_home.home().configFile(), m_sim);
        IniFile::write(m_home.home().configFile(), QStringLiteral("Network"), QStringLiteral("Timeout"),
                       QStringLiteral("5"));
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        m_ctx->Session.UserName = QStringLiteral("Admin");
        exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalEmailAddress) values"
                            "('huaxia','%1','pay@example.com')")
                 .arg(Token));
        exec(QStringLiteral("update sor_tab_Shipping set SPD_ShippingServiceOptions0_ShippingService='USPSFirstClass',"
                            "SPD_ShippingServiceOptions0_ShippingServiceCost='2.50',"
                            "SPD_ShippingServiceOptions0_ShippingServicePriority='1'"));
        m_window = std::make_unique<TfrmMainLocalEBay>(*m_ctx, m_prompter);
        m_window->show();
    }

    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    // A draft-made item the marketplace takes; without a category it refuses it.
    void addItem(const QString &title, bool valid) {
        QSqlQuery q(m_ctx->dm().database());
        q.prepare(QStringLiteral(
            "insert into sor_tab_items(account_name,Title,PrimaryCategory_CategoryID,Currency99,Country,Location,"
            "ListingType,ListingDuration,StartPrice,Quantity,PaymentMethods,ConditionID,DispatchTimeMax,Site,"
            "Shipping_ID,ReturnPolicy_ID,ItemSpecifics_No,Description) values('huaxia',:title,:category,'USD','CN',"
            "'Shenzhen','FixedPriceItem','GTC','12.99','5','PayPal','1000','3','US',1,1,1,'<p>Nice</p>')"));
        q.bindValue(QStringLiteral(":title"), title);
        q.bindValue(QStringLiteral(":category"), valid ? QStringLiteral("11483") : QString());
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    void openKind(int menuId, const QString &name, int tag, int level) {
        m_window->OpenNode(NavNode{menuId, name, tag, 0, 0, level});
        ASSERT_EQ(m_window->nodeKind(), tag);
    }

    void check(qint64 localNo) {
        RecordListModel *model = m_window->listModel();
        model->setData(model->index(model->rowOf(localNo), 0), Qt::Checked, Qt::CheckStateRole);
    }

    // Runs a command and waits for the runner to finish.
    void run(const QString &hint, const QString &caption) {
        m_window->RunHint(hint, caption);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->runner()->isRunning(); }, 60000));
        QTest::qWait(50); // the last queued lines
    }

    QStringList logFrom(int line) {
        const QStringList all =
            m_window->findChild<QPlainTextEdit *>(QStringLiteral("MemoLog"))->toPlainText().split(u'\n');
        return all.mid(line);
    }

    QStringList column(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList values;
        while (q.next()) {
            values << (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString());
        }
        return values;
    }

    TestHome m_home;
    SimServer m_sim;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
    std::unique_ptr<TfrmMainLocalEBay> m_window;
};

TEST_F(BatchRunTest, ListingCheckedItemsRemovesTheListedRowsOnly) {
    start();
    addItem(QStringLiteral("Salt & Pepper <Set> 盐"), true); // 1
    addItem(QStringLiteral("No category"), false);           // 2
    addItem(QStringLiteral("Teapot 'Jade'"), true);          // 3
    addItem(QStringLiteral("Not checked"), true);            // 4
    openKind(13, QStringLiteral("商品"), 1, 2);
    check(1);
    check(2);
    check(3);
    run(QStringLiteral("AddItem"), QStringLiteral("上传"));

    const QStringList log = logFrom(10);
    ASSERT_GE(log.size(), 5) << log.join(u'\n').toStdString();
    EXPECT_EQ(log.first(), QStringLiteral("上传 ......     请等候....."));
    // The last row first: the list is newest first, so the oldest record goes first.
    EXPECT_EQ(log[1], QStringLiteral("1:上传  成功.....       请等候....."));
    EXPECT_TRUE(log[2].startsWith(QStringLiteral("Failure:,"))) << log[2].toStdString();
    EXPECT_EQ(log[3], QStringLiteral("2:上传  失败.....         请等候....."));
    EXPECT_EQ(log[4], QStringLiteral("3:上传  成功.....       请等候....."));
    EXPECT_EQ(log.last(), QStringLiteral("上传 执行完毕"));

    RecordListModel *model = m_window->listModel();
    EXPECT_EQ(model->rowOf(1), -1);
    EXPECT_EQ(model->rowOf(3), -1);
    EXPECT_GE(model->rowOf(2), 0);
    EXPECT_EQ(model->checkedIds(), QList<qint64>{2});
    EXPECT_EQ(column(QStringLiteral("select coalesce(cast(EbayStatus as text),'-')||'|'||"
                                    "coalesce(substr(eBayItemID,1,2),'-')||'|'||"
                                    "coalesce(substr(ViewItemURL,1,4),'-') from sor_tab_items order by LocalNo")),
              (QStringList{QStringLiteral("1|11|http"), QStringLiteral("-|-|-"), QStringLiteral("1|11|http"),
                           QStringLiteral("-|-|-")}));
}

TEST_F(BatchRunTest, NetworkErrorAndCancelLeaveTheRestForLater) {
    start();
    for (int i = 0; i < 4; ++i) {
        addItem(QStringLiteral("Lamp %1").arg(i), true);
    }
    openKind(13, QStringLiteral("商品"), 1, 2);
    for (qint64 id = 1; id <= 4; ++id) {
        check(id);
    }
    ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/faults"), {{QStringLiteral("call"), QStringLiteral("AddItem")},
                                                            {QStringLiteral("nth"), 1},
                                                            {QStringLiteral("times"), 1},
                                                            {QStringLiteral("kind"), QStringLiteral("reset")}}));
    ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/settings"), {{QStringLiteral("latencyMs"), 400}}));
    // Cancel once the second record is listed, while its GetItem is on the way: a cancel that came
    // before its AddItem went out would rightly send nothing.
    m_window->RunHint(QStringLiteral("AddItem"), QStringLiteral("上传"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_sim.journal(QStringLiteral("AddItem")).size() >= 2; }, 30000));
    m_window->runner()->cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->runner()->isRunning(); }, 30000));
    QTest::qWait(50); // the last queued lines
    const QStringList log = logFrom(10);
    EXPECT_TRUE(log.contains(QStringLiteral("1:上传  网络错误.....         请等候.....")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("上传：已取消，还有 2 条没有执行"))) << log.join(u'\n').toStdString();
    EXPECT_EQ(log.last(), QStringLiteral("上传 执行完毕"));
    // Nothing was listed twice, and what was not tried is still waiting.
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddItem")).size(), 2);
    EXPECT_EQ(m_window->listModel()->checkedIds().size(), 3);
}

TEST_F(BatchRunTest, DownloadStoresOrdersAndStartsAgainAtPageOne) {
    start(120);
    m_window->findChild<QComboBox *>(QStringLiteral("AccountList"))->setCurrentText(QStringLiteral("huaxia"));
    openKind(29, QStringLiteral("已付款未发货"), 4, 3);
    run(QStringLiteral("GetSellerTransactions"), QStringLiteral("下载订单"));
    const QStringList log = logFrom(10);
    EXPECT_EQ(log, (QStringList{QStringLiteral("下载订单 ......     请等候....."),
                                QStringLiteral("-1:下载订单  成功.....       请等候....."),
                                QStringLiteral("下载订单 执行完毕")}));
    EXPECT_EQ(m_sim.journal(QStringLiteral("GetSellerTransactions")).size(), 3);
    EXPECT_EQ(column(QStringLiteral("select Param2 from sor_tab_Params where command_name='GetSellerTransactions'")),
              QStringList{QStringLiteral("1")});
    // The list was loaded again with the orders.
    EXPECT_EQ(m_window->listModel()->totalCount(), 120);
}

// Cancel in the progress dialog ends a download that waits on a stalled marketplace, and the run
// says it was cancelled rather than that the network failed.
TEST_F(BatchRunTest, CancelEndsAStalledDownloadAtOnce) {
    start(10);
    IniFile::write(m_home.home().configFile(), QStringLiteral("Network"), QStringLiteral("Timeout"),
                   QStringLiteral("60"));
    ASSERT_TRUE(
        m_sim.post(QStringLiteral("/_sim/faults"), {{QStringLiteral("call"), QStringLiteral("GetSellerTransactions")},
                                                    {QStringLiteral("kind"), QStringLiteral("stall")}}));
    m_window->findChild<QComboBox *>(QStringLiteral("AccountList"))->setCurrentText(QStringLiteral("huaxia"));
    openKind(29, QStringLiteral("已付款未发货"), 4, 3);
    m_window->RunHint(QStringLiteral("GetSellerTransactions"), QStringLiteral("下载订单"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !m_sim.journal(QStringLiteral("GetSellerTransactions")).isEmpty(); }, 10000));
    auto *dialog = m_window->findChild<QProgressDialog *>(QStringLiteral("RunProgress"));
    ASSERT_TRUE(dialog);
    auto *cancel = dialog->findChild<QPushButton *>();
    ASSERT_TRUE(cancel);
    cancel->click();
    // Far sooner than the minute the marketplace would keep it waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->runner()->isRunning(); }, 15000));
    QTest::qWait(50);
    const QStringList log = logFrom(10);
    EXPECT_EQ(log, (QStringList{QStringLiteral("下载订单 ......     请等候....."),
                                QStringLiteral("-1:下载订单  已取消.....         请等候....."),
                                QStringLiteral("下载订单 执行完毕")}));
    EXPECT_EQ(column(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions")), QStringList{"0"});
}

TEST_F(BatchRunTest, DownloadForAllAccountsAsksForOne) {
    start();
    openKind(29, QStringLiteral("已付款未发货"), 4, 3);
    run(QStringLiteral("GetSellerTransactions"), QStringLiteral("下载订单"));
    EXPECT_EQ(m_prompter.messages, QStringList{QStringLiteral("请选择一个帐号")});
    EXPECT_EQ(logFrom(11).first(), QStringLiteral("-1:No Items To 下载订单      请等候....."));
    EXPECT_TRUE(m_sim.journal(QStringLiteral("GetSellerTransactions")).isEmpty());
}

} // namespace
