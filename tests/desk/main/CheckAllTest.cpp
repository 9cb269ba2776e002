#include "SimServer.h"
#include "TestHome.h"

#include "lists/ListKinds.h"
#include "main/BatchRunner.h"
#include "main/RecordListModel.h"
#include "main/TfrmMainLocalEBay.h"

#include <QAction>
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString Token = QStringLiteral("AgAAAA**desk-token");
const QString Seller = QStringLiteral("huaxia");
constexpr int Waiting = 450; // more than two pages of the list

// The seller's waiting items, longer than what the list loads at first, among records of other
// lists: another account's waiting items and the seller's listed ones.
class CheckAllTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        m_ctx->Session.UserName = QStringLiteral("Admin");
        QSqlDatabase db = m_ctx->dm().database();
        ASSERT_TRUE(db.transaction());
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "insert into sor_tab_items(account_name,Title,EbayStatus,PrimaryCategory_CategoryID,Currency99,Country,"
            "Location,ListingType,ListingDuration,StartPrice,Quantity,PaymentMethods,ConditionID,DispatchTimeMax,Site,"
            "Shipping_ID,ReturnPolicy_ID,ItemSpecifics_No,Description) values(:account,:title,:status,'11483','USD',"
            "'CN','Shenzhen','FixedPriceItem','GTC','12.99','5','PayPal','1000','3','US',1,1,1,'<p>Nice</p>')"));
        for (int i = 0; i < Waiting + 30; ++i) {
            // Every 16th record belongs to another list, so the seller's rows are not one block.
            const bool mine = i % 16 != 7;
            const bool otherAccount = i % 32 == 7;
            q.bindValue(QStringLiteral(":account"), otherAccount ? QStringLiteral("other_shop") : Seller);
            q.bindValue(QStringLiteral(":title"), QStringLiteral("Lamp %1").arg(i));
            q.bindValue(QStringLiteral(":status"), mine || otherAccount ? QVariant() : QVariant(1));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        ASSERT_TRUE(q.exec(
            QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values('huaxia','%1')").arg(Token)));
        ASSERT_TRUE(db.commit());
        m_mine = ids(QStringLiteral("select LocalNo from sor_tab_items where account_name='huaxia' and "
                                    "EbayStatus is null order by LocalNo desc"));
        ASSERT_EQ(m_mine.size(), Waiting);
    }

    QList<qint64> ids(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QList<qint64> result;
        while (q.next()) {
            result << q.value(0).toLongLong();
        }
        return result;
    }

    void openWaitingItems(TfrmMainLocalEBay &window) {
        window.show();
        auto *accounts = window.findChild<QComboBox *>(QStringLiteral("AccountList"));
        accounts->setCurrentText(Seller);
        ASSERT_EQ(accounts->currentText(), Seller);
        window.OpenNode(NavNode{13, QStringLiteral("商品"), 1, 2, 3, 2});
        ASSERT_EQ(window.listModel()->totalCount(), Waiting);
    }

    static void setChecked(RecordListModel &model, int row, bool checked) {
        model.setData(model.index(row, 0), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
    QList<qint64> m_mine; // the seller's waiting items in list order
};

TEST_F(CheckAllTest, AllAndInvertReachRowsNotLoadedYet) {
    RecordListModel model;
    ListFilter filter;
    filter.account = Seller;
    filter.folderMenuId = 13;
    ASSERT_TRUE(model.load(m_ctx->dm().database(), *ListKinds::find(1), filter));
    ASSERT_EQ(model.rowCount(), RecordListModel::PageSize);

    model.setAllChecked(true);
    EXPECT_EQ(model.checkedIds(), m_mine);
    EXPECT_EQ(model.rowCount(), RecordListModel::PageSize) << "checking all loads no rows";

    // Three loaded rows unchecked, then everything inverted: those three are left.
    const QList<int> rows{0, 5, RecordListModel::PageSize - 1};
    for (int row : rows) {
        setChecked(model, row, false);
    }
    EXPECT_EQ(model.checkedIds().size(), Waiting - 3);
    model.invertChecks();
    EXPECT_EQ(model.checkedIds(), (QList<qint64>{m_mine[0], m_mine[5], m_mine[RecordListModel::PageSize - 1]}));
    model.invertChecks();
    const QList<qint64> all = model.checkedIds();
    EXPECT_EQ(all.size(), Waiting - 3);
    EXPECT_FALSE(all.contains(m_mine[5]));

    // Rows loaded later come checked, and a sorted list gives its records in the new order.
    model.fetchMore({});
    EXPECT_EQ(model.data(model.index(RecordListModel::PageSize + 10, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    ASSERT_TRUE(model.sortBy(0, false));
    QList<qint64> ascending = m_mine;
    std::reverse(ascending.begin(), ascending.end());
    ascending.removeOne(m_mine[0]);
    ascending.removeOne(m_mine[5]);
    ascending.removeOne(m_mine[RecordListModel::PageSize - 1]);
    EXPECT_EQ(model.checkedIds(), ascending);

    model.setAllChecked(false);
    EXPECT_TRUE(model.checkedIds().isEmpty());
}

TEST_F(CheckAllTest, ARecordThatLeavesBeforeItIsLoadedShortensTheList) {
    RecordListModel model;
    ListFilter filter;
    filter.account = Seller;
    ASSERT_TRUE(model.load(m_ctx->dm().database(), *ListKinds::find(1), filter));
    int reported = -1;
    QObject::connect(&model, &RecordListModel::totalCountChanged, [&](int total) { reported = total; });
    // A run listed it: it left the list in the database, and its row was never loaded.
    const qint64 listed = m_mine[300];
    QSqlQuery(m_ctx->dm().database())
        .exec(QStringLiteral("update sor_tab_items set EbayStatus=1 where LocalNo=%1").arg(listed));
    model.removeRecord(listed);
    EXPECT_EQ(model.totalCount(), Waiting - 1);
    EXPECT_EQ(reported, Waiting - 1);
    while (model.canFetchMore({})) {
        model.fetchMore({});
    }
    EXPECT_EQ(model.rowCount(), Waiting - 1);
    EXPECT_EQ(model.rowOf(listed), -1);
}

TEST_F(CheckAllTest, RecordsThatAnotherProgramTakesFromTheLoadedRowsSkipNoneBelow) {
    RecordListModel model;
    ListFilter filter;
    filter.account = Seller;
    ASSERT_TRUE(model.load(m_ctx->dm().database(), *ListKinds::find(1), filter));
    ASSERT_EQ(model.rowCount(), RecordListModel::PageSize);
    // SorvaneAuto lists two of the rows on screen; this desk does not know yet.
    for (int row : {3, 150}) {
        QSqlQuery(m_ctx->dm().database())
            .exec(QStringLiteral("update sor_tab_items set EbayStatus=1 where LocalNo=%1").arg(m_mine[row]));
    }
    while (model.canFetchMore({})) {
        model.fetchMore({});
    }
    QList<qint64> shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        shown << model.localNo(row);
    }
    EXPECT_EQ(shown, m_mine) << "the rows on screen stay until the next load, and every record below them comes";
}

TEST_F(CheckAllTest, DeleteOfAllButThreeLeavesThoseThreeAndOtherLists) {
    TfrmMainLocalEBay window(*m_ctx, m_prompter);
    openWaitingItems(window);
    window.RunHint(QStringLiteral("SelectAll"), QStringLiteral("全选"));
    RecordListModel &model = *window.listModel();
    for (int row : {1, 2, 3}) {
        setChecked(model, row, false);
    }
    window.findChild<QAction *>(QStringLiteral("Delete"))->trigger();
    EXPECT_EQ(ids(QStringLiteral("select LocalNo from sor_tab_items where account_name='huaxia' and "
                                 "EbayStatus is null order by LocalNo desc")),
              m_mine.mid(1, 3));
    EXPECT_EQ(ids(QStringLiteral("select count(*) from sor_tab_items")), QList<qint64>{30 + 3});
    EXPECT_EQ(model.totalCount(), 3);
}

TEST_F(CheckAllTest, ACallRunsForEveryCheckedRecord) {
    SimServer sim;
    REQUIRE_SIM(sim, SimServer::sellerScenario(Seller, Token, 0), QStringList());
    SimServer::configure(m_home.home().configFile(), sim);
    TfrmMainLocalEBay window(*m_ctx, m_prompter);
    openWaitingItems(window);
    window.RunHint(QStringLiteral("InvertSelect"), QStringLiteral("反选")); // nothing checked: all
    window.RunHint(QStringLiteral("VerifyAddItem"), QStringLiteral("验证测试"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.runner()->isRunning(); }, 120000));
    EXPECT_EQ(sim.journal(QStringLiteral("VerifyAddItem")).size(), Waiting);
}

} // namespace
