#include "TestHome.h"

#include "customers/CustomerImport.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

QString fixture(const char *name) {
    return QDir(QStringLiteral(SORVANE_SHEETS_DIR)).filePath(QLatin1String(name));
}

class CustomerImportTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
    }
    // A customer the sheet replaces and one it leaves alone.
    void seed() {
        exec("delete from sor_tab_CustomersInfo");
        exec("insert into sor_tab_CustomersInfo(UserID,Name1,Email,account_name) values"
             "('old_buyer','王小明','old@example.cn','shop1'),('keep_me','Kept','k@example.com','shop2')");
    }
    void exec(const char *sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString() << sql;
    }
    QStringList customers() {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(QStringLiteral("select UserID,Name1,Email,Street1,Street2,Street3,CityName,StateOrProvince,"
                                          "Country,Phone,PostalCode,account_name from sor_tab_CustomersInfo "
                                          "order by UserID")))
            << q.lastError().text().toStdString();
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
    SheetImport::Result import(const char *name) { return CustomerImport(m_ctx->dm().database()).run(fixture(name)); }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

// The same sheet as .xls and .xlsx, whose A1 is "userid": each row replaces the customer of its id
// (the one stored before, and an earlier row of the sheet), cells are trimmed, an id typed as a
// number keeps its digits, and the empty column A of row 6 ends the data although a row follows.
TEST_P(CustomerImportTest, RowsReplaceTheCustomerOfTheirId) {
    for (const char *file : {"customers.xls", "customers.xlsx"}) {
        SCOPED_TRACE(file);
        seed();
        const SheetImport::Result r = import(file);
        ASSERT_FALSE(r.refused) << r.refusal.reason.toStdString();
        EXPECT_EQ(r.stored, 4);
        EXPECT_EQ(r.replaced, 2);
        EXPECT_TRUE(r.skipped.isEmpty());
        EXPECT_EQ(r.endRow, 6);
        EXPECT_EQ(r.unreadRows, 2);
        EXPECT_EQ(customers(), (QStringList{
                                   "4567123|Number Id|n@example.com|||||||||All",
                                   "keep_me|Kept|k@example.com|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|shop2",
                                   "old_buyer|王小明 (new)|wang@example.cn|中关村大街1号|||北京|北京|CN|010-12345678|"
                                   "100080|All",
                                   "tom_99|Tom Lee again|tom.lee@example.com|2 Low St||||||||All",
                               }));
    }
}

// A wrong third heading, or no workbook at all: the file is refused with its reason and nothing
// changes; one row the database refuses undoes the whole sheet and is named.
TEST_P(CustomerImportTest, ARefusedFileOrRowChangesNothing) {
    seed();
    const QStringList before = customers();
    {
        const SheetImport::Result r = import("customers-bad-heading.xls");
        EXPECT_TRUE(r.refused);
        EXPECT_TRUE(r.refusedTitle.startsWith(QStringLiteral("文件格式错误"))) << r.refusedTitle.toStdString();
        EXPECT_EQ(r.refusal.reason, QStringLiteral("C 列的标题应为 EMAIL，却是“E-MAIL”"));
        EXPECT_TRUE(r.describe(QStringLiteral("导入完毕")).startsWith(CustomerImport::FormatError + u'\n'));
    }
    {
        const SheetImport::Result r = import("no-workbook.xlsx");
        EXPECT_TRUE(r.refused);
        EXPECT_EQ(r.refusedTitle, SheetImport::OpenFileError);
    }
    if (GetParam() == Backend::Sqlite) {
        exec("create trigger refuse_customer before insert on sor_tab_CustomersInfo when new.UserID='4567123' "
             "begin select raise(abort,'refused by the test'); end");
    } else {
        exec("create function refuse_customer() returns trigger as $$ begin if new.UserID='4567123' then raise "
             "exception 'refused by the test'; end if; return new; end $$ language plpgsql");
        exec("create trigger refuse_customer before insert on sor_tab_CustomersInfo for each row execute function "
             "refuse_customer()");
    }
    const SheetImport::Result r = import("customers.xlsx");
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.refusal.row, 4);
    EXPECT_TRUE(r.refusal.reason.contains(QStringLiteral("refused by the test"))) << r.refusal.reason.toStdString();
    EXPECT_EQ(r.stored, 0);
    EXPECT_EQ(customers(), before);
}

INSTANTIATE_FOR_BACKENDS(CustomerImportTest);

} // namespace
