/*
 * Checks the order exports to CSV, fixed-width text and XLSX, the packing list page, and filled
 * print layouts on each backend. The fixture extends ImportTest and seeds four orders whose
 * buyers, names and titles carry commas, quotes, line breaks, markup and Chinese. It also seeds
 * three listed items, one with a javascript: picture URL. exportTo() runs OrderExport with the
 * columns named in a PrintExport.ini written into the test home. Each test reads the output back,
 * through CsvText, a python3 openpyxl script or plain string checks, and compares the values with
 * what was stored.
 */
#include "../import/ImportTestSupport.h"

#include "print/OrderExport.h"
#include "print/PackingList.h"
#include "print/PrintLayout.h"
#include "sheets/CsvText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The open result is not checked: a missing file reads as empty bytes, which then fail the
// caller's checks.
QByteArray readFile(const QString &path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Orders whose values need care: separators, quotes, line breaks, markup and Chinese.
class PrintExportTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        // Without a context there is nowhere to seed, so setup stops early.
        if (!m_ctx) {
            return;
        }
        // Orders 11 and 13 share a buyer and the order A1, so the packing list has to group them.
        // Order 12 has a CRLF in its name, and order 14 carries script tags in both user and name.
        insertOrder(11, "bob", "Bob, \"the\" Builder", "Pencil", "110001", "A1");
        insertOrder(12, "王小明", "王小明\r\n二楼", "茶壶 Teapot, 1\"", "110002", "B2");
        insertOrder(13, "bob", "Bob, \"the\" Builder", "Eraser <b>", "110003", "A1");
        insertOrder(14, "zoe<script>alert(1)</script>", "<script>alert('x')</script>", "Lamp", "110004", "C3");
        // Items 110001 to 110003 match orders 11 to 13 by item id, and order 14's item has no row.
        // The second item's picture URL uses the javascript: scheme.
        exec(
            QStringLiteral("insert into sor_tab_items(LocalNo,Title,eBayItemID,account_name,PictureDetails_PictureURL) "
                           "values(1,'Pencil','110001','shop1','https://i.example.com/p.jpg'),"
                           "(2,'Teapot','110002','shop1','javascript:alert(1)'),"
                           "(3,'Eraser','110003','shop1','https://i.example.com/e.jpg')"));
    }

    void insertOrder(qint64 localNo, const QString &user, const QString &name, const QString &title,
                     const QString &item, const QString &order) {
        QSqlQuery q(m_ctx->dm().database());
        // Every value that varies between orders is bound, so quotes and line breaks reach the
        // table unchanged. Price, quantity, account, street and country are the same for all
        // orders.
        q.prepare(QStringLiteral("insert into sor_tab_GetSellerTransactions(LocalNo,UserID,Name1,Title,ItemID,"
                                 "TransactionID,OrderID,TransactionPrice,QuantityPurchased,account_name,Street1,"
                                 "Country) values(:n,:u,:name,:t,:i,:tr,:o,'9.90','1','shop1','1 Main St','US')"));
        q.bindValue(QStringLiteral(":n"), localNo);
        q.bindValue(QStringLiteral(":u"), user);
        q.bindValue(QStringLiteral(":name"), name);
        q.bindValue(QStringLiteral(":t"), title);
        q.bindValue(QStringLiteral(":i"), item);
        // TransactionID is T followed by the local number, so it differs for each order.
        q.bindValue(QStringLiteral(":tr"), QStringLiteral("T%1").arg(localNo));
        q.bindValue(QStringLiteral(":o"), order);
        ASSERT_TRUE(q.exec()) << str(q.lastError().text());
    }

    // Each line of a section maps a heading to a column and a width, written heading=column#width.
    // There is one section per format.
    void writeExportIni(const QString &text) { m_home->writeFile(QStringLiteral("PrintExport.ini"), text.toUtf8()); }

    // Returns the number of orders written, or -1 on refusal with the reason in error.
    int exportTo(OrderExport::Format format, const QList<qint64> &orders, const QString &path, QString *error) {
        return OrderExport(m_ctx->dm().database(), m_home->home()).write(format, orders, path, error);
    }
};

TEST_P(PrintExportTest, CsvIsRfc4180WithEveryValueBackAsItWas) {
    // The Chinese heading checks non-ASCII keys. For CSV the widths have no effect: values longer
    // than their width come back whole.
    writeExportIni(QStringLiteral("[CSV]\n买家=UserID#10\nName=Name1#10\nTitle=Title#5\n"));
    const QString path = m_home->path(QStringLiteral("orders.csv"));
    QString error;
    // The orders are asked for as 12 then 11, yet order 11 comes first, so rows follow LocalNo
    // rather than the order of the list.
    ASSERT_EQ(exportTo(OrderExport::Format::Csv, {12, 11}, path, &error), 2) << str(error);
    const QByteArray bytes = readFile(path);
    // The file starts with CsvText::header(), which the TXT test skips as three bytes.
    EXPECT_TRUE(bytes.startsWith(CsvText::header()));
    QList<CsvText::Record> records;
    // Reading the file back with the same CSV parser shows the quoting round-trips: the comma, the
    // quotes and the CRLF inside a field all survive.
    ASSERT_TRUE(CsvText::parse(bytes, &records, &error)) << str(error);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].fields, (QStringList{"买家", "Name", "Title"}));
    EXPECT_EQ(records[1].fields, (QStringList{"bob", "Bob, \"the\" Builder", "Pencil"}));
    EXPECT_EQ(records[2].fields, (QStringList{"王小明", "王小明\r\n二楼", "茶壶 Teapot, 1\""}));
}

TEST_P(PrintExportTest, TxtPadsEachValueToItsWidthWithoutCutting) {
    // title is given in lower case and still picks up the titles, so column names are matched
    // without regard to case.
    writeExportIni(QStringLiteral("[TXT]\nBuyer=UserID#10\nTitle=title#5\nPrice=TransactionPrice#6\n"));
    const QString path = m_home->path(QStringLiteral("orders.txt"));
    QString error;
    ASSERT_EQ(exportTo(OrderExport::Format::Txt, {11, 12}, path, &error), 2) << str(error);
    const QByteArray bytes = readFile(path);
    ASSERT_TRUE(bytes.startsWith(CsvText::header()));
    // Each value is padded with spaces to its width but never cut: Pencil keeps six letters at
    // width 5. The three-character Chinese name gets seven spaces, so width counts characters, not
    // bytes. Each line, including the last, ends with CRLF.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n")),
              (QStringList{"bob       Pencil9.90  ", "王小明       茶壶 Teapot, 1\"9.90  ", ""}));
}

TEST_P(PrintExportTest, XlsxReadsBackInASpreadsheetLibrary) {
    writeExportIni(QStringLiteral("[EXCEL]\nItem=ItemID#14\n买家=UserID#10\nName=Name1#20\n"));
    const QString path = m_home->path(QStringLiteral("orders.xlsx"));
    QString error;
    ASSERT_EQ(exportTo(OrderExport::Format::Xlsx, {11, 12}, path, &error), 2) << str(error);
    QProcess python;
    // openpyxl opens the workbook and prints every row's cell values as one JSON list of lists.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                      QStringLiteral("import json,sys,openpyxl\n"
                                                                     "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                                                     "print(json.dumps([[c for c in r] for r in "
                                                                     "ws.iter_rows(values_only=True)]))"),
                                                      path});
    ASSERT_TRUE(python.waitForFinished(30000));
    // Only a missing openpyxl skips the test; any other failure goes on and fails the row checks.
    if (python.exitCode() != 0 && python.readAllStandardError().contains("No module named 'openpyxl'")) {
        GTEST_SKIP() << "python3-openpyxl is not installed";
    }
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), 3);
    const auto row = [&](int r) {
        QStringList cells;
        for (const QJsonValue &v : rows[r].toArray()) {
            cells << v.toString();
        }
        return cells;
    };
    EXPECT_EQ(row(0), (QStringList{"Item", "买家", "Name"}));
    // Item numbers stay text with all their digits.
    EXPECT_EQ(row(1), (QStringList{"110001", "bob", "Bob, \"the\" Builder"}));
    // The stored CRLF comes back from the cell as a lone LF.
    EXPECT_EQ(row(2), (QStringList{"110002", "王小明", "王小明\n二楼"}));
}

TEST_P(PrintExportTest, OnlyColumnsOfTheOrdersTableAreExported) {
    struct Case {
        const char *name;
        QString section;
        QString problem;
    };
    // Only a plain column of the orders table is accepted. A subquery, two joined columns, a
    // column of another table, and a width that is not a number are each refused with a message
    // containing the expected phrase.
    const Case cases[] = {
        {"expression", "Token=(select token from sor_tab_eBayAccounts)#10", "不是订单表的列"},
        {"two columns", "Name=Name1||Email#10", "不是订单表的列"},
        {"other table", "Token=token#10", "不是订单表的列"},
        {"width", "Name=Name1#wide", "宽度"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeExportIni(QStringLiteral("[CSV]\nBuyer=UserID#10\n") + c.section + u'\n');
        const QString path = m_home->path(QStringLiteral("refused.csv"));
        QString error;
        EXPECT_EQ(exportTo(OrderExport::Format::Csv, {11}, path, &error), -1);
        EXPECT_TRUE(error.contains(c.problem)) << str(error);
        // A refused export writes no file at all, not even an empty one.
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_P(PrintExportTest, PackingListEscapesBuyersAndGroupsLinesByBuyerAndOrder) {
    QString error;
    // html() returns bytes, read here as UTF-8 to match the meta charset checked below.
    const QString page = QString::fromUtf8(PackingList(m_ctx->dm().database()).html({11, 12, 13, 14}, &error));
    ASSERT_TRUE(error.isEmpty()) << str(error);
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    // Either escaping of the apostrophe is accepted, as long as the angle brackets are escaped.
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;alert(&#x27;x&#x27;)&lt;/script&gt;")) ||
                page.contains(QStringLiteral("&lt;script&gt;alert('x')&lt;/script&gt;")));
    // The javascript: picture URL does not appear anywhere on the page.
    EXPECT_FALSE(page.contains(QStringLiteral("javascript:")));
    EXPECT_TRUE(page.contains(QStringLiteral("Eraser &lt;b&gt;")));
    // bob's two lines of order A1 share one block; 王小明 and zoe get one each: three blocks, the
    // last row's second cell a lone separator.
    EXPECT_EQ(page.count(QStringLiteral("<b>Shipping to:</b>")), 3);
    // A line of 49 equals signs goes with each block, so there are three of them as well.
    EXPECT_EQ(page.count(QString(49, u'=')), 3);
    // The shared block lists order 11 as its first line and order 13 as its second.
    EXPECT_TRUE(page.contains(QStringLiteral("1:11 ")) && page.contains(QStringLiteral("2:13 ")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("<td>&nbsp;</td></tr></table></body></html>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
}

TEST_P(PrintExportTest, LayoutsRepeatTheirSectionsAndEscapeEveryValue) {
    // <!--buyers--> repeats once per buyer, <!--lines--> once per order line inside that buyer,
    // and <!--orders--> once per order. [[name]] inserts a value, and [[barcode:column]] inserts
    // an image whose source carries the value.
    const QString layout = QStringLiteral("<h1>[[SfContact]]</h1><!--buyers--><p>[[Name1]] [[OrderID]]</p>"
                                          "<!--lines--><i>[[Title]]</i><!--/lines--><!--/buyers-->"
                                          "<!--orders-->[[localno]]=[[barcode:Title]];<!--/orders-->");
    QString error;
    PrintLayout::Data data = PrintLayout::read(m_ctx->dm().database(), {11, 13, 14}, &error);
    ASSERT_TRUE(error.isEmpty()) << str(error);
    // A variable added after read() is filled like an order column and is escaped too.
    data.variables.insert(QStringLiteral("SfContact"), QStringLiteral("Li & Co"));
    const QString page = PrintLayout::fill(layout, data);
    // The first buyer block holds both of that buyer's lines, and the next block starts with the
    // escaped script name.
    EXPECT_TRUE(page.startsWith(QStringLiteral("<h1>Li &amp; Co</h1><p>Bob, &quot;the&quot; Builder A1</p>"
                                               "<i>Pencil</i><i>Eraser &lt;b&gt;</i><p>&lt;script&gt;")))
        << str(page);
    // Three <i> lines in all, one for each order read.
    EXPECT_EQ(page.count(QStringLiteral("<i>")), 3);
    // The orders section runs from the highest local number down, so 14 comes before 13. Each
    // barcode becomes an image 200 by 48.
    EXPECT_TRUE(page.contains(QStringLiteral("14=<img src=\"barcode:Lamp\" width=\"200\" height=\"48\">;13=")));
    // barcodeText undoes the percent-encoding of a barcode source, giving back the raw value.
    EXPECT_EQ(PrintLayout::barcodeText(QStringLiteral("barcode:Eraser%20%3Cb%3E")), QStringLiteral("Eraser <b>"));
    // The lines are read into memory: the old scratch table is never written.
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_TempTransDetail")), 0);
}

INSTANTIATE_FOR_BACKENDS(PrintExportTest);

} // namespace
