/*
 * Drives the shipping-profile and return-policy windows against the fixture's database and checks
 * what they show, store and ask. Each test seeds rows with exec(), builds a window, works its
 * widgets by object name and presses its buttons. It then reads the tables back through value() or
 * column() and checks the prompter's recorded questions and messages. The grid, the choice boxes
 * and the edit mode belong to one window, so load, save and delete run in sequence inside a single
 * test. The download test needs the marketplace simulator and is skipped without it.
 */
#include "PrepFixture.h"

#include "listing/TfrmDomesticShipping.h"
#include "listing/TfrmReturnPolicy.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Gives both the object name of a domestic service box and its table column; Slot.arg(0) yields
// SPD_ShippingServiceOptions0_ShippingService.
const QString Slot = QStringLiteral("SPD_ShippingServiceOptions%1_ShippingService");
// The international counterpart of Slot; its singular Option must match the column name exactly.
const QString IntSlot = QStringLiteral("SPD_IntShippingServiceOption%1_ShippingService");

class ProfileWindowsTest : public PrepFixture {
protected:
    // Seeds a domestic and an international US service (internalFlag 0 and 1) and a German one;
    // the first test expects the flag to choose between domestic and international boxes, and the
    // site to hide the German row.
    void services() {
        exec(QStringLiteral(
            "insert into sor_tab_ShippingProviders(site,ShippingService,ShippingDescription,internalFlag) "
            "values('US','USPSPriority','USPS Priority Mail(1-3 Days)',0)"));
        exec(QStringLiteral(
            "insert into sor_tab_ShippingProviders(site,ShippingService,ShippingDescription,internalFlag) "
            "values('US','ePacketChinaInternational','ePacket delivery from China',1)"));
        exec(QStringLiteral(
            "insert into sor_tab_ShippingProviders(site,ShippingService,ShippingDescription,internalFlag) "
            "values('Germany','DE_DHLPaket','DHL Paket',0)"));
    }
    // setCurrentCell alone does not emit cellClicked, so the signal is emitted by hand to make the
    // window load the row.
    static void clickRow(QTableWidget *grid, int row) {
        grid->setCurrentCell(row, 1);
        emit grid->cellClicked(row, 1);
    }
    // Finds a toolbar action by object name; findChild returns null when nothing matches.
    static QAction *tool(QWidget &window, const char *name) { return window.findChild<QAction *>(QLatin1String(name)); }
};

TEST_F(ProfileWindowsTest, AServiceTheSiteDoesNotOfferIsResavedEmptyAndOtherSitesStayHidden) {
    services();
    // With no destinations stored, the ship-to boxes start empty and take typed text.
    exec(QStringLiteral("delete from sor_tab_ShippingToLocation"));
    // GONE_SERVICE is not among the site's providers, so slot 0 cannot be shown on load; slot 1
    // and international slot 0 name real services.
    exec(QStringLiteral("insert into sor_tab_Shipping(site_id,SPD_Shipping_RuleName,%1,%2,%3,"
                        "SPD_ShippingServiceOptions1_ShippingServiceCost) values(0,'Mixed','GONE_SERVICE',"
                        "'USPSPriority','ePacketChinaInternational','4.50')")
             .arg(Slot.arg(0), Slot.arg(1), IntSlot.arg(0)));
    const QString mixed = value(QStringLiteral("select max(Shipping_ID) from sor_tab_Shipping"));
    // Site 77 is not the session's site, so this profile must stay out of the grid.
    exec(QStringLiteral("insert into sor_tab_Shipping(site_id,SPD_Shipping_RuleName) values(77,'Versand')"));

    TfrmDomesticShipping window(*m_ctx, m_prompter);
    auto *grid = child<QTableWidget>(window, QStringLiteral("RzDBGrid1"));
    ASSERT_EQ(grid->rowCount(), 2); // the first profile and "Mixed"; not the German one
    // Column 0 of the grid shows the Shipping_ID.
    EXPECT_EQ(grid->item(1, 0)->text(), mixed);
    auto *first = child<QComboBox>(window, Slot.arg(0));
    auto *second = child<QComboBox>(window, Slot.arg(1));
    // A blank entry, then the site's domestic services by description.
    EXPECT_EQ(first->count(), 2);
    EXPECT_EQ(first->itemText(1), QStringLiteral("USPS Priority Mail(1-3 Days)"));
    EXPECT_EQ(child<QComboBox>(window, IntSlot.arg(0))->itemData(1).toString(),
              QStringLiteral("ePacketChinaInternational"));

    // Loading the row sets edit mode 1; the unknown service leaves slot 0 unselected at index -1.
    clickRow(grid, 1);
    EXPECT_EQ(window.editMode(), 1);
    EXPECT_EQ(first->currentIndex(), -1);
    EXPECT_EQ(second->currentText(), QStringLiteral("USPS Priority Mail(1-3 Days)"));
    EXPECT_EQ(child<QLineEdit>(window, QStringLiteral("SPD_ShippingServiceOptions1_ShippingServiceCost"))->text(),
              QStringLiteral("4.50"));
    // Without destinations set up, a destination is typed.
    auto *to = child<QComboBox>(window, QStringLiteral("SPD_IntShippingServiceOption0_ShipToLocation"));
    EXPECT_EQ(to->count(), 0);
    to->setEditText(QStringLiteral("Worldwide"));
    child<QComboBox>(window, QStringLiteral("SPD_ExcludeShipToLocation1"))->setEditText(QStringLiteral("Africa"));
    // RzBitBtn1 saves; for a loaded profile it updates the row in place and sets edit mode back to
    // 0.
    child<QPushButton>(window, QStringLiteral("RzBitBtn1"))->click();

    EXPECT_EQ(window.editMode(), 0);
    EXPECT_EQ(column(QStringLiteral("select %1 from sor_tab_Shipping where Shipping_ID=%2").arg(Slot.arg(0), mixed)),
              QStringList{QString()});
    // The priorities follow the slot number plus one: domestic slot 1 gets 2 and international
    // slot 0 gets 1; the typed destination and exclusion are stored as text.
    EXPECT_EQ(
        column(QStringLiteral("select SPD_ShippingServiceOptions1_ShippingServicePriority||'|'||"
                              "SPD_IntShippingServiceOption0_ShipToLocation||'|'||SPD_ExcludeShipToLocation1||'|'||"
                              "SPD_IntShippingServiceOption0_ShippingServicePriority from sor_tab_Shipping "
                              "where Shipping_ID=%1")
                   .arg(mixed)),
        QStringList{QStringLiteral("2|Worldwide|Africa|1")});
    // Slot 0 was left without a service, and column() reads its priority back as NULL.
    EXPECT_EQ(column(QStringLiteral("select SPD_ShippingServiceOptions0_ShippingServicePriority from sor_tab_Shipping "
                                    "where Shipping_ID=%1")
                         .arg(mixed)),
              QStringList{QStringLiteral("NULL")});
    EXPECT_EQ(first->currentIndex(), -1); // the boxes are emptied for the next profile
    // Still two rows, because the update added no profile.
    EXPECT_EQ(grid->rowCount(), 2);

    // Two saves without loading make two new profiles.
    child<QLineEdit>(window, QStringLiteral("SPD_Shipping_RuleName"))->setText(QStringLiteral("Free & fast"));
    // Picking the blank entry is stored as a single space, while the next save, with its box
    // emptied again, stores an empty value.
    first->setCurrentIndex(0); // the blank entry
    child<QPushButton>(window, QStringLiteral("RzBitBtn1"))->click();
    // The name is typed again because the save empties the form.
    child<QLineEdit>(window, QStringLiteral("SPD_Shipping_RuleName"))->setText(QStringLiteral("Free & fast"));
    child<QPushButton>(window, QStringLiteral("RzBitBtn1"))->click();
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(column(QStringLiteral("select %1 from sor_tab_Shipping where SPD_Shipping_RuleName='Free & fast' "
                                    "order by Shipping_ID")
                         .arg(Slot.arg(0))),
              (QStringList{QStringLiteral(" "), QString()}));
}

TEST_F(ProfileWindowsTest, DeletingWarnsOfTheItemsThatUseAProfileAndChoosingSetsTheDefault) {
    // One draft and one listed item both use shipping profile 1 and return policy 1, which gives
    // the count 2 in each warning.
    exec(QStringLiteral("insert into sor_tab_temp_items(Title,Shipping_ID,ReturnPolicy_ID) values('a',1,1)"));
    exec(QStringLiteral("insert into sor_tab_items(Title,Shipping_ID,ReturnPolicy_ID) values('b',1,1)"));
    {
        TfrmDomesticShipping window(*m_ctx, m_prompter);
        auto *grid = child<QTableWidget>(window, QStringLiteral("RzDBGrid1"));
        ASSERT_EQ(grid->rowCount(), 1);
        grid->setCurrentCell(0, 0);
        m_prompter.answer = false;
        tool(window, "tlbDelete")->trigger();
        EXPECT_EQ(m_prompter.questions.last(),
                  QStringLiteral(
                      "还有 2 个商品和草稿在用这个运费模板，删除以后它们刊登时会出错。\n你确认要删除选中的记录吗?"));
        EXPECT_EQ(grid->rowCount(), 1);
        // A different default is set first, so the double click is seen to overwrite it with the
        // row's ID.
        m_ctx->Session.Shipping_ID = QStringLiteral("9");
        emit grid->cellDoubleClicked(0, 0);
        EXPECT_EQ(m_ctx->Session.Shipping_ID, QStringLiteral("1"));
        // A double click also accepts the dialog.
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    TfrmReturnPolicy window(*m_ctx, m_prompter);
    auto *grid = child<QTableWidget>(window, QStringLiteral("RzDBGrid1"));
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("ReturnsAccepted"));
    // A new policy with text typed into a choice box, then edited: one row more, not two.
    child<QComboBox>(window, QStringLiteral("ReturnPolicy_ReturnsWithinOption"))
        ->setEditText(QStringLiteral("Days_45"));
    child<QPlainTextEdit>(window, QStringLiteral("ReturnPolicy_Description"))
        ->setPlainText(QStringLiteral("<b>no</b>"));
    // A save with nothing loaded inserts a new policy and keeps the typed combo text, although
    // that text is in no list.
    child<QPushButton>(window, QStringLiteral("RzBitBtn1"))->click();
    ASSERT_EQ(grid->rowCount(), 2);
    clickRow(grid, 1);
    EXPECT_EQ(child<QPlainTextEdit>(window, QStringLiteral("ReturnPolicy_Description"))->toPlainText(),
              QStringLiteral("<b>no</b>"));
    child<QComboBox>(window, QStringLiteral("ReturnPolicy_RefundOption"))->setEditText(QStringLiteral("MoneyBack"));
    // The row was loaded, so this save updates it: only one policy exists above ID 1, and it holds
    // both the first value and the edited one.
    child<QPushButton>(window, QStringLiteral("RzBitBtn1"))->click();
    EXPECT_EQ(column(QStringLiteral("select ReturnPolicy_ReturnsWithinOption||'|'||ReturnPolicy_RefundOption from "
                                    "sor_tab_ReturnPolicy where ReturnPolicy_ID>1")),
              QStringList{QStringLiteral("Days_45|MoneyBack")});

    grid->setCurrentCell(0, 0);
    // Accepted this time, so policy 1 is deleted after the warning even though two items use it.
    m_prompter.answer = true;
    tool(window, "tlbDelete")->trigger();
    EXPECT_EQ(
        m_prompter.questions.last(),
        QStringLiteral("还有 2 个商品和草稿在用这个退换货政策，删除以后它们刊登时会出错。\n你确认要删除选中的记录?"));
    EXPECT_EQ(grid->rowCount(), 1);
    // Nothing uses the new policy, so its question carries no count.
    grid->setCurrentCell(0, 0);
    tool(window, "tlbDelete")->trigger();
    EXPECT_EQ(m_prompter.questions.last(), QStringLiteral("你确认要删除选中的记录?"));
    EXPECT_EQ(grid->rowCount(), 0);
    // Nothing to choose: the default stays.
    m_ctx->Session.ReturnPolicy_ID = QStringLiteral("1");
    // RzBitBtn3 chooses the selected policy; with an empty grid there is none, so the session
    // value and the dialog result are left as they were.
    child<QPushButton>(window, QStringLiteral("RzBitBtn3"))->click();
    EXPECT_EQ(m_ctx->Session.ReturnPolicy_ID, QStringLiteral("1"));
    EXPECT_TRUE(window.result() != QDialog::Accepted);
}

TEST_F(ProfileWindowsTest, TheShippingServicesComeFromTheMarketplaceAndAFailureIsReportedAsOne) {
    // startSim() returns false when the simulator cannot run.
    if (!startSim()) {
        GTEST_SKIP() << "no simulator";
    }
    TfrmDomesticShipping window(*m_ctx, m_prompter);
    auto *first = child<QComboBox>(window, Slot.arg(0));
    auto *download = child<QPushButton>(window, QStringLiteral("RzBitBtn4"));
    // Before any download the box holds only the blank entry.
    EXPECT_EQ(first->count(), 1);

    download->click();
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("下载完成"));
    // A downloaded entry holds the service code as item data and its description as text.
    EXPECT_GE(first->findData(QStringLiteral("ePacketChina")), 1);
    EXPECT_EQ(first->itemText(first->findData(QStringLiteral("ePacketChina"))),
              QStringLiteral("ePacket delivery from China(7-12 Days)"));
    const int international =
        child<QComboBox>(window, IntSlot.arg(0))->findData(QStringLiteral("USPSPriorityMailInternational"));
    EXPECT_GE(international, 1);
    const int domestic = first->count();

    struct Case {
        const char *fault;
        const char *message;
    };
    // Each fault injected into GeteBayDetails maps to its own message prefix: one for a refusal by
    // the marketplace, one for a network error.
    const Case cases[] = {{"failure", "下载失败：eBay 拒绝了请求。\nFailure:,"}, {"http500", "下载失败：网络错误。"}};
    for (const Case &c : cases) {
        fail(QStringLiteral("GeteBayDetails"), QLatin1String(c.fault));
        download->click();
        EXPECT_TRUE(m_prompter.messages.last().startsWith(QString::fromUtf8(c.message)))
            << m_prompter.messages.last().toStdString();
        EXPECT_EQ(first->count(), domestic) << "the services downloaded before stay";
    }

    // No account: nothing is asked of the marketplace.
    const int asked = int(m_sim.journal(QStringLiteral("GeteBayDetails")).size());
    m_ctx->CurrentAccount.account_name.clear();
    download->click();
    // The missing account is reported before any request goes out.
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("请选择一个帐号"));
    EXPECT_EQ(m_sim.journal(QStringLiteral("GeteBayDetails")).size(), asked);
}

} // namespace
