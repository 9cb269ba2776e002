#include "TestHome.h"

#include "products/ProductImport.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

QString fixture(const QString &name) {
    return QDir(QStringLiteral(SORVANE_SHEETS_DIR)).filePath(name);
}

class ProductImportTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
        seed();
    }

    // What the catalogue held before: a product the sheet replaces, one it leaves alone, and a
    // variation whose SKU the sheet gives to another product.
    void seed() {
        exec("insert into sor_tab_Products(productid,productname,price,TotalInQty,StockQty,ProdType) values"
             "('P-001','old scarf','9',1,7,'围巾'),('P-777','kept','5',2,2,'其它')");
        exec("insert into sor_tab_ProdVars(productid,Vars_Variation_SKU,"
             "Vars_Variation_VariationSpecifics_NameValueList1_Value,Enabled) values('P-000','P-001-RED','Old',0)");
    }
    void reseed() {
        exec("delete from sor_tab_Products");
        exec("delete from sor_tab_ProdVars");
        seed();
    }

    void exec(const char *sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString() << sql;
    }
    // Every row of the columns, "|"-joined, in the order given.
    QStringList rows(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList found;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            }
            found << values.join(u'|');
        }
        return found;
    }
    QStringList products() {
        return rows(QStringLiteral("select productid,productname,description,price,TotalInQty,weight,ProdType,StockQty "
                                   "from sor_tab_Products order by productid,productname"));
    }
    // A product the database refuses, as a database can: a trigger that says no.
    void refuseProductNamed(const char *name) {
        if (GetParam() == Backend::Sqlite) {
            exec(QStringLiteral("create trigger refuse_product before insert on sor_tab_Products when "
                                "new.productname='%1' begin select raise(abort,'refused by the test'); end")
                     .arg(QLatin1String(name))
                     .toUtf8());
        } else {
            exec(QStringLiteral("create function refuse_product() returns trigger as $$ begin if new.productname='%1' "
                                "then raise exception 'refused by the test'; end if; return new; end $$ "
                                "language plpgsql")
                     .arg(QLatin1String(name))
                     .toUtf8());
            exec("create trigger refuse_product before insert on sor_tab_Products for each row execute function "
                 "refuse_product()");
        }
    }
    void exec(const QByteArray &sql) { exec(sql.constData()); }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

QString problems(const SheetImport::Result &r) {
    QStringList lines;
    for (const SheetImport::RowProblem &p : r.skipped) {
        lines << QStringLiteral("%1:%2").arg(p.row).arg(p.reason);
    }
    return lines.join(u'\n');
}

// The same sheet as .xls and .xlsx: a product typed again replaces the earlier one (also within
// the sheet), a number typed as a number keeps its digits, bad numbers are named by row, and the
// empty column A of row 7 ends the data although rows follow.
TEST_P(ProductImportTest, ProductsReplaceTheirNumberAndBadRowsAreNamed) {
    for (const char *file : {"products.xls", "products.xlsx"}) {
        SCOPED_TRACE(file);
        reseed();
        const SheetImport::Result r = ProductImport(m_ctx->dm().database()).products(fixture(QLatin1String(file)));
        ASSERT_FALSE(r.refused) << r.refusal.reason.toStdString();
        EXPECT_EQ(r.stored, 3);
        EXPECT_EQ(r.replaced, 2);
        ASSERT_EQ(r.skipped.size(), 2) << problems(r).toStdString();
        EXPECT_EQ(r.skipped[0].row, 4);
        EXPECT_TRUE(r.skipped[0].reason.contains(QStringLiteral("“abc”"))) << problems(r).toStdString();
        EXPECT_EQ(r.skipped[1].row, 6);
        EXPECT_TRUE(r.skipped[1].reason.contains(QStringLiteral("“2.5”"))) << problems(r).toStdString();
        EXPECT_EQ(r.endRow, 7);
        EXPECT_EQ(r.unreadRows, 2);
        EXPECT_EQ(products(), (QStringList{
                                  QStringLiteral("110123456789|Lamp|LED|25|10||灯具|NULL"),
                                  QStringLiteral("P-001|丝巾 Silk Scarf v2|90 x 90 cm|21|120|0.2kg|围巾|NULL"),
                                  QStringLiteral("P-777|kept|NULL|5|2|NULL|其它|2"),
                              }));
        const QString text = r.describe(QStringLiteral("导入完毕"));
        EXPECT_TRUE(text.startsWith(QStringLiteral("导入完毕\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("第 4 行："))) << text.toStdString();
    }
}

// One row the database refuses, and the whole sheet is as if never imported: the product it
// would have replaced is still there. The message names the row.
TEST_P(ProductImportTest, ARefusedRowLeavesTheCatalogueAsItWas) {
    refuseProductNamed("Lamp");
    const QStringList before = products();
    const SheetImport::Result r =
        ProductImport(m_ctx->dm().database()).products(fixture(QStringLiteral("products.xlsx")));
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.refusal.row, 3);
    EXPECT_TRUE(r.refusal.reason.contains(QStringLiteral("refused by the test"))) << r.refusal.reason.toStdString();
    EXPECT_EQ(r.stored, 0);
    EXPECT_EQ(products(), before);
    EXPECT_TRUE(r.describe(QStringLiteral("导入完毕")).startsWith(QStringLiteral("第 3 行：")));
}

// Wrong headings or no workbook at all: the system's own message, the reason, nothing stored.
TEST_P(ProductImportTest, AFileRefusedAsAWholeStoresNothing) {
    m_home->writeFile(QStringLiteral("text.xls"), "PRODUCTID,PRODUCTNAME,DESCRIPTION,PRICE\nP-1,a,b,1\n");
    const struct {
        QString path;
        QString title;
        const char *reason;
    } cases[] = {
        {fixture(QStringLiteral("bad-heading.xlsx")), SheetImport::FileFormatError, "D 列的标题应为 PRICE，却是“Cost”"},
        {m_home->path(QStringLiteral("text.xls")), SheetImport::OpenFileError, "不是 Excel 工作簿"},
        {fixture(QStringLiteral("variations.xlsx")), SheetImport::FileFormatError, "B 列的标题应为 PRODUCTNAME"},
    };
    const QStringList before = products();
    for (const auto &c : cases) {
        const SheetImport::Result r = ProductImport(m_ctx->dm().database()).products(c.path);
        EXPECT_TRUE(r.refused) << c.path.toStdString();
        EXPECT_EQ(r.refusedTitle, c.title);
        EXPECT_TRUE(r.refusal.reason.contains(QString::fromUtf8(c.reason))) << r.refusal.reason.toStdString();
        EXPECT_TRUE(r.describe(QStringLiteral("导入完毕")).startsWith(c.title + u'\n'));
    }
    EXPECT_EQ(products(), before);
}

// A variation is replaced by its SKU whichever product held it; a row without a SKU or with a
// quantity that is not whole is named and left out.
TEST_P(ProductImportTest, VariationsAreReplacedBySkuAcrossProducts) {
    for (const char *file : {"variations.xls", "variations.xlsx"}) {
        SCOPED_TRACE(file);
        reseed();
        const SheetImport::Result r = ProductImport(m_ctx->dm().database()).variations(fixture(QLatin1String(file)));
        ASSERT_FALSE(r.refused) << r.refusal.reason.toStdString();
        EXPECT_EQ(r.stored, 3);
        EXPECT_EQ(r.replaced, 2);
        ASSERT_EQ(r.skipped.size(), 2) << problems(r).toStdString();
        EXPECT_EQ(r.skipped[0].row, 5);
        EXPECT_EQ(r.skipped[1].row, 6);
        EXPECT_TRUE(r.skipped[1].reason.contains(QStringLiteral("“2.5”"))) << problems(r).toStdString();
        EXPECT_EQ(rows(QStringLiteral(
                      "select productid,Vars_Variation_SKU,Vars_Variation_VariationSpecifics_NameValueList1_Name,"
                      "Vars_Variation_VariationSpecifics_NameValueList1_Value,"
                      "Vars_Variation_VariationSpecifics_NameValueList2_Value,Vars_Variation_StartPrice,"
                      "Vars_Variation_Quantity,Vars_Pictures_VariationSpecificName,"
                      "Vars_Pictures_VariationSpecificPictureSet_VariationSpecificValue,"
                      "Vars_Pictures_VariationSpecificPictureSet_PictureURL,Enabled from sor_tab_ProdVars "
                      "order by Vars_Variation_SKU")),
                  (QStringList{
                      QStringLiteral("P-001|P-001-BLUE|Color|Blue|L|19.9|3|Color|Blue|http://pics/blue.jpg|1"),
                      QStringLiteral("P-002|P-001-RED|Color|Green|S|9|1|Color|Green||1"),
                  }));
    }
}

INSTANTIATE_FOR_BACKENDS(ProductImportTest);

} // namespace
