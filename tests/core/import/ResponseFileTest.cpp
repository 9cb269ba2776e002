/*
 * Drives the response-file import on recorded and hand-made answer files, and checks both the exit
 * code it returns and what ends up in the database. importFile wraps ImportResponseFile and
 * captures its output and error text as strings, so each case can search them. The first test
 * feeds real marketplace answers. The second feeds files that must be refused: no account, an
 * unknown account, a missing file, a file that is not well-formed, one nested too deep and one
 * without end. The third has two helper processes import the same overlapping pages at once, and
 * then counts the stored orders to prove each one was stored exactly once.
 */
#include "ImportTestSupport.h"

#include "import/ResponseFileImport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>

namespace {

class ResponseFileTest : public ImportTest {
protected:
    // The outcome of one import: the exit code plus everything written to the output and error
    // streams, held as std::string so gtest can print it and search it for substrings.
    struct Run {
        int code;
        std::string out;
        std::string err;
    };
    // Runs the import for one call name and file under the given account, shop1 unless stated.
    // Both streams write into QStrings, so they are flushed before conversion; without the flush,
    // text still buffered in a QTextStream would be absent from the result.
    Run importFile(const QString &call, const QString &file, const QString &account = QStringLiteral("shop1")) {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int code = ImportResponseFile(m_home->home(), call, file, account, QString(), outStream, errStream);
        outStream.flush();
        errStream.flush();
        return {code, str(out), str(err)};
    }
};

// Real answers: a byte-order mark, tabs and blank lines, elements newer than the compatibility level.
TEST_P(ResponseFileTest, RecordedAnswersImportOrReportTheirFailure) {
    // Seeds the one item row the recorded answers can update. The check after the loop expects its
    // quantity 3 and status 1 to survive while EndTime is filled in.
    exec(QStringLiteral(
        "insert into sor_tab_items(LocalNo,eBayItemID,Quantity,EbayStatus) values(1,'110136942332','3',1)"));
    // One recorded file, the call it answers, the exit code expected and a substring the output
    // must contain. An empty substring matches any output, because find on an empty string returns
    // 0, not npos.
    struct Case {
        const char *file;
        const char *call;
        int code;
        const char *says; // in the output
    };
    // Exit codes expected here: 0 for answers that import, 1 for Failure answers with the reason
    // echoed, 2 for the warning-only official-time answer.
    const Case cases[] = {
        {"EbayServiceGetSellerListResponseWith1PageOf4Contains1Item.xml", "GetSellerList", 0, "更新 1"},
        {"EbayServiceGetItemResponseWithItemSku.xml", "GetItem", 0, "GetItem"},
        {"AuthTokenIsInvalidResponse.xml", "GetSellerTransactions", 1,
         "Failure:,Validation of the authentication token in API request failed."},
        {"verify_add_item_failure.xml", "VerifyAddItem", 1,
         "Failure:,Input data for tag <Item.Currency> is invalid or missing. Please check API documentation."},
        {"official_time_warning.xml", "GeteBayOfficialTime", 2, ""},
    };
    for (const Case &c : cases) {
        const Run run =
            importFile(QLatin1String(c.call), fixturePath(QStringLiteral("../marketplace/") + QLatin1String(c.file)));
        EXPECT_EQ(run.code, c.code) << c.file << "\n" << run.out << run.err;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.file << "\n" << run.out;
    }
    // After all five files the table still holds just the seeded row, now carrying the recorded
    // EndTime beside its seeded quantity and status.
    EXPECT_EQ(rows(QStringLiteral("select EndTime,Quantity,EbayStatus from sor_tab_items")),
              (Rows{{"2014-02-03T21:12:54.000Z", "3", "1"}}));

    // What the engine reads from a GetItem answer for the item's times.
    const QDomElement item = parse(fixture(QStringLiteral("../marketplace/EbayServiceGetItemResponseWithItemSku.xml")))
                                 .documentElement()
                                 .firstChildElement(QStringLiteral("Item"));
    const QDomElement details = item.firstChildElement(QStringLiteral("ListingDetails"));
    // Returns the text of the first child element with the given name, or an empty string when no
    // such child exists.
    const auto text = [](const QDomElement &e, const char *name) {
        return e.firstChildElement(QLatin1String(name)).text();
    };
    // Passes the URL, start time, key 1, time left and end time from the GetItem answer. Since the
    // table holds only the seeded row, the check expects that single row to carry these values.
    m_importer->RecordListingTimes(text(details, "ViewItemURL"), text(details, "StartTime"), QStringLiteral("1"),
                                   text(item, "TimeLeft"), text(details, "EndTime"));
    EXPECT_EQ(rows(QStringLiteral("select ViewItemURL,StartTime,EndTime,TimeLeft from sor_tab_items")),
              (Rows{{"http://cgi.sandbox.ebay.com/levis-501-teenager-Trousers-/110142400319",
                     "2014-05-02T13:07:23.000Z", "2014-06-01T13:07:23.000Z", "29天 18时52分20秒"}}));
}

TEST_P(ResponseFileTest, RefusesWhatItCannotImport) {
    // The closing root tag is left out, so the XML is not well-formed.
    m_home->writeFile(QStringLiteral("broken.xml"), "<GetSellerTransactionsResponse><Ack>Success</Ack>");
    // A well-formed answer no DOM should be built from.
    m_home->writeFile(QStringLiteral("deep.xml"),
                      "<GetSellerTransactionsResponse><Ack>Success</Ack>" + QByteArray("<a>").repeated(5000) +
                          QByteArray("</a>").repeated(5000) + "</GetSellerTransactionsResponse>");
    // The says field defaults to empty, and any error text contains the empty string, so cases
    // without a message only check the code.
    struct Case {
        const char *name;
        const char *call;
        QString file;
        const char *account;
        int code;
        const char *says = ""; // on the error stream
    };
    // An empty account gives 2. An unknown account, a missing file, bad XML, nesting past the
    // limit and a file past the size limit each give 1. Reading /dev/zero never reaches an end, so
    // the import has to stop at its size limit.
    const Case cases[] = {
        {"orders", "GetSellerTransactions", fixturePath(QStringLiteral("GetSellerTransactions.xml")), "shop1", 0},
        {"no account", "GetSellerTransactions", fixturePath(QStringLiteral("GetSellerTransactions.xml")), "", 2},
        {"unknown account", "GetSellerTransactions", fixturePath(QStringLiteral("GetSellerTransactions.xml")), "shop9",
         1},
        {"missing file", "GetSellerTransactions", m_home->path(QStringLiteral("none.xml")), "shop1", 1},
        {"not well-formed", "GetSellerTransactions", m_home->path(QStringLiteral("broken.xml")), "shop1", 1},
        {"5,000 levels deep", "GetSellerTransactions", m_home->path(QStringLiteral("deep.xml")), "shop1", 1,
         "嵌套超过 256 层"},
        {"a file without end", "GetSellerTransactions", QStringLiteral("/dev/zero"), "shop1", 1, "超过 64 MB"},
    };
    for (const Case &c : cases) {
        const Run run = importFile(QLatin1String(c.call), c.file, QLatin1String(c.account));
        EXPECT_EQ(run.code, c.code) << c.name << "\n" << run.out << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << "\n" << run.err;
    }
    // Only the first case succeeds, so the two shop1 rows expected here come from it alone; none
    // of the refused imports may leave a row behind.
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions where account_name='shop1'")),
              2);
}

// Pages of 50 orders, each overlapping the next by 10, as the overlapping date windows of repeated
// downloads give them.
QStringList writePages(const TestHome &home, int pages) {
    QStringList files;
    for (int p = 0; p < pages; ++p) {
        QString body;
        // Page p holds transactions 40p to 40p+49. Page 0 has 0–49 and page 1 has 40–89, so the
        // last ten of each page repeat on the next. Item ids cycle through 110–116 via n % 7, so
        // the transaction id alone keeps each pair unique.
        for (int n = p * 40; n < p * 40 + 50; ++n) {
            body += xmlElement(QStringLiteral("Transaction"),
                               {{QStringLiteral("Item/ItemID"), QStringLiteral("11%1").arg(n % 7)},
                                {QStringLiteral("TransactionID"), QString::number(n)},
                                {QStringLiteral("Buyer/UserID"), QStringLiteral("buyer%1").arg(n)}});
        }
        const QString name = QStringLiteral("page%1.xml").arg(p);
        // Each page is a complete GetSellerTransactions answer written into the test home, and its
        // path is collected in page order.
        home.writeFile(name, answer(QStringLiteral("GetSellerTransactions"),
                                    QStringLiteral("<TransactionArray>%1</TransactionArray>").arg(body))
                                 .toByteArray());
        files << home.path(name);
    }
    return files;
}

TEST_P(ResponseFileTest, TwoProgramsImportingTogetherStoreEachOrderOnce) {
    const int pages = 20;
    const QStringList files = writePages(*m_home, pages);
    // The second helper gets the pages in reverse, so both processes import the same overlapping
    // orders in opposite orders and collide on them.
    QStringList reversed(files.rbegin(), files.rend());
    QProcess forward;
    QProcess backward;
    // Each helper gets the home folder, the call name and the account, followed by the page files.
    const QStringList head{m_home->home().dir(), QStringLiteral("GetSellerTransactions"), QStringLiteral("shop1")};
    // Both processes are started before either is waited on, so they import concurrently.
    forward.start(QStringLiteral(SORVANE_IMPORT_HELPER), head + files);
    backward.start(QStringLiteral(SORVANE_IMPORT_HELPER), head + reversed);
    for (QProcess *p : {&forward, &backward}) {
        // Waits up to 120 seconds for each helper; a timeout aborts the test.
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString()
                                    << p->readAllStandardError().toStdString();
    }
    // With 20 pages of 50 overlapping by 10, there are 19 × 40 + 50 = 810 distinct transactions, 0
    // through 809.
    const int orders = (pages - 1) * 40 + 50;
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions")), orders);
    // The distinct pair count equalling the row count shows that no order was stored twice,
    // although both processes imported every page.
    EXPECT_EQ(count(QStringLiteral("select count(*) from (select distinct ItemID,TransactionID from "
                                   "sor_tab_GetSellerTransactions) d")),
              orders);
}

INSTANTIATE_FOR_BACKENDS(ResponseFileTest);

} // namespace
