/*
 * Tests the product manager, the new-product form and the variation panel against a test-home
 * database. The tests cover spreadsheet import, browsing by category and search, stock
 * calculation, picking a product, checks on added input, changing variations, and uploading
 * variation pictures to the simulator. The fixture adds SQL helpers and readers for a grid column
 * and the category list. Each test reads the prompter's recorded questions and messages and sets
 * its answer to accept or decline confirmations.
 */
#include "SimServer.h"
#include "TestHome.h"

#include "listing/TfrmNewProduct.h"
#include "listing/TfrmProductsManage.h"
#include "listing/VariationPanel.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QString fixture(const char *name) {
    // SORVANE_SHEETS_DIR is a compile-time macro, and the sample spreadsheets are resolved inside
    // it.
    return QDir(QStringLiteral(SORVANE_SHEETS_DIR)).filePath(QLatin1String(name));
}

class ProductWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
    }
    // ASSERT_TRUE returns only from this helper, not from the calling test.
    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << sql.toStdString();
    }
    QStringList column(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList values;
        while (q.next()) {
            // A SQL NULL is returned as the text "NULL", so it differs from an empty value.
            values << (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString());
        }
        return values;
    }
    // Collects the text of column c from every row of the product grid, top to bottom.
    static QStringList gridColumn(TfrmProductsManage &window, int c) {
        auto *grid = window.findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"));
        QStringList cells;
        for (int r = 0; r < grid->rowCount(); ++r) {
            cells << grid->item(r, c)->text();
        }
        return cells;
    }
    static QStringList categories(TfrmProductsManage &window) {
        auto *list = window.findChild<QListWidget *>(QStringLiteral("RzListBox1"));
        QStringList items;
        for (int i = 0; i < list->count(); ++i) {
            items << list->item(i)->text();
        }
        return items;
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

// The grid starts empty; an import fills the categories; a category or a search shows its
// products, and a search word is taken literally ("%" and "_" find nothing here).
TEST_F(ProductWindowsTest, ImportThenBrowseByCategoryAndSearch) {
    TfrmProductsManage window(*m_ctx, m_prompter, QString(), false);
    EXPECT_EQ(gridColumn(window, 0), QStringList());
    // Before any import, the list holds only the placeholder entry.
    EXPECT_EQ(categories(window), QStringList{QStringLiteral("--分类--")});

    window.importProducts(fixture("products.xls"));
    ASSERT_EQ(m_prompter.questions.value(0), QStringLiteral("你确认要导入excel数据?"));
    ASSERT_FALSE(m_prompter.messages.isEmpty());
    // The sample sheet must give 3 imported rows and a report that names row 6. After the import,
    // two product types follow the placeholder.
    EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("导入完毕\n已导入 3 行")))
        << m_prompter.messages.last().toStdString();
    EXPECT_TRUE(m_prompter.messages.last().contains(QStringLiteral("第 6 行：")));
    EXPECT_EQ(categories(window),
              (QStringList{QStringLiteral("--分类--"), QStringLiteral("围巾"), QStringLiteral("灯具")}));

    // Entry 2 is the second type and shows only the lamp; entry 0, the placeholder, shows every
    // product.
    window.RzListBox1Click(2);
    EXPECT_EQ(gridColumn(window, 0), QStringList{QStringLiteral("110123456789")});
    window.RzListBox1Click(0);
    EXPECT_EQ(gridColumn(window, 0), (QStringList{QStringLiteral("110123456789"), QStringLiteral("P-001")}));
    // "p-0" finds P-001, so matching ignores case. " 0123 " finds the lamp despite its spaces. "%"
    // and "_" find nothing, so wildcard characters are matched literally.
    const std::pair<const char *, QStringList> searches[] = {
        {"p-0", {QStringLiteral("P-001")}}, {" 0123 ", {QStringLiteral("110123456789")}}, {"%", {}}, {"_", {}}};
    for (const auto &[word, found] : searches) {
        window.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QLatin1String(word));
        window.RzBitBtn4Click();
        EXPECT_EQ(gridColumn(window, 0), found) << word;
    }

    // Declining the question imports nothing.
    m_prompter.answer = false;
    // The table is emptied first, so a count of 0 shows that the declined import added nothing.
    exec(QStringLiteral("delete from sor_tab_Products"));
    window.importProducts(fixture("products.xlsx"));
    EXPECT_EQ(column(QStringLiteral("select count(*) from sor_tab_Products")), QStringList{QStringLiteral("0")});
}

TEST_F(ProductWindowsTest, StockFiguresAreComputedAndTheGridAsksForAQuery) {
    exec(QStringLiteral("insert into sor_tab_Products(productid,TotalInQty) values('P-1',10)"));
    // Both transactions are shipped sales of P-1, one of 2 and one of 2.5.
    exec(QStringLiteral("insert into sor_tab_GetSellerTransactions(SKU,QuantityPurchased,Status,shippedtime) "
                        "values('P-1','2','1','2024-01-01'),('P-1','2.5','1','2024-01-01')"));
    TfrmProductsManage window(*m_ctx, m_prompter, QString(), false);
    window.RzListBox1Click(0);
    window.RzBitBtn12Click();
    // After the calculation the grid is left empty until it is queried again, as the message asks.
    EXPECT_EQ(gridColumn(window, 0), QStringList());
    ASSERT_FALSE(m_prompter.messages.isEmpty());
    EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("库存计算完成，请点查询按钮显示最新库存情况")));
    // The quantity "2.5" is named in the message.
    EXPECT_TRUE(m_prompter.messages.last().contains(QStringLiteral("“2.5”")));
    window.RzListBox1Click(0);
    // Column 7 shows 8 for P-1: 10 received minus the 2 sold. The 2.5 is not subtracted.
    EXPECT_EQ(gridColumn(window, 7), QStringList{QStringLiteral("8")});
}

// Picking a product with enabled variations asks whether to list it with them; yes empties the
// price, no keeps it.
TEST_F(ProductWindowsTest, PickingAProductWithVariations) {
    exec(QStringLiteral("insert into sor_tab_Products(productid,productname,price) values('P-1','Scarf 丝巾','19.9'),"
                        "('P-2','Lamp','25')"));
    exec(QStringLiteral("insert into sor_tab_ProdVars(productid,Vars_Variation_SKU,Enabled) values('P-1','P-1-R',1),"
                        "('P-2','P-2-R',0)"));
    const struct {
        int row;
        bool answer;
        const char *price;
        int questions;
    } cases[] = {{0, true, "", 1}, {0, false, "19.9", 1}, {1, true, "25", 0}};
    for (const auto &c : cases) {
        m_prompter.questions.clear();
        m_prompter.answer = c.answer;
        // Clearing the picked id keeps a value from the previous case from passing the check.
        m_ctx->PickedProductID.clear();
        // A new picker is built for each case, because a double-click accepts and ends the dialog.
        TfrmProductsManage window(*m_ctx, m_prompter, QString(), true);
        window.RzListBox1Click(0);
        window.findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"))->selectRow(c.row);
        window.RzDBGrid1DblClick();
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_EQ(m_ctx->PickedProductID, c.row == 0 ? QStringLiteral("P-1") : QStringLiteral("P-2"));
        EXPECT_EQ(m_ctx->PickedProductPrice, QLatin1String(c.price));
        EXPECT_EQ(m_prompter.questions.size(), c.questions);
    }
    EXPECT_TRUE(m_prompter.messages.first().startsWith(QStringLiteral("该产品将进行多属性刊登")));
}

TEST_F(ProductWindowsTest, AddingProductsOneAfterTheOther) {
    TfrmNewProduct form(*m_ctx, m_prompter, TfrmNewProduct::Add,
                        {QStringLiteral("围巾"), {}, {}, {}, {}, {}, {}, {}, {}});
    // The name holds a single quote, so the stored row also checks that quoting survives.
    const auto fill = [&](const char *id, const char *price, const char *qty) {
        form.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QLatin1String(id));
        form.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("Teapot 'Jade'"));
        form.findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(QLatin1String(price));
        form.findChild<QLineEdit *>(QStringLiteral("Edit4"))->setText(QLatin1String(qty));
        form.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
    };
    fill("T-1", "12.5", "3");
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("添加完毕"));
    // A successful add clears the id field, ready for the next product.
    EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), QString());
    // A comma as the decimal sign and a word as the quantity are both refused. The final query
    // shows that only T-1 was stored.
    fill("T-2", "12,5", "3");
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("价格输入不正确"));
    fill("T-3", "1", "three");
    EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("累计进货数输入不正确")));
    EXPECT_EQ(column(QStringLiteral("select productid||'|'||ProdType||'|'||productname||'|'||price||'|'||TotalInQty "
                                    "from sor_tab_Products")),
              QStringList{QStringLiteral("T-1|围巾|Teapot 'Jade'|12.5|3")});
}

// Delete, enable and disable act on the checked SKUs in the database and the list shows the result.
TEST_F(ProductWindowsTest, VariationsOfTheClickedProduct) {
    exec(QStringLiteral("insert into sor_tab_Products(productid) values('P-001')"));
    TfrmProductsManage window(*m_ctx, m_prompter, QString(), false);
    VariationPanel *panel = window.variations();
    panel->showProduct(QStringLiteral("P-001"));
    // Importing the sheet for P-001 leaves one row, P-001-BLUE, in the list and fills the second
    // name field with Size.
    panel->importVariations(fixture("variations.xlsx"));
    EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("导入属性完毕\n")));
    auto *list = panel->findChild<QTreeWidget *>(QStringLiteral("RzListView1"));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("P-001-BLUE"));
    EXPECT_EQ(panel->findChild<QLineEdit *>(QStringLiteral("NameEdit2"))->text(), QStringLiteral("Size"));

    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Disabling the checked row sets Enabled to 0 in the table and in the list's column 9.
    panel->setCheckedEnabled(false);
    EXPECT_EQ(column(QStringLiteral("select Enabled from sor_tab_ProdVars where Vars_Variation_SKU='P-001-BLUE'")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(list->topLevelItem(0)->text(9), QStringLiteral("0"));
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Deleting the checked row empties the list. The table still holds P-001-RED, which the list
    // for P-001 did not show.
    panel->RzBitBtn9Click();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(column(QStringLiteral("select Vars_Variation_SKU from sor_tab_ProdVars")),
              QStringList{QStringLiteral("P-001-RED")});
}

// The variation pictures go to SorvaneSim on a worker; a picture that cannot be read is counted
// and named, not reported as uploaded.
TEST_F(ProductWindowsTest, VariationPicturesUploadedAndCounted) {
    SimServer sim;
    // This simulator is local to the test and stops when the test ends.
    REQUIRE_SIM(sim, SimServer::sellerScenario(QStringLiteral("huaxia"), QStringLiteral("AgAAAA**t"), 0),
                QStringList());
    SimServer::configure(m_home.home().configFile(), sim);
    // The context is opened again after configure, so the new one uses the simulator settings. The
    // earlier context is destroyed when m_ctx is replaced.
    m_ctx = m_home.openContext();
    exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values('huaxia','AgAAAA**t')"));
    // The temporary directory and its files are removed when the test ends.
    QTemporaryDir dir;
    const QString png = QDir(dir.path()).filePath(QStringLiteral("red.png"));
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only red.png is written. gone.jpg is never created, so that variation names a file that
    // cannot be read.
    f.write(QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="));
    f.close();
    QSqlQuery q(m_ctx->dm().database());
    // The rows are inserted with a prepared statement, because the temporary paths are known only
    // at run time and are bound as values.
    q.prepare(QStringLiteral("insert into sor_tab_ProdVars(productid,Vars_Variation_SKU,"
                             "Vars_Pictures_VariationSpecificPictureSet_PictureURL,Enabled) values"
                             "('P-1','P-1-R',:png,1),('P-1','P-1-G',:gone,1),('P-1','P-1-B','http://pics/b.jpg',1)"));
    q.bindValue(QStringLiteral(":png"), png);
    q.bindValue(QStringLiteral(":gone"), QDir(dir.path()).filePath(QStringLiteral("gone.jpg")));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();

    // Each call builds a fresh manager for the given account, checks every variation of P-1 and
    // presses the upload button.
    const auto upload = [&](const QString &account) {
        TfrmProductsManage window(*m_ctx, m_prompter, account, false);
        window.show();
        VariationPanel *panel = window.variations();
        panel->showProduct(QStringLiteral("P-1"));
        auto *list = panel->findChild<QTreeWidget *>(QStringLiteral("RzListView1"));
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            list->topLevelItem(i)->setCheckState(0, Qt::Checked);
        }
        panel->RzBitBtn6Click();
    };
    upload(QStringLiteral("所有帐号"));
    // With that account name the panel asks for one account, and the journal shows that no upload
    // request reached the simulator.
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("请选择一个帐号"));
    EXPECT_TRUE(sim.journal(QStringLiteral("UploadSiteHostedPictures")).isEmpty());

    upload(QStringLiteral("huaxia"));
    // There is exactly one upload request: the readable local file. The row that already holds a
    // URL is not sent, and gone.jpg is counted and named as not uploaded.
    EXPECT_EQ(sim.journal(QStringLiteral("UploadSiteHostedPictures")).size(), 1);
    const QString said = m_prompter.messages.last();
    EXPECT_TRUE(said.startsWith(QStringLiteral("上传完毕：1 张图片已上传，1 张没有上传"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("gone.jpg"))) << said.toStdString();
    const QStringList pictures = column(QStringLiteral("select Vars_Pictures_VariationSpecificPictureSet_PictureURL "
                                                       "from sor_tab_ProdVars order by Vars_Variation_SKU"));
    EXPECT_EQ(pictures.value(0), QStringLiteral("http://pics/b.jpg"));
    EXPECT_TRUE(pictures.value(1).endsWith(QStringLiteral("gone.jpg")));
    EXPECT_TRUE(pictures.value(2).startsWith(sim.url(QString()))) << pictures.value(2).toStdString();
}

} // namespace
