/*
 * Tests the sales-analysis and popular-keywords windows against the simulator's research services.
 * The cases cover request parameters, the summary figures and rows, and what a refusal, a
 * malformed answer or an HTTP error leaves on screen. fault arms a one-time failure on a named
 * call. rows and figures flatten the list and the summary labels into strings, so a whole screen
 * state can be compared at once and compared again after a failing click. Each test builds its
 * window directly; chooser links are answered through whenModal.
 */
#include "../../core/research/ResearchScenario.h"
#include "../listing/PrepFixture.h"

#include "listing/TfrmCategories.h"
#include "tools/TfrmAnalizeBaySale.h"
#include "tools/TfrmGetPopularKeywords.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The research windows against the simulator's research services.
class ResearchWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        REQUIRE_SIM(m_sim, ResearchScenario::scenario(), {});
        ResearchScenario::configure(m_home.home().configFile(), m_sim);
    }
    void fault(const QString &call, const QString &kind) {
        // "times" set to 1 limits the fault to the next call only, so later calls in the same test
        // succeed again.
        ASSERT_TRUE(m_sim.post(
            QStringLiteral("/_sim/faults"),
            QJsonObject{{QStringLiteral("call"), call}, {QStringLiteral("kind"), kind}, {QStringLiteral("times"), 1}}));
    }
    template <typename T> static T *child(QWidget &window, const char *name) {
        T *c = window.findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    static void click(QWidget &window, const char *button) { child<QPushButton>(window, button)->click(); }
    static QStringList rows(QTreeWidget *list) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c) {
                cells << list->topLevelItem(i)->text(c);
            }
            // Cells are joined with '|', so one string describes a whole row in column order.
            out << cells.join(u'|');
        }
        return out;
    }
    // The summary labels of the sales report, in their order.
    static QStringList figures(TfrmAnalizeBaySale &window) {
        QStringList out;
        // The labels in fixed order: keywords, date range, site, total, count, average, maximum
        // and minimum.
        for (const char *name : {"labkey", "labdate", "labsite", "labtotal", "labnum", "labaver", "labmax", "labmin"}) {
            out << child<QLabel>(window, name)->text();
        }
        return out;
    }
    void report(TfrmAnalizeBaySale &window, const QString &keywords, const QString &site) {
        child<QComboBox>(window, "RzComboBox1")->setEditText(keywords);
        child<QComboBox>(window, "RzComboBox3")->setCurrentText(site);
        click(window, "RzBitBtn1");
    }

    TestHome m_home;
    SimServer m_sim;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

TEST_F(ResearchWindowsTest, TheSalesReportOfGermanySendsItsSiteAndStillShowsUsd) {
    TfrmAnalizeBaySale window(*m_ctx, m_prompter);
    window.findChild<QTabWidget *>()->setCurrentIndex(1);
    // The leading space is dropped: the keywords label equals the keywords without it.
    report(window, QStringLiteral(" ") + ResearchScenario::Keywords, QStringLiteral("Germany"));
    ASSERT_TRUE(m_prompter.messages.isEmpty()) << m_prompter.messages.join(u'\n').toStdString();
    // In an HTTP request line the query ends at the space before the protocol, so the trailing
    // space shows SiteID is the last parameter and its value is complete.
    EXPECT_TRUE(m_sim.journal(QStringLiteral("GetPriceResearch"))
                    .last()
                    .value(QStringLiteral("requestLine"))
                    .toString()
                    .contains(QLatin1String("&SiteID=77 ")));
    // One day with three sold at the same price: total 60.00 is 3 times 20.00, and average,
    // maximum and minimum are all 20.00. The amounts stay in USD for the German site.
    EXPECT_EQ(figures(window), (QStringList{ResearchScenario::Keywords, "2024-03-08--2024-03-08", "Germany", "60.00USD",
                                            "3", "20.00USD", "20.00USD", "20.00USD"}));
    EXPECT_EQ(rows(child<QTreeWidget>(window, "RzListView1")),
              QStringList{"2024-03-08|60.00USD|3|20.00USD|20.00USD|20.00USD"});
    // The report moves the window from tab 1 back to tab 0.
    EXPECT_EQ(window.findChild<QTabWidget *>()->currentIndex(), 0);
    // Two days in the US: the date range runs from the oldest day to the newest.
    report(window, ResearchScenario::Keywords, QStringLiteral("USA"));
    // With two days of sales, the date range runs from the oldest day to the newest, and the list
    // has one row per day.
    EXPECT_EQ(child<QLabel>(window, "labdate")->text(), QStringLiteral("2024-03-05--2024-03-09"));
    EXPECT_EQ(rows(child<QTreeWidget>(window, "RzListView1")).size(), 2);
}

TEST_F(ResearchWindowsTest, EmptyKeywordsAskNothingAndARefusalOrFailureLeavesTheReportAsItWas) {
    TfrmAnalizeBaySale window(*m_ctx, m_prompter);
    report(window, ResearchScenario::Keywords, QStringLiteral("Germany"));
    // The Germany report is the baseline that every failing case below must leave untouched.
    const QStringList shown = figures(window);
    const QStringList listed = rows(child<QTreeWidget>(window, "RzListView1"));
    ASSERT_EQ(shown.value(3), QStringLiteral("60.00USD"));
    const qsizetype asked = m_sim.journal(QStringLiteral("GetPriceResearch")).size();

    struct Case {
        const char *name;
        const char *keywords;
        const char *button;
        const char *fault; // on the call the button makes first
        const char *call;
        bool told;
    };
    const Case cases[] = {
        {"no keywords, report", "", "RzBitBtn1", nullptr, "", false},
        {"blank keywords, ranking", "   ", "RzBitBtn2", nullptr, "", false},
        {"report refused", "Silk", "RzBitBtn1", "failure", "GetPriceResearch", false},
        {"report answer broken", "Silk", "RzBitBtn1", "malformed", "GetPriceResearch", true},
        {"ranking refused", "Silk", "RzBitBtn2", "failure", "FindPopularItems", false},
    };
    // sent tracks the total research requests so far. Each case must raise it exactly when a fault
    // was armed, showing that empty or blank keywords send nothing.
    qsizetype sent = asked;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_prompter.messages.clear();
        if (c.fault) {
            fault(QLatin1String(c.call), QLatin1String(c.fault));
        }
        // Tab 0 is set before each click, so staying on 0 shows that no failure switched to the
        // ranking tab.
        window.findChild<QTabWidget *>()->setCurrentIndex(0);
        child<QComboBox>(window, "RzComboBox1")->setEditText(QLatin1String(c.keywords));
        click(window, c.button);
        EXPECT_EQ(figures(window), shown);
        EXPECT_EQ(rows(child<QTreeWidget>(window, "RzListView1")), listed);
        EXPECT_EQ(window.findChild<QTabWidget *>()->currentIndex(), 0);
        // Only the malformed answer produces a message; a plain refusal is silent.
        EXPECT_EQ(m_prompter.messages.size(), c.told ? 1 : 0) << m_prompter.messages.join(u'\n').toStdString();
        // The wait cursor is gone on every way out.
        EXPECT_FALSE(QApplication::overrideCursor());
        if (c.told) {
            EXPECT_TRUE(m_prompter.messages.value(0).startsWith(QStringLiteral("查询失败：")));
        }
        const qsizetype now = m_sim.journal(QStringLiteral("GetPriceResearch")).size() +
                              m_sim.journal(QStringLiteral("FindPopularItems")).size();
        EXPECT_EQ(now > sent, c.fault != nullptr);
        sent = now;
    }
    // No ranking succeeded, so no details were asked for and no ranking page was written.
    EXPECT_TRUE(m_sim.journal(QStringLiteral("GetMultipleItems")).isEmpty());
    EXPECT_FALSE(QFile::exists(m_home.path(QStringLiteral("temp0023.htm"))));
}

TEST_F(ResearchWindowsTest, PopularSearchesAppendToTheMemoAndSayOkEvenWhenRefused) {
    TfrmGetPopularKeywords window(*m_ctx, m_prompter, QStringLiteral("11483"));
    auto *memo = child<QPlainTextEdit>(window, "RzMemo1");
    click(window, "RzBitBtn1");
    // Popular searches for the category append three lines to the memo, the last a dashed
    // separator, and the window reports OK.
    EXPECT_EQ(m_prompter.messages, QStringList{"OK"});
    QStringList lines = memo->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(QLatin1String("silk;"))) << lines[0].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("------------------------"));
    // The request carries SiteID=0 and the window's category as its last parameter.
    EXPECT_TRUE(m_sim.journal(QStringLiteral("FindPopularSearches"))
                    .last()
                    .value(QStringLiteral("requestLine"))
                    .toString()
                    .contains(QLatin1String("&SiteID=0&CategoryID=11483 ")));

    // Related searches: no category means no category parameter.
    child<QLineEdit>(window, "RzEdit3")->setText(ResearchScenario::Keywords);
    click(window, "RzBitBtn2");
    const QString related =
        m_sim.journal(QStringLiteral("FindPopularSearches")).last().value(QStringLiteral("requestLine")).toString();
    // With no category, the related-search request has no CategoryID parameter at all.
    EXPECT_FALSE(related.contains(QLatin1String("CategoryID"))) << related.toStdString();
    lines = memo->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[4].startsWith(ResearchScenario::Keywords + u' ')) << lines[4].toStdString();

    m_prompter.messages.clear();
    // A refused call still says OK and adds nothing. An HTTP 500 adds nothing either, but gives
    // one failure message.
    fault(QStringLiteral("FindPopularSearches"), QStringLiteral("failure"));
    click(window, "RzBitBtn1");
    EXPECT_EQ(memo->toPlainText().split(u'\n').size(), 6);
    EXPECT_EQ(m_prompter.messages, QStringList{"OK"});
    m_prompter.messages.clear();
    fault(QStringLiteral("FindPopularSearches"), QStringLiteral("http500"));
    click(window, "RzBitBtn1");
    EXPECT_EQ(memo->toPlainText().split(u'\n').size(), 6);
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_TRUE(m_prompter.messages[0].startsWith(QStringLiteral("查询失败：")));
}

TEST_F(ResearchWindowsTest, TopSellingAndMostWatchedFillTheListWithTheirOwnColumns) {
    // An empty category; the most-watched call below gets its category from RzEdit4 instead.
    TfrmGetPopularKeywords window(*m_ctx, m_prompter, QString());
    auto *list = child<QTreeWidget>(window, "RzListView1");
    const auto headings = [list] {
        QStringList out;
        for (int c = 0; c < list->columnCount(); ++c) {
            // Each heading is paired with its column width, so the comparison checks both.
            out << list->headerItem()->text(c) + u'/' + QString::number(list->columnWidth(c));
        }
        return out;
    };
    click(window, "RzBitBtn3");
    // Top selling sets five columns and twenty rows; the decoy items sold most, so one heads the
    // list.
    EXPECT_EQ(headings(), (QStringList{"Title/300", "Category/100", "Review/60", "MinPrice/60", "MaxPrice/60"}));
    ASSERT_EQ(list->topLevelItemCount(), 20);
    // The decoys sold most.
    EXPECT_EQ(rows(list).first(), QStringLiteral("Silk Scarf plain 0|Jeans|900|9.50|9.50"));

    child<QLineEdit>(window, "RzEdit4")->setText(QStringLiteral("11483"));
    click(window, "RzBitBtn4");
    // Most watched replaces the columns with its own six and still lists twenty rows.
    EXPECT_EQ(headings(), (QStringList{"Title/300", "buyItNowPrice/100", "currentPrice/100", "shippingCost/100",
                                       "bid/60", "Watch/90"}));
    EXPECT_EQ(list->topLevelItemCount(), 20);
    EXPECT_TRUE(m_sim.journal(QStringLiteral("getMostWatchedItems"))
                    .last()
                    .value(QStringLiteral("requestLine"))
                    .toString()
                    .contains(QLatin1String("&SiteID=0&categoryId=11483 ")));

    // Refused: the list keeps what it showed.
    const QStringList before = rows(list);
    // A refused top-selling call keeps the most-watched rows, its six columns and its headings,
    // and shows no message.
    fault(QStringLiteral("getTopSellingProducts"), QStringLiteral("failure"));
    click(window, "RzBitBtn3");
    EXPECT_EQ(rows(list), before);
    EXPECT_EQ(headings().first(), QStringLiteral("Title/300"));
    EXPECT_EQ(list->columnCount(), 6);
    EXPECT_TRUE(m_prompter.messages.isEmpty()) << m_prompter.messages.join(u'\n').toStdString();
}

TEST_F(ResearchWindowsTest, EachChooseLinkPutsThePickedCategoryInItsBox) {
    QSqlQuery q(m_ctx->dm().database());
    // One level-1 category is stored for site 0, so the picker's first level has a row to choose.
    ASSERT_TRUE(q.exec(QStringLiteral("insert into sor_tab_categories(site_id,CategoryID,CategoryLevel,CategoryName,"
                                      "CategoryParentID) values(0,'11450','1','Clothing','11450')")));
    TfrmGetPopularKeywords window(*m_ctx, m_prompter, QStringLiteral("1"));
    // Each link is paired with the box it fills, and each one opens the category picker in turn.
    for (const auto &[link, box] : {std::pair{"Label2", "RzEdit1"}, {"Label4", "RzEdit2"}, {"Label7", "RzEdit4"}}) {
        SCOPED_TRACE(link);
        // In the picker the first row of level 1 is chosen and confirmed with RzBitBtn2.
        whenModal<TfrmCategories>([](TfrmCategories *picker) {
            picker->levelList(1)->setCurrentRow(0);
            picker->findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->click();
        });
        // Emitting linkActivated directly does what a click on the link would, and opens the
        // picker modally.
        emit child<QLabel>(window, link)->linkActivated(QStringLiteral("#"));
        EXPECT_EQ(child<QLineEdit>(window, box)->text(), QStringLiteral("11450"));
    }
}

} // namespace
