/*
 * Takes pictures of the listing-preparation windows against the simulator. SetUp builds a seller
 * scenario with a nested store-category tree and starts the simulator. It then opens the context,
 * seeds accounts, a shipping rule, a return policy and items, and runs ReferenceDownload for four
 * calls so reference data is stored locally. The single test opens each window in its own block,
 * puts it into a chosen state by selecting rows, typing or checking boxes, and passes it to shoot
 * with a PNG file name.
 */
#include "SimServer.h"
#include "TestHome.h"
#include "WindowShot.h"

#include "listing/ReferenceDownload.h"
#include "listing/TfrmCategories.h"
#include "listing/TfrmDomesticShipping.h"
#include "listing/TfrmPreAddItemLists.h"
#include "listing/TfrmReturnPolicy.h"
#include "listing/TfrmStoreCategory.h"
#include "listing/TfrmTimeItem.h"
#include "listing/TfrmeBayCatalog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The accounts insert below spells out this same token as a literal, so the two must stay equal.
const QString Token = QStringLiteral("AgAAAA**shots");

// A seller on the rehearsal marketplace with its shipping services, category tree, store and two
// profiles already downloaded or made.
class PreparationScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        QJsonObject s = SimServer::sellerScenario(QStringLiteral("东方小铺"), Token, 0);
        QJsonArray accounts = s.value(QStringLiteral("accounts")).toArray();
        QJsonObject account = accounts.first().toObject();
        // The store has three top-level categories, and the first has two children. This gives the
        // store-category window a nested tree to show.
        account.insert(
            QStringLiteral("store"),
            QJsonObject{
                {QStringLiteral("name"), QStringLiteral("东方小铺")},
                {QStringLiteral("categories"),
                 QJsonArray{
                     QJsonObject{{QStringLiteral("name"), QStringLiteral("茶具 Tea Sets")},
                                 {QStringLiteral("children"),
                                  QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("茶壶 Teapots")}},
                                             QJsonObject{{QStringLiteral("name"), QStringLiteral("茶杯 Cups")}}}}},
                     QJsonObject{{QStringLiteral("name"), QStringLiteral("丝巾 Scarves")}},
                     QJsonObject{{QStringLiteral("name"), QStringLiteral("Other")}}}}});
        // The edited copy must be written back into the array, and the array into the scenario, or
        // the store would be dropped.
        accounts[0] = account;
        s.insert(QStringLiteral("accounts"), accounts);
        REQUIRE_SIM(m_sim, s, QStringList());
        // The config file is pointed at the simulator before the context is opened below.
        SimServer::configure(m_home.home().configFile(), m_sim);
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        m_ctx->Session.UserName = QStringLiteral("Admin");
        m_ctx->Session.site = QStringLiteral("US");
        m_ctx->Session.site_id = QStringLiteral("0");
        m_ctx->CurrentAccount.account_name = QStringLiteral("东方小铺");
        // The doubled quote is SQL escaping, so the second account is stored as Zoë's Corner. The
        // shipping row's site_id 0 equals the session's site_id. Only the first item gets a
        // ScheduleTime; the other two stay NULL. The windows below refer to these items by the ids
        // 1, 2 and 3, which match these rows in insert order.
        const char *const statements[] = {
            "insert into sor_tab_eBayAccounts(account_name,token) values('东方小铺','AgAAAA**shots'),"
            "('Zoë''s Corner','t'),('hk_gadgets','t')",
            "insert into sor_tab_Shipping(site_id,SPD_Shipping_RuleName,SPD_ShippingServiceOptions0_ShippingService,"
            "SPD_ShippingServiceOptions0_ShippingServiceCost,SPD_ShippingServiceOptions1_ShippingService,"
            "SPD_ShippingServiceOptions1_ShippingServiceCost,SPD_IntShippingServiceOption0_ShippingService,"
            "SPD_IntShippingServiceOption0_ShippingServiceCost,SPD_IntShippingServiceOption0_ShipToLocation,"
            "SPD_IntShippingServiceOption0_ShipToLocation1,SPD_ExcludeShipToLocation1,SPD_ExcludeShipToLocation2) "
            "values(0,'包邮 ePacket & USPS','ePacketChina','0.00','USPSPriority','4.50',"
            "'ePacketChinaInternational','3.00','Europe','CA','Africa','RU')",
            "insert into sor_tab_ReturnPolicy(ReturnPolicy_ReturnsAcceptedOption,ReturnPolicy_RefundOption,"
            "ReturnPolicy_ReturnsWithinOption,ReturnPolicy_ShippingCostPaidByOption,ReturnPolicy_Description) values"
            "('ReturnsAccepted','Exchange','Days_14','Seller','30天无理由退换货 — returns within 14 days, we pay the "
            "postage')",
            "insert into sor_tab_temp_items(Title) values('Silk Scarf 丝巾'),('Teapot 茶壶'),('LED Lamp 台灯')",
            "insert into sor_tab_items(Title,account_name,ScheduleTime) values('Silk Scarf 丝巾 Women Floral 90 x 90 "
            "cm',"
            "'东方小铺','0,1,3,5@08:30:00@2026-12-31@2026-03-09'),('Teapot 茶壶','东方小铺',NULL),"
            "('LED Lamp 台灯','东方小铺',NULL)",
        };
        // One query object runs every statement. Each literal holds UTF-8 text, so it is converted
        // with fromUtf8.
        QSqlQuery q(m_ctx->dm().database());
        for (const char *sql : statements) {
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString() << sql;
        }
        QWidget anchor;
        // A failed outcome stops SetUp, and its problems are joined one per line into the failure
        // message.
        const ReferenceDownload::Outcome outcome =
            ReferenceDownload(*m_ctx).run(&anchor, {QStringLiteral("GeteBayDetails"), QStringLiteral("GetCategories"),
                                                    QStringLiteral("GetCategory2CS"), QStringLiteral("GetStore")});
        ASSERT_TRUE(outcome.ok()) << outcome.problems.join(u'\n').toStdString();
    }

    TestHome m_home;
    SimServer m_sim;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

// Each window lives in its own block, so it is destroyed before the next one is opened.
TEST_F(PreparationScreenshots, EveryWindow) {
    {
        TfrmDomesticShipping window(*m_ctx, m_prompter);
        window.show();
        auto *grid = window.findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"));
        // setCurrentCell does not emit cellClicked, so the signal is emitted by hand to run the
        // window's row-click handling before the picture.
        grid->setCurrentCell(1, 1);
        emit grid->cellClicked(1, 1);
        shoot(window, QStringLiteral("shipping-profiles.png"));
    }
    {
        TfrmReturnPolicy window(*m_ctx, m_prompter);
        window.show();
        auto *grid = window.findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"));
        grid->setCurrentCell(1, 1);
        emit grid->cellClicked(1, 1);
        shoot(window, QStringLiteral("return-policies.png"));
    }
    {
        TfrmCategories window(*m_ctx, m_prompter);
        window.show();
        // Level 1 and level 3 are selected by stored id. The level-3 id can only be found after
        // its parent is chosen on level 2.
        for (const auto &[level, id] : {std::pair{1, "11450"}, std::pair{3, "11483"}}) {
            QListWidget *list = window.levelList(level);
            if (level == 3) {
                // Men's Clothing, the parent of Jeans, on level 2.
                QListWidget *second = window.levelList(2);
                // There is no break, so the last row whose text ends with the name is the one left
                // selected.
                for (int i = 0; i < second->count(); ++i) {
                    if (second->item(i)->text().endsWith(QStringLiteral("Men's Clothing"))) {
                        second->setCurrentRow(i);
                    }
                }
            }
            for (int i = 0; i < list->count(); ++i) {
                // Each list row keeps its category id under Qt::UserRole, which is compared with
                // the wanted id.
                if (list->item(i)->data(Qt::UserRole).toString() == QLatin1String(id)) {
                    list->setCurrentRow(i);
                }
            }
        }
        shoot(window, QStringLiteral("categories.png"));
        // Typing "tea" fills FoundCategories; qWaitFor polls for up to 5000 ms until at least one
        // match is listed, then the first match is selected.
        QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("CategorySearch")), QStringLiteral("tea"));
        auto *found = window.findChild<QListWidget *>(QStringLiteral("FoundCategories"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return found->count() > 0; }, 5000));
        found->setCurrentRow(0);
        shoot(window, QStringLiteral("categories-search.png"));
    }
    {
        TfrmStoreCategory window(*m_ctx, m_prompter);
        window.show();
        window.findChild<QListWidget *>(QStringLiteral("Lb1"))->setCurrentRow(1);
        shoot(window, QStringLiteral("store-categories.png"));
    }
    {
        // Items 1 to 3 are passed in, and the first and third account rows are checked before the
        // picture.
        TfrmPreAddItemLists window(*m_ctx, m_prompter, {1, 2, 3});
        window.show();
        window.accountList()->item(0)->setCheckState(Qt::Checked);
        window.accountList()->item(2)->setCheckState(Qt::Checked);
        shoot(window, QStringLiteral("prelist.png"));
    }
    {
        // Single mode gets item 1, the only one with a stored schedule.
        TfrmTimeItem window(*m_ctx, m_prompter, TfrmTimeItem::Mode::Single, {1});
        window.show();
        shoot(window, QStringLiteral("schedule-weekly.png"));
    }
    {
        // Batch mode gets items 2 and 3, whose ScheduleTime is NULL, and cbapart is checked before
        // the picture.
        TfrmTimeItem window(*m_ctx, m_prompter, TfrmTimeItem::Mode::Batch, {2, 3});
        window.show();
        window.findChild<QCheckBox *>(QStringLiteral("cbapart"))->setChecked(true);
        shoot(window, QStringLiteral("schedule-batch.png"));
    }
    {
        // The category id is the same one that was selected on level 3 above.
        TfrmeBayCatalog window(*m_ctx, m_prompter, QStringLiteral("11483"));
        window.show();
        window.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("Levi's"));
        // Clicking the button runs the search. The test then requires exactly two result rows from
        // the simulator.
        window.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
        auto *results = window.findChild<QTableWidget *>(QStringLiteral("Results"));
        ASSERT_EQ(results->rowCount(), 2);
        results->setCurrentCell(0, 2);
        QTest::qWait(500); // the stock photos
        shoot(window, QStringLiteral("catalog-search.png"));
    }
}

} // namespace
