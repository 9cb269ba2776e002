#include "TestHome.h"

#include "lists/ListKinds.h"
#include "lists/RecordOperations.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class RecordOperationsTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
        // Numbered by the database (1, 2, 3 and 1), as the programs number them.
        exec("insert into sor_tab_items(account_name,username,templocalno,EbayStatus,eBayItemID,PayFee,Title,"
             "StartPrice,Quantity,LotSize,Shipping_ID,MenuID) values"
             "('A','old',7,1,'110001','0.30','Lamp','9.99','5',NULL,1,13),"
             "('B','old',8,1,'110002','0.30',NULL,'10','3','2',2,13),"
             "('A','old',9,NULL,NULL,NULL,'Other','1','1','1',1,13)");
        exec("insert into sor_tab_temp_items(Title,MenuID) values('Draft',60)");
    }

    void exec(const char *sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
    }

    QStringList column(const char *sql) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
        QStringList values;
        while (q.next()) {
            values << (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString());
        }
        return values;
    }

    RecordOperations ops() { return RecordOperations(m_ctx->dm().database(), m_ctx->dm().dialect()); }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_P(RecordOperationsTest, CopiesOfListedItemsWaitToBeListedAgain) {
    QString error;
    ASSERT_TRUE(ops().copy(false, {1, 2}, QStringLiteral("O'Hara"), &error)) << error.toStdString();
    // The copies keep draft, account and listing data; they lose status, item number, fee and folder.
    EXPECT_EQ(
        column("select LocalNo||'|'||account_name||'|'||username||'|'||templocalno||'|'||"
               "coalesce(cast(EbayStatus as text),'-')||'|'||coalesce(eBayItemID,'-')||'|'||coalesce(PayFee,'-')||"
               "'|'||coalesce(cast(MenuID as text),'-')||'|'||StartPrice from sor_tab_items where LocalNo>3 "
               "order by LocalNo"),
        (QStringList{QStringLiteral("4|A|O'Hara|7|-|-|-|-|9.99"), QStringLiteral("5|B|O'Hara|8|-|-|-|-|10")}));
    ASSERT_TRUE(ops().copy(true, {1}, QString(), &error)) << error.toStdString();
    EXPECT_EQ(column("select Title from sor_tab_temp_items order by LocalNo"),
              (QStringList{QStringLiteral("Draft"), QStringLiteral("Draft")}));
}

TEST_P(RecordOperationsTest, DeleteOnlyWhereTheListAllowsIt) {
    QString error;
    // The list of active items with nothing sold deletes nothing; all active items do.
    EXPECT_TRUE(ListKinds::find(2)->deleteTable.isEmpty());
    ASSERT_TRUE(ops().remove(ListKinds::find(200)->deleteTable, {1, 2}, &error)) << error.toStdString();
    EXPECT_EQ(column("select LocalNo from sor_tab_items"), QStringList{QStringLiteral("3")});
    EXPECT_FALSE(ops().remove(QStringLiteral("sor_tab_users"), {1}, &error));
}

TEST_P(RecordOperationsTest, BatchEditWithQuotesAndArithmetic) {
    BatchEdit edit;
    edit.titleSuffix = QStringLiteral(" 'free' 100% <b>");
    edit.lotSizeSuffix = QStringLiteral("0");
    edit.priceChange = QStringLiteral("1.5");
    edit.quantityChange = QStringLiteral("-2");
    edit.sku = QStringLiteral("  SKU_%'1  ");
    QString error;
    ASSERT_TRUE(ops().batchEdit(false, {1, 2}, edit, &error)) << error.toStdString();
    EXPECT_EQ(column("select Title||'|'||StartPrice||'|'||Quantity||'|'||coalesce(LotSize,'-')||'|'||SKU||'|'||checked "
                     "from sor_tab_items where LocalNo<3 order by LocalNo"),
              (QStringList{QStringLiteral("Lamp'free' 100% <b>|11.49|3|0|SKU_%'1|1"),
                           QStringLiteral("'free' 100% <b>|11.5|1|20|SKU_%'1|1")}));
    // Untouched records stay untouched.
    EXPECT_EQ(column("select Title||'|'||StartPrice||'|'||coalesce(cast(checked as text),'-') from sor_tab_items "
                     "where LocalNo=3"),
              QStringList{QStringLiteral("Other|1|-")});

    BatchEdit whole;
    whole.priceChange = QStringLiteral("+1");
    ASSERT_TRUE(ops().batchEdit(false, {2}, whole, &error)) << error.toStdString();
    EXPECT_EQ(column("select StartPrice from sor_tab_items where LocalNo=2"), QStringList{QStringLiteral("12.5")});
    ASSERT_TRUE(ops().batchEdit(false, {3}, whole, &error)) << error.toStdString();
    EXPECT_EQ(column("select StartPrice from sor_tab_items where LocalNo=3"), QStringList{QStringLiteral("2")});
}

TEST_P(RecordOperationsTest, BatchEditRefusesWhatIsNotANumberAndWritesNothing) {
    const auto items = [this] {
        return column(
            "select Title||'|'||StartPrice||'|'||Quantity||'|'||coalesce(LotSize,'-')||'|'||Shipping_ID||'|'||"
            "coalesce(cast(checked as text),'-') from sor_tab_items order by LocalNo");
    };
    struct Case {
        const char *name;
        BatchEdit::Field field;
        const char *typed;
    };
    const Case cases[] = {
        {"letters", &BatchEdit::startPrice, "abc"},
        {"empty", &BatchEdit::buyItNowPrice, ""},
        {"blanks", &BatchEdit::reservePrice, "  "},
        {"exponent", &BatchEdit::startPrice, "1e400"},
        {"not a number", &BatchEdit::startPrice, "NaN"},
        {"infinity", &BatchEdit::startPrice, "inf"},
        {"grouping", &BatchEdit::startPrice, "1,000"},
        {"two points", &BatchEdit::startPrice, "1.2.3"},
        {"bare point", &BatchEdit::startPrice, ".5"},
        {"below zero", &BatchEdit::minimumBestOfferPrice, "-1"},
        {"ten digits", &BatchEdit::bestOfferAutoAcceptPrice, "1234567890"},
        {"quantity decimals", &BatchEdit::quantity, "2.5"},
        {"quantity overflow", &BatchEdit::quantity, "99999999999999999999"},
        {"profile letters", &BatchEdit::shippingId, "abc"},
        {"profile zero", &BatchEdit::returnPolicyId, "0"},
        {"category letters", &BatchEdit::secondaryCategory, "shoes"},
        {"lot size signed", &BatchEdit::lotSizeSuffix, "-2"},
        {"change as a word", &BatchEdit::priceChange, "+two"},
        {"change times", &BatchEdit::priceChange, "*2"},
        {"change with two signs", &BatchEdit::priceChange, "--1.5"},
        {"change overflow", &BatchEdit::quantityChange, "+2147483648000"},
        {"whole change decimals", &BatchEdit::quantityChange, "-1.5"},
    };
    const QStringList before = items();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BatchEdit edit;
        edit.title = QStringLiteral("Changed");
        edit.quantityChange = QStringLiteral("+1");
        edit.*c.field = QString::fromUtf8(c.typed);
        QString error;
        EXPECT_FALSE(ops().batchEdit(false, {1, 2, 3}, edit, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(items(), before);
    }
}

TEST_P(RecordOperationsTest, BatchEditTakesPlainNumbersAndSignedChanges) {
    struct Case {
        const char *name;
        BatchEdit::Field field;
        const char *typed;
        const char *expression; // read from record 2 afterwards
        const char *stored;
    };
    const Case cases[] = {
        {"price", &BatchEdit::startPrice, "12", "StartPrice", "12"},
        {"price with cents and zeros", &BatchEdit::startPrice, " 007.50 ", "StartPrice", "7.50"},
        {"quantity with a plus", &BatchEdit::quantity, "+2", "Quantity", "2"},
        {"profile", &BatchEdit::shippingId, "2", "Shipping_ID", "2"},
        {"category cleared", &BatchEdit::secondaryCategory, "", "coalesce(SecondaryCategory_CategoryID,'-')", ""},
        {"category", &BatchEdit::secondaryCategory, "11483", "SecondaryCategory_CategoryID", "11483"},
        {"price up", &BatchEdit::priceChange, "+2", "StartPrice", "12"},
        {"price down by cents", &BatchEdit::priceChange, "-1.5", "StartPrice", "8.5"},
        {"price up without a sign", &BatchEdit::priceChange, "0.25", "StartPrice", "10.25"},
        {"quantity down", &BatchEdit::quantityChange, "-1", "Quantity", "2"},
        {"most digits", &BatchEdit::quantity, "999999999", "Quantity", "999999999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec("update sor_tab_items set StartPrice='10',Quantity='3',Shipping_ID=1,SecondaryCategory_CategoryID=NULL "
             "where LocalNo=2");
        BatchEdit edit;
        edit.*c.field = QString::fromUtf8(c.typed);
        QString error;
        ASSERT_TRUE(ops().batchEdit(false, {2}, edit, &error)) << error.toStdString();
        EXPECT_EQ(column(QStringLiteral("select %1 from sor_tab_items where LocalNo=2")
                             .arg(QLatin1String(c.expression))
                             .toUtf8()
                             .constData()),
                  QStringList{QString::fromUtf8(c.stored)});
    }
}

TEST_P(RecordOperationsTest, MoveToAFolderOfTheList) {
    exec("insert into sor_tab_TreeMenu(MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) "
         "values(60,'Folder',-3,12,20,3,'All')");
    QString error;
    const auto folders = ops().folders(-3, &error);
    ASSERT_EQ(folders.size(), 2) << error.toStdString();
    EXPECT_EQ(folders[0].first, 12);
    EXPECT_EQ(folders[1].second, QStringLiteral("Folder"));
    ASSERT_TRUE(ops().moveToFolder(true, {1}, 12, &error));
    EXPECT_EQ(column("select MenuID from sor_tab_temp_items"), QStringList{QStringLiteral("12")});
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordOperationsTest, ::testing::Values(Backend::Sqlite, Backend::PostgreSql),
                         [](const auto &info) { return std::string(backendName(info.param)); });

} // namespace
