/*
 * Drives the catalogue search window TfrmeBayCatalog against the marketplace simulator and checks
 * what the seller is told and what reaches the simulator. The fixture's prepare() starts the
 * simulator, stores two level-3 categories and runs the GetCategory2CS reference download.
 * search() then types keywords into Edit1 and clicks RzBitBtn1. Each test builds a window for one
 * category, searches, and reads the recording prompter's messages, the Results table, the
 * simulator journal or the window's own accessors. Faults set with fail() before a search stand in
 * for a refusing marketplace or a dropped connection.
 */
#include "PrepFixture.h"

#include "listing/ReferenceDownload.h"
#include "listing/TfrmeBayCatalog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class CatalogWindowTest : public PrepFixture {
protected:
    // Jeans and Dresses as the category download stores them, with the sets the marketplace maps.
    bool prepare() {
        // Without a simulator prepare() returns false, and each test turns that into a skip
        // instead of a failure.
        if (!startSim()) {
            return false;
        }
        exec(QStringLiteral("insert into sor_tab_categories(site_id,CategoryID,CategoryLevel,CategoryName,"
                            "CategoryParentID) values(0,'11483','3','Jeans','1059')"));
        // The 424242 row is a stored category that the window refuses as not supporting catalogue
        // products, as the third search case expects.
        exec(QStringLiteral("insert into sor_tab_categories(site_id,CategoryID,CategoryLevel,CategoryName,"
                            "CategoryParentID) values(0,'424242','3','No catalogue','1059')"));
        // run() needs a parent widget. A local one is enough because it is only needed for the
        // duration of the call.
        QWidget window;
        const ReferenceDownload::Outcome outcome =
            ReferenceDownload(*m_ctx).run(&window, {QStringLiteral("GetCategory2CS")});
        // The problems are printed only to explain a failed download in the log. The returned flag
        // is what lets callers skip.
        EXPECT_TRUE(outcome.ok()) << outcome.problems.join(u'\n').toStdString();
        return outcome.ok();
    }
    // Tests read messages and the table right after this returns, so they rely on the click
    // finishing the whole search before click() returns.
    void search(TfrmeBayCatalog &window, const QString &keywords) {
        child<QLineEdit>(window, QStringLiteral("Edit1"))->setText(keywords);
        child<QPushButton>(window, QStringLiteral("RzBitBtn1"))->click();
    }
};

// No case may reach the marketplace, which the journal check at the end confirms.
TEST_F(CatalogWindowTest, ASearchNeedsAnAccountACategoryAndACategoryWithACatalogue) {
    if (!prepare()) {
        GTEST_SKIP() << "no simulator";
    }
    struct Case {
        const char *category;
        const char *keywords;
        bool account;
        const char *message; // empty: nothing said
    };
    // The first case has a valid category but no account and still gets the account message, so
    // the account check comes first. Category 999 is not stored at all, yet it gets the same
    // message as the stored category without a catalogue. Blank keywords are refused without any
    // message.
    const Case cases[] = {
        {"11483", "Levi's", false, "请选择一个帐号"},
        {"  ", "Levi's", true, "You have not Selected eBay Category"},
        {"424242", "Levi's", true, "The eBay Category you Selected Does not support Catalog Products"},
        {"999", "Levi's", true, "The eBay Category you Selected Does not support Catalog Products"},
        {"11483", "   ", true, ""},
    };
    for (const Case &c : cases) {
        // An empty account name counts as no account.
        m_ctx->CurrentAccount.account_name = c.account ? QStringLiteral("huaxia") : QString();
        // Clearing makes value(0) this case's first message. On an empty list value(0) gives an
        // empty QString, which is what the silent case expects.
        m_prompter.messages.clear();
        // The category is a constructor argument, so every case needs a fresh window.
        TfrmeBayCatalog window(*m_ctx, m_prompter, QLatin1String(c.category));
        search(window, QLatin1String(c.keywords));
        EXPECT_EQ(m_prompter.messages.value(0), QString::fromUtf8(c.message)) << c.category;
    }
    EXPECT_TRUE(m_sim.journal(QStringLiteral("GetProductSearchResults")).isEmpty());
}

// The save button stays hidden until a search has produced rows. In Results, column 0 holds the
// product id, column 1 a photo label, column 2 the title and column 3 a details link label.
TEST_F(CatalogWindowTest, ProductsAreShownAsTextWithTheirPhotosAndTheChosenOneGoesBack) {
    if (!prepare()) {
        GTEST_SKIP() << "no simulator";
    }
    TfrmeBayCatalog window(*m_ctx, m_prompter, QStringLiteral("11483"));
    auto *save = child<QPushButton>(window, QStringLiteral("RzBitBtn2"));
    EXPECT_FALSE(save->isVisibleTo(&window));
    search(window, QStringLiteral("Levi's"));
    auto *results = child<QTableWidget>(window, QStringLiteral("Results"));
    ASSERT_EQ(results->rowCount(), 2) << m_prompter.messages.join(u'\n').toStdString();
    EXPECT_TRUE(save->isVisibleTo(&window));
    const CatalogSearch::Product first = window.products().first();
    // The title keeps its quotes, angle brackets and ampersand as raw characters in the cell, so
    // it is shown as text and not parsed as markup.
    EXPECT_TRUE(first.title.startsWith(QStringLiteral("Levi's \"Jeans\" <Limited Edition> & Gift Box ")));
    EXPECT_EQ(results->item(0, 2)->text(), first.title);
    EXPECT_EQ(results->item(0, 0)->text(), first.productId);
    auto *details = qobject_cast<QLabel *>(results->cellWidget(0, 3));
    ASSERT_TRUE(details);
    // The URL is HTML-escaped inside the anchor, so an ampersand in it cannot break the link
    // markup.
    EXPECT_EQ(details->text(), QStringLiteral("<a href=\"%1\">Details</a>").arg(first.detailsUrl.toHtmlEscaped()));
    auto *photo = qobject_cast<QLabel *>(results->cellWidget(0, 1));
    ASSERT_TRUE(photo);
    // Photos arrive after the table is filled. The test waits up to 5 s for the pixmap.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !photo->pixmap().isNull(); }, 5000));

    // Save needs a product number; a chosen row fills number and title.
    save->click();
    // Saving with no current row is refused with a message and does not close the window.
    EXPECT_EQ(m_prompter.messages.last(),
              QStringLiteral("You have not select one ProductID ,please copy a productID paste to the text box"));
    // Moving the current row copies that row's product id and title into the window. Switching
    // back to row 0 shows that the values follow the latest row.
    results->setCurrentCell(1, 2);
    EXPECT_EQ(window.productId(), window.products()[1].productId);
    results->setCurrentCell(0, 2);
    EXPECT_EQ(window.title(), first.title);
    save->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// The "failure" fault makes the marketplace refuse the call, and "reset" drops the connection. The
// two produce different message prefixes, and neither fills the table. The test expects the third
// search to reach the marketplace again and get its empty answer.
TEST_F(CatalogWindowTest, ARefusalSaysFailAndANetworkProblemSaysSo) {
    if (!prepare()) {
        GTEST_SKIP() << "no simulator";
    }
    TfrmeBayCatalog window(*m_ctx, m_prompter, QStringLiteral("11483"));
    fail(QStringLiteral("GetProductSearchResults"), QStringLiteral("failure"));
    search(window, QStringLiteral("Levi's"));
    EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("Fail\nFailure:,")))
        << m_prompter.messages.last().toStdString();
    fail(QStringLiteral("GetProductSearchResults"), QStringLiteral("reset"));
    search(window, QStringLiteral("Levi's"));
    EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("Networks Error")))
        << m_prompter.messages.last().toStdString();
    EXPECT_EQ(child<QTableWidget>(window, QStringLiteral("Results"))->rowCount(), 0);
    // The marketplace's word on an empty search: no product.
    search(window, QStringLiteral("teapot"));
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("没有找到符合的产品"));
}

} // namespace
