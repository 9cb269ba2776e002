/*
 * Tests, on each backend, how the customer file searches ids, adds buyers from downloaded orders,
 * lists one buyer's purchases and removes a customer. SetUp gives every test a fresh TestHome and
 * context. The helpers write rows with raw SQL, read tables back as "|"-joined strings, and build
 * a CustomerFile over the context's database and dialect for every call. Expectations compare
 * whole string lists, so the order of the rows and ids is part of each check.
 */
#include "TestHome.h"

#include "customers/CustomerFile.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

class CustomerFileTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
    }
    // Built anew for each call from the context's database and dialect; the fixture keeps no
    // CustomerFile of its own.
    CustomerFile file() const { return CustomerFile(m_ctx->dm().database(), m_ctx->dm().dialect()); }
    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        // An ASSERT inside a void helper returns only from the helper, so a failed insert is
        // reported but the test goes on to its expectations.
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    }
    // Every row of the columns, "|"-joined.
    QStringList rows(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList found;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                // NULL becomes the text "NULL" so that it stays distinct from an empty string in
                // the expected rows, as in "known|Known|NULL|NULL|NULL|NULL|NULL|All".
                values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            }
            found << values.join(u'|');
        }
        return found;
    }
    QStringList ids(const QString &text) {
        QString error;
        const auto found = file().search(text, &error);
        // On a failed search the error is reported and value_or yields an empty list, so the
        // comparison fails instead of dereferencing an empty optional.
        EXPECT_TRUE(found) << error.toStdString();
        QStringList result;
        for (const CustomerFile::Customer &c : found.value_or(QList<CustomerFile::Customer>())) {
            result << c.userId;
        }
        return result;
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

// The search finds the ids that end with the text, "_" and "%" in it taken as themselves: buyer
// ids are full of "_", and an id that only begins with the text is no match.
TEST_P(CustomerFileTest, SearchFindsTheIdsEndingWithTheText) {
    // The ids come in pairs that only a literal match tells apart: "tom_99" and "tomx99" for "_",
    // "save100%" and "save1000" for "%". The C++ literal "back\\slash" puts a single backslash
    // into the SQL text.
    exec(QStringLiteral("insert into sor_tab_CustomersInfo(UserID,Email) values('tom_99','t@example.com'),"
                        "('tomx99','x@example.com'),('_99_first','f@example.com'),('99',''),('jo_99',''),"
                        "('save100%',''),('save1000',''),('back\\slash','')"));
    // A customer with no UserID, which only the empty search returns; 8 ids plus this row give the
    // 9 expected below.
    exec(QStringLiteral("insert into sor_tab_CustomersInfo(Name1) values('no id')"));
    // Worked cases: "  m_99 " is trimmed to "m_99", which ends "tom_99" but not "jo_99". "_99_"
    // finds nothing, although "_99_first" begins with it. "99" matches itself as well as longer
    // ids. Each list is in the order the search must return.
    const struct {
        const char *text;
        QStringList ids;
    } cases[] = {
        {"_99", {"jo_99", "tom_99"}}, {"  m_99 ", {"tom_99"}},      {"_99_", {}},
        {"0%", {"save100%"}},         {"\\slash", {"back\\slash"}}, {"99", {"99", "jo_99", "tom_99", "tomx99"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ids(QString::fromUtf8(c.text)), c.ids) << c.text;
    }
    // No text: every customer, the one without an id too.
    EXPECT_EQ(ids(QString()).size(), 9);
}

// Taking the buyers from the orders twice adds nobody the second time: not the buyer already in
// the file, nor the orders without a buyer id. A buyer with two addresses becomes two customers.
TEST_P(CustomerFileTest, BuyersFromTheOrdersAreAddedOnce) {
    exec(QStringLiteral("insert into sor_tab_CustomersInfo(UserID,Name1,account_name) values('known','Known','All')"));
    exec(QStringLiteral(
        "insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,UserID,Name1,Email,Street1,CityName,Country,"
        "PostalCode,account_name) values"
        "('1','1','amy_1','Amy','amy@example.com','1 Road','Paris','FR','75001','shop1'),"
        "('2','1','amy_1','Amy','amy@example.com','1 Road','Paris','FR','75001','shop1'),"
        "('3','1','amy_1','Amy','amy@example.com','9 Rue','Lyon','FR','69001','shop1'),"
        "('4','1','bob','Bob','bob@example.com','2 Way','Oslo','NO','0150','shop2'),"
        "('5','1','known','Someone else','k@example.com','3 Lane','Rome','IT','00100','shop1'),"
        "('6','1',NULL,'Nobody','n@example.com','4 Lane','Rome','IT','00100','shop1'),"
        "('7','1','','Empty','e@example.com','5 Lane','Rome','IT','00100','shop1')"));
    QString error;
    // 3 = amy_1 at two addresses (her two identical "1 Road" orders give one customer) plus bob.
    // "known" is already in the file, and the NULL and empty buyer ids are skipped.
    EXPECT_EQ(file().addFromOrders(&error), std::optional<int>(3)) << error.toStdString();
    const QString all = QStringLiteral(
        "select UserID,Name1,Email,Street1,CityName,Country,PostalCode,account_name from sor_tab_CustomersInfo "
        "order by UserID,Street1");
    const QStringList after = rows(all);
    // The existing "known" row keeps its own name and its account "All"; the order's "Someone
    // else" does not overwrite it.
    EXPECT_EQ(after, (QStringList{"amy_1|Amy|amy@example.com|1 Road|Paris|FR|75001|shop1",
                                  "amy_1|Amy|amy@example.com|9 Rue|Lyon|FR|69001|shop1",
                                  "bob|Bob|bob@example.com|2 Way|Oslo|NO|0150|shop2",
                                  "known|Known|NULL|NULL|NULL|NULL|NULL|All"}));
    // The second run must report 0 and leave every row as the first run left it.
    EXPECT_EQ(file().addFromOrders(&error), std::optional<int>(0)) << error.toStdString();
    EXPECT_EQ(rows(all), after);
}

// The purchases are the orders of exactly that buyer id, and a deleted customer is gone.
TEST_P(CustomerFileTest, PurchasesAndDelete) {
    // "a_b" and "axb" differ only where "_" would be a LIKE wildcard, so the purchases of "a_b"
    // must match exactly and leave out order 11.
    exec(QStringLiteral("insert into sor_tab_CustomersInfo(LocalNo,UserID) values(1,'a_b'),(2,'axb')"));
    exec(QStringLiteral("insert into sor_tab_GetSellerTransactions(LocalNo,UserID,SKU,Title,QuantityPurchased,"
                        "AmountPaid,CreatedDate,salesrecordnum) values"
                        "(10,'a_b','S-1','Lamp','2','50.00','2026-11-02T10:00:00.000Z','1001'),"
                        "(11,'axb','S-2','Mug','1','5.00','2026-11-01T10:00:00.000Z','1002'),"
                        "(12,'a_b','S-3','Bowl','1','3.00','2026-11-01T09:00:00.000Z','1003')"));
    QString error;
    const auto bought = file().purchases(QStringLiteral("a_b"), &error);
    ASSERT_TRUE(bought) << error.toStdString();
    QStringList lines;
    for (const CustomerFile::Purchase &p : *bought) {
        lines << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                     .arg(p.localNo)
                     .arg(p.salesRecordNumber, p.sku, p.title, p.quantity, p.amountPaid, p.createdDate);
    }
    // Both orders of "a_b" in this exact sequence, 12 before 10, with "axb"'s order 11 absent.
    EXPECT_EQ(lines, (QStringList{"12|1003|S-3|Bowl|1|3.00|2026-11-01T09:00:00.000Z",
                                  "10|1001|S-1|Lamp|2|50.00|2026-11-02T10:00:00.000Z"}));
    // remove takes the customer's LocalNo, here 1 for "a_b", not the buyer id; only "axb" must
    // remain.
    ASSERT_TRUE(file().remove(1, &error)) << error.toStdString();
    EXPECT_EQ(rows(QStringLiteral("select UserID from sor_tab_CustomersInfo")), QStringList{"axb"});
}

INSTANTIATE_FOR_BACKENDS(CustomerFileTest);

} // namespace
