/*
 * Tests OrderEdit, the exception marks that move orders between list kinds, and TrackingImport,
 * each against every database backend. The fixture seeds four paid, unshipped orders and reads
 * them back either through raw SQL (orders) or through the list query (listed). Each test
 * therefore checks the stored columns and list membership, not what the editor reports. Saves act
 * only on the keys passed in: Checked names the first three orders, and the fourth is a control
 * row that must never change.
 */
#include "TestHome.h"

#include "lists/ListQuery.h"
#include "orders/OrderEdit.h"
#include "orders/TrackingImport.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

class OrderEditTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
        // Four paid orders not yet shipped; the fourth is never checked.
        QSqlQuery q(m_ctx->dm().database());
        // Order 2 has transaction id '0', and order 3 already carries tracking OLD by Post. The
        // first test shows an edit overwrites that value, and the sheet test shows an import
        // leaves it alone.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "insert into sor_tab_GetSellerTransactions(LocalNo,ItemID,TransactionID,Title,SKU,QuantityPurchased,"
            "TransactionPrice,OrderID,Status,ShipmentTrackingNumber,ShippingCarrierUsed,account_name) values"
            "(1,'110123456789','1234567890012','Scarf','P-1','1','9.90','O-1','1',NULL,NULL,'huaxia'),"
            "(2,'110123456790','0','Lamp','P-2','2','25.00','O-2','1',NULL,NULL,'huaxia'),"
            "(3,'110123456791','7','Mug','P-3','1','3.00','O-3','1','OLD','Post','huaxia'),"
            "(4,'110123456792','8','Bowl','P-4','1','4.00','O-4','1',NULL,NULL,'huaxia')")))
            << q.lastError().text().toStdString();
    }

    // Returns one string per order in LocalNo order, with the chosen columns joined by '|' and
    // NULL written as "NULL". For example: "RR123456789CN|China Post|Scarf|1".
    QStringList orders(const char *columns) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(QStringLiteral("select %1 from sor_tab_GetSellerTransactions order by LocalNo")
                               .arg(QLatin1String(columns))));
        QStringList rows;
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i) {
                v << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            }
            rows << v.join(u'|');
        }
        return rows;
    }
    // Runs the list query of the given kind with an empty filter and returns the ids sorted, so
    // the query's own row order does not matter.
    QList<qint64> listed(int kind) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(ListQuery(*ListKinds::find(kind), m_ctx->dm().dialect()).selectIds(q, ListFilter()));
        QList<qint64> ids;
        while (q.next()) {
            ids << q.value(0).toLongLong();
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

// Order 4 is not among the ticked orders, so it must come out of every save unchanged.
const QList<qint64> Checked{1, 2, 3};

TEST_P(OrderEditTest, OnlyTheTickedFieldsOfTheCheckedOrdersChange) {
    OrderEdit edit(m_ctx->dm().database());
    QString error;
    // The editor is prefilled from the first checked order, LocalNo 1.
    const OrderEdit::Values first = edit.first(Checked, &error);
    EXPECT_EQ(first.title, QStringLiteral("Scarf"));
    EXPECT_EQ(first.price, QStringLiteral("9.90"));

    OrderEdit::Changes tracking;
    tracking.tracking = true;
    tracking.values = first;
    // Spaces around the number must be trimmed before storing. The title is typed but not ticked,
    // so it must not be saved.
    tracking.values.tracking = QStringLiteral("  RR123456789CN ");
    tracking.values.carrier = QStringLiteral("China Post");
    tracking.values.title = QStringLiteral("not ticked, not saved");
    ASSERT_TRUE(edit.save(Checked, tracking, &error)) << error.toStdString();
    // Order 3's earlier OLD/Post is replaced, while order 4 keeps its NULLs.
    EXPECT_EQ(orders("ShipmentTrackingNumber,ShippingCarrierUsed,Title,QuantityPurchased"),
              (QStringList{QStringLiteral("RR123456789CN|China Post|Scarf|1"),
                           QStringLiteral("RR123456789CN|China Post|Lamp|2"),
                           QStringLiteral("RR123456789CN|China Post|Mug|1"), QStringLiteral("NULL|NULL|Bowl|1")}));

    OrderEdit::Changes all;
    all.quantity = all.title = all.orderId = all.sku = all.price = true;
    // The values are given in declaration order. The two leading fields are left empty and are not
    // ticked; the other five match the ticked flags and the columns checked below.
    all.values = {QString(),
                  QString(),
                  QStringLiteral("3"),
                  QStringLiteral("Teapot 'Jade' 茶壶; --"),
                  QStringLiteral("COMBINED-1"),
                  QStringLiteral("P-9"),
                  QStringLiteral("12.5")};
    ASSERT_TRUE(edit.save({2}, all, &error)) << error.toStdString();
    // value(1) is order 2. The title's quotes, semicolon and comment marks are stored exactly as
    // typed.
    EXPECT_EQ(orders("QuantityPurchased,Title,OrderID,SKU,TransactionPrice").value(1),
              QStringLiteral("3|Teapot 'Jade' 茶壶; --|COMBINED-1|P-9|12.5"));
}

// A save that cannot be carried out says why in words and changes nothing.
TEST_P(OrderEditTest, RefusedSavesChangeNothing) {
    struct Case {
        const char *name;
        OrderEdit::Changes changes;
        const char *message;
    };
    OrderEdit::Changes none;
    none.values.title = QStringLiteral("typed but not ticked");
    OrderEdit::Changes badPrice;
    // The tracking number is valid but the price uses a comma. The valid tracking must not be
    // written either, so a refusal covers the whole save.
    badPrice.tracking = badPrice.price = true;
    badPrice.values.tracking = QStringLiteral("RR1");
    badPrice.values.price = QStringLiteral("12,50");
    OrderEdit::Changes badQuantity;
    badQuantity.title = badQuantity.quantity = true;
    badQuantity.values.title = QStringLiteral("x");
    // A fractional quantity is refused even when it sits beside a valid title.
    badQuantity.values.quantity = QStringLiteral("2.5");
    const Case cases[] = {
        {"nothing ticked", none, "没有勾选要修改的内容"},
        {"price", badPrice, "价格输入不正确"},
        {"quantity", badQuantity, "卖出数量输入不正确"},
    };
    // Every column of every order is captured here and compared after all three refusals, to prove
    // nothing was written.
    const QStringList before = orders("*");
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(OrderEdit(m_ctx->dm().database()).save(Checked, c.changes, &error)) << c.name;
        // Only the start of the message is fixed; the text may go on with details.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << c.name << ": " << error.toStdString();
    }
    EXPECT_EQ(orders("*"), before);
}

// An order marked as an exception leaves the paid list for the exception list (kind 43) and
// comes back when marked normal.
TEST_P(OrderEditTest, ExceptionMarkMovesAnOrderToKind43AndBack) {
    // Kind 4 is the paid list, and at first it holds all four seeded orders.
    EXPECT_EQ(listed(4), (QList<qint64>{1, 2, 3, 4}));
    OrderEdit::Changes mark;
    mark.markException = true;
    mark.exceptionType = QStringLiteral("缺货");
    QString error;
    // Marks orders 2 and 3 with an exception type, which is stored in CommentType.
    ASSERT_TRUE(OrderEdit(m_ctx->dm().database()).save({2, 3}, mark, &error)) << error.toStdString();
    EXPECT_EQ(listed(4), (QList<qint64>{1, 4}));
    EXPECT_EQ(listed(43), (QList<qint64>{2, 3}));
    EXPECT_EQ(orders("CommentType").value(1), QStringLiteral("缺货"));

    OrderEdit::Changes normal;
    normal.markNormal = true;
    // Marking order 2 normal brings it back to kind 4, while order 3 stays an exception.
    ASSERT_TRUE(OrderEdit(m_ctx->dm().database()).save({2}, normal, &error)) << error.toStdString();
    EXPECT_EQ(listed(4), (QList<qint64>{1, 2, 4}));
    EXPECT_EQ(listed(43), (QList<qint64>{3}));
}

// The carrier's sheet names orders by item and transaction id, typed as numbers; whichever
// orders are checked does not matter. Rows naming no order or without a number are named.
TEST_P(OrderEditTest, TrackingSheetWithNumericIds) {
    // Both spreadsheet formats must give the same result. The second run writes the same numbers
    // again over the first, so the expectations hold after each run.
    for (const char *file : {"tracking.xls", "tracking.xlsx"}) {
        SCOPED_TRACE(file);
        const SheetImport::Result r = TrackingImport(m_ctx->dm().database())
                                          .run(QDir(QStringLiteral(SORVANE_SHEETS_DIR)).filePath(QLatin1String(file)));
        ASSERT_FALSE(r.refused) << r.refusal.reason.toStdString();
        // Two rows are stored and rows 4 and 5 are skipped. The first is skipped because its ids
        // name no order, and its reason quotes 999.
        EXPECT_EQ(r.stored, 2);
        ASSERT_EQ(r.skipped.size(), 2);
        EXPECT_EQ(r.skipped[0].row, 4);
        EXPECT_TRUE(r.skipped[0].reason.contains(QStringLiteral("999"))) << r.skipped[0].reason.toStdString();
        EXPECT_EQ(r.skipped[1].row, 5);
        EXPECT_EQ(r.endRow, 6);
        EXPECT_EQ(r.unreadRows, 2);
        // Orders 1 and 2 get the sheet's numbers, order 3 keeps OLD and order 4 stays NULL. Only
        // rows matching an item and transaction id are written.
        EXPECT_EQ(orders("ShipmentTrackingNumber,ShippingCarrierUsed"),
                  (QStringList{QStringLiteral("RR123456789CN|China Post"), QStringLiteral("LK000000002CN|ePacket"),
                               QStringLiteral("OLD|Post"), QStringLiteral("NULL|NULL")}));
    }
}

INSTANTIATE_FOR_BACKENDS(OrderEditTest);

} // namespace
