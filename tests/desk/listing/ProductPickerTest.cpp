#include "EditorTestSupport.h"

#include "listing/TfrmProductsManage.h"

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>

namespace {

// 选择 beside 货号 opens the product manager as a picker: the picked product's number and name
// become SKU and title, and its price the start price unless it is to be listed with variations.
TEST_F(EditorTest, PickingAProductFillsSkuTitleAndPrice) {
    exec(QStringLiteral("insert into sor_tab_Products(productid,productname,price) values"
                        "('P-1','Silk Scarf 丝巾','19.9'),('P-2','Lamp','25')"));
    exec(QStringLiteral("insert into sor_tab_ProdVars(productid,Vars_Variation_SKU,Enabled) values('P-2','P-2-R',1)"));
    auto window = editor(true);
    const auto pick = [&](int row) {
        QTimer::singleShot(0, [row] {
            auto *picker = qobject_cast<TfrmProductsManage *>(QApplication::activeModalWidget());
            ASSERT_TRUE(picker);
            if (row >= 0) {
                picker->RzListBox1Click(0);
                picker->findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"))->selectRow(row);
                picker->RzDBGrid1DblClick();
            } else {
                picker->reject();
            }
        });
        emit child<QLabel>(*window, QStringLiteral("Label19"))->linkActivated(QStringLiteral("#"));
    };
    type(*window, QStringLiteral("StartPrice"), QStringLiteral("3"));
    pick(0);
    EXPECT_EQ(text(*window, QStringLiteral("SKU")), QStringLiteral("P-1"));
    EXPECT_EQ(text(*window, QStringLiteral("Title")), QStringLiteral("Silk Scarf 丝巾"));
    EXPECT_EQ(text(*window, QStringLiteral("StartPrice")), QStringLiteral("19.9"));

    // Listed with its variations: the start price stays as it was.
    m_prompter.answer = true;
    pick(1);
    EXPECT_EQ(text(*window, QStringLiteral("SKU")), QStringLiteral("P-2"));
    EXPECT_EQ(text(*window, QStringLiteral("StartPrice")), QStringLiteral("19.9"));

    // Closed without a choice: nothing changes, not even from the earlier pick.
    type(*window, QStringLiteral("SKU"), QStringLiteral("MINE"));
    pick(-1);
    EXPECT_EQ(text(*window, QStringLiteral("SKU")), QStringLiteral("MINE"));
}

} // namespace
