/*
 * Takes pictures of the product and order-editing windows from a local database only, without a
 * simulator. SetUp opens the context and seeds four products of three types. One product has every
 * stock figure NULL. P-001 gets three variations, one of them disabled with quantity 0, and there
 * are two transactions to edit. The test opens the product manager with its variation panel, the
 * new-product form in Change mode, and the order editor twice. Each window is in its own block and
 * is passed to shoot.
 */
#include "TestHome.h"
#include "WindowShot.h"

#include "aftersale/TfrmEditOrderInfo.h"
#include "listing/TfrmNewProduct.h"
#include "listing/TfrmProductsManage.h"
#include "listing/VariationPanel.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// A small catalogue with a product in variations, and orders to edit.
class ProductScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        // A fatal failure in SetUp skips the test body, so the statements never run without a
        // context.
        ASSERT_TRUE(m_ctx);
        // The lamp's productid equals the first transaction's ItemID and SKU. The three variation
        // pictures are a local path, a web URL and an empty string. The doubled backslashes are
        // C++ escapes, so the path is stored with single backslashes.
        const char *const statements[] = {
            "insert into sor_tab_Products(ProdType,productid,productname,price,TotalInQty,onSaleQty,SoldQty,ShippedQty,"
            "StockQty) values('围巾','P-001','丝巾 Silk Scarf 90 x 90 cm','19.90',120,15,42,40,80),"
            "('围巾','P-002','Cashmere Scarf 羊绒围巾','35.00',60,5,12,12,48),"
            "('灯具','110123456789','LED Desk Lamp 台灯','25.00',30,3,7,6,24),"
            "('杯子','P-010','Teapot ''Jade'' 茶壶',NULL,NULL,NULL,NULL,NULL,NULL)",
            "insert into sor_tab_ProdVars(productid,Vars_Variation_SKU,"
            "Vars_Variation_VariationSpecifics_NameValueList1_Name,Vars_Variation_VariationSpecifics_NameValueList1_"
            "Value,"
            "Vars_Variation_VariationSpecifics_NameValueList2_Name,Vars_Variation_VariationSpecifics_NameValueList2_"
            "Value,"
            "Vars_Variation_StartPrice,Vars_Variation_Quantity,Vars_Pictures_VariationSpecificPictureSet_PictureURL,"
            "Enabled) values('P-001','P-001-RED','Color','Red 红色','Size','M','19.90','5','C:\\pics\\red.jpg',1),"
            "('P-001','P-001-BLUE','Color','Blue 蓝色','Size','L','19.90','3','http://i.example/blue.jpg',1),"
            "('P-001','P-001-GRN','Color','Green','Size','S','18.50','0','',0)",
            "insert into sor_tab_GetSellerTransactions(LocalNo,ItemID,TransactionID,Title,QuantityPurchased,"
            "TransactionPrice,OrderID,SKU,Status,ShipmentTrackingNumber,ShippingCarrierUsed) values"
            "(1,'110123456789','1234567890012','LED Desk Lamp 台灯','1','25.00','','110123456789','1','RR123456789CN',"
            "'China Post'),(2,'110000000001','0','丝巾 Silk Scarf','2','19.90','','P-001','1',NULL,NULL)",
        };
        QSqlQuery q(m_ctx->dm().database());
        for (const char *sql : statements) {
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString() << sql;
        }
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

TEST_F(ProductScreenshots, EveryWindow) {
    {
        TfrmProductsManage window(*m_ctx, m_prompter, QStringLiteral("东方小铺"), true);
        window.show();
        auto *categories = window.findChild<QListWidget *>(QStringLiteral("RzListBox1"));
        categories->setCurrentRow(0);
        // setCurrentRow does not run the click handler, so RzListBox1Click(0) is called by hand to
        // fill the grid for the first list entry.
        window.RzListBox1Click(0);
        auto *grid = window.findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"));
        grid->selectRow(1);
        // selectRow does not emit cellClicked, so it is emitted by hand to run the row handling
        // for row 1.
        emit grid->cellClicked(1, 0);
        window.variations()->show();
        shoot(window, QStringLiteral("products-manage.png"));
    }
    {
        // The fields are filled with P-001's values, and the last four are left empty.
        TfrmNewProduct window(*m_ctx, m_prompter, TfrmNewProduct::Change,
                              {QStringLiteral("围巾"),
                               QStringLiteral("P-001"),
                               QStringLiteral("丝巾 Silk Scarf 90 x 90 cm"),
                               QStringLiteral("19.90"),
                               QStringLiteral("120"),
                               {},
                               {},
                               {},
                               {}});
        window.show();
        shoot(window, QStringLiteral("new-product.png"));
    }
    {
        // Orders 1 and 2 are edited together, with CheckBox1 checked before the picture.
        TfrmEditOrderInfo window(*m_ctx, m_prompter, {1, 2}, false);
        window.show();
        window.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
        shoot(window, QStringLiteral("edit-order.png"));
    }
    {
        // Only order 2 is edited, with true as the last argument. This picture is saved as the
        // exception-list view.
        TfrmEditOrderInfo window(*m_ctx, m_prompter, {2}, true);
        window.show();
        shoot(window, QStringLiteral("edit-order-exception-list.png"));
    }
}

} // namespace
