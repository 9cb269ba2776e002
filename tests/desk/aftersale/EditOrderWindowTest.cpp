/*
 * Tests the order-editing dialog on three paid orders of "huaxia" (LocalNo 21 to 23) seeded in
 * SetUp. The dialog is reached in two ways. Some tests go through the main window's EditOrder
 * command, with whenShown() acting inside the modal dialog. Others construct the dialog directly
 * from a list of LocalNos and a flag that chooses the "back" variant. The results are read back
 * from sor_tab_GetSellerTransactions and from the prompter's messages.
 */
#include "DeskFixture.h"

#include "aftersale/TfrmEditOrderInfo.h"
#include "main/CommandBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

namespace {

class EditOrderWindowTest : public DeskFixture {
protected:
    void SetUp() override {
        // A scenario with zero orders, so the only orders are the three rows inserted below.
        start(scenario(0));
        // The early return stops the inserts when the fixture was skipped or has already failed
        // fatally, since there is no usable context in either case.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        exec(QStringLiteral(
            "insert into sor_tab_GetSellerTransactions(LocalNo,ItemID,TransactionID,Title,QuantityPurchased,"
            "TransactionPrice,Status,account_name) values(21,'110123456789','1234567890012','Scarf "
            "丝巾','1','9.90','1',"
            "'huaxia'),(22,'110123456790','0','Lamp','2','25.00','1','huaxia'),(23,'110123456791','7','Mug','1','3.00',"
            "'1','huaxia')"));
    }
    // A pointer form of the lookup, because whenShown() hands the dialog over as a pointer.
    template <typename T> static T *child(QWidget *w, const char *name) {
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
};

// 编辑订单 in the paid list opens the window on the checked orders; with only the tracking box
// ticked all three get the same number and carrier, and nothing else changes.
TEST_F(EditOrderWindowTest, TrackingForThreeCheckedOrders) {
    openKind(4);
    EXPECT_TRUE(CommandBar::isAvailable(QStringLiteral("EditOrder"), 4));
    for (qint64 order : {21, 22, 23}) {
        check(order);
    }
    bool shown = false;
    // Armed before RunHint, which blocks in the dialog's modal loop, so the checks run while the
    // window is up.
    whenShown<TfrmEditOrderInfo>([&](TfrmEditOrderInfo *window) {
        shown = true;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("编辑订单"));
        // The title box shows the first checked order's title.
        EXPECT_EQ(child<QLineEdit>(window, "Edit3")->text(), QStringLiteral("Scarf 丝巾"));
        EXPECT_FALSE(child<QCheckBox>(window, "CheckBox7")->isHidden());
        EXPECT_TRUE(child<QCheckBox>(window, "CheckBox8")->isHidden());
        child<QCheckBox>(window, "CheckBox1")->setChecked(true);
        child<QLineEdit>(window, "Edit1")->setText(QStringLiteral("RR123456789CN"));
        child<QComboBox>(window, "ComboBox1")->setEditText(QStringLiteral("China Post"));
        // Typing into a field whose box is not ticked has no effect; the titles below keep their
        // stored values.
        child<QLineEdit>(window, "Edit3")->setText(QStringLiteral("typed, not ticked"));
        window->RzBitBtn1Click();
    });
    m_window->RunHint(QStringLiteral("EditOrder"), QStringLiteral("编辑订单"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(m_prompter.messages.value(0), QStringLiteral("保存完毕"));
    EXPECT_EQ(
        column(QStringLiteral("select ShipmentTrackingNumber||' '||ShippingCarrierUsed||' '||Title from "
                              "sor_tab_GetSellerTransactions where LocalNo in (21,22,23) order by LocalNo")),
        (QStringList{QStringLiteral("RR123456789CN China Post Scarf 丝巾"),
                     QStringLiteral("RR123456789CN China Post Lamp"), QStringLiteral("RR123456789CN China Post Mug")}));
}

// Nothing ticked is said in words; the exception mark moves the order to kind 43, where the
// window offers the way back.
TEST_F(EditOrderWindowTest, ExceptionMarkAndBack) {
    TfrmEditOrderInfo none(*m_ctx, m_prompter, {21}, false);
    none.RzBitBtn1Click();
    EXPECT_TRUE(m_prompter.messages.value(0).startsWith(QStringLiteral("没有勾选要修改的内容")));
    EXPECT_NE(none.result(), QDialog::Accepted);

    // Ticking CheckBox7 with a reason moves both orders to kind 43.
    TfrmEditOrderInfo mark(*m_ctx, m_prompter, {21, 22}, false);
    child<QCheckBox>(&mark, "CheckBox7")->setChecked(true);
    child<QComboBox>(&mark, "ComboBox2")->setCurrentText(QStringLiteral("缺货"));
    mark.RzBitBtn1Click();
    openKind(43);
    EXPECT_EQ(m_window->listModel()->rowCount(), 2);

    // Opened with true, the window hides the exception box and offers CheckBox8 instead. Ticking
    // it returns 21, so kind 4 then holds 21 and 23 and kind 43 holds only 22.
    TfrmEditOrderInfo back(*m_ctx, m_prompter, {21}, true);
    EXPECT_TRUE(child<QCheckBox>(&back, "CheckBox7")->isHidden());
    child<QCheckBox>(&back, "CheckBox8")->setChecked(true);
    back.RzBitBtn1Click();
    openKind(4);
    EXPECT_EQ(m_window->listModel()->rowCount(), 2);
    openKind(43);
    EXPECT_EQ(m_window->listModel()->rowCount(), 1);
}

// With nothing checked the window still opens for a carrier's sheet; a save says what is missing.
TEST_F(EditOrderWindowTest, NothingCheckedStillImportsTheCarriersSheet) {
    openKind(4);
    bool shown = false;
    whenShown<TfrmEditOrderInfo>([&](TfrmEditOrderInfo *window) {
        shown = true;
        child<QCheckBox>(window, "CheckBox1")->setChecked(true);
        child<QLineEdit>(window, "Edit1")->setText(QStringLiteral("RR000000000CN"));
        window->RzBitBtn1Click();
        // With no checked orders, saving tracking numbers is refused and the dialog stays open,
        // yet importing a sheet still works.
        EXPECT_NE(window->result(), QDialog::Accepted);
        window->importTracking(QDir(QStringLiteral(SORVANE_SHEETS_DIR)).filePath(QStringLiteral("tracking.xls")));
    });
    m_window->RunHint(QStringLiteral("EditOrder"), QStringLiteral("编辑订单"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(m_prompter.messages.value(0), QStringLiteral("请先勾选择指定的记录"));
    EXPECT_TRUE(m_prompter.messages.value(1).startsWith(QStringLiteral("Import Finished\n已导入 2 行。")))
        << m_prompter.messages.value(1).toStdString();
    // Sheet rows update orders by their own keys, regardless of which orders were checked: 21 and
    // 22 get numbers and 23 stays NULL.
    EXPECT_EQ(column(QStringLiteral("select ShipmentTrackingNumber from sor_tab_GetSellerTransactions where "
                                    "LocalNo in (21,22,23) order by LocalNo")),
              (QStringList{QStringLiteral("RR123456789CN"), QStringLiteral("LK000000002CN"), QStringLiteral("NULL")}));
}

TEST_F(EditOrderWindowTest, TrackingSheetImportedAndRowsNamed) {
    // Constructed on order 23 alone, yet the import below still fills 21 and 22 and leaves 23
    // untouched.
    TfrmEditOrderInfo window(*m_ctx, m_prompter, {23}, false);
    window.importTracking(QDir(QStringLiteral(SORVANE_SHEETS_DIR)).filePath(QStringLiteral("tracking.xlsx")));
    EXPECT_EQ(m_prompter.questions.value(0),
              QStringLiteral("Do you want to Import All the ShipmentTrackingNumbers into the System?"));
    const QString said = m_prompter.messages.value(0);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Import Finished\n已导入 2 行。"))) << said.toStdString();
    // Rows that match no order are named in the summary by sheet row and item number, and they do
    // not stop the import.
    EXPECT_TRUE(said.contains(QStringLiteral("第 4 行：没有物品号 999"))) << said.toStdString();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(column(QStringLiteral("select ShipmentTrackingNumber from sor_tab_GetSellerTransactions where "
                                    "LocalNo in (21,22,23) order by LocalNo")),
              (QStringList{QStringLiteral("RR123456789CN"), QStringLiteral("LK000000002CN"), QStringLiteral("NULL")}));
}

} // namespace
