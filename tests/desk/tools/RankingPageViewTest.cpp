/*
 * Runs the sales-ranking tab of the research window against the simulated research services. It
 * checks that the ranking is a page in the program folder with a heading row and twenty rows, that
 * the answer's markup is shown as text with no script or image, and that nothing is kept in the
 * shared scratch table. A refused details call must leave the shown page and tab in place with no
 * message.
 */
#include "../../core/research/ResearchScenario.h"
#include "SimServer.h"
#include "TestHome.h"
#include "WebTestSupport.h"

#include "main/HtmlView.h"
#include "tools/TfrmAnalizeBaySale.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// The ranking is shown as a page of the program folder that runs none of the answer's scripts.
TEST(RankingPageView, TheRankingPageShowsTwentyRowsAndRunsNoScriptOfTheAnswer) {
    TestHome home;
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    SimServer sim;
    REQUIRE_SIM(sim, ResearchScenario::scenario(), {});
    ResearchScenario::configure(home.home().configFile(), sim);
    RecordingPrompter prompter;
    TfrmAnalizeBaySale window(*ctx, prompter);
    window.show();
    auto *view = window.findChild<HtmlView *>(QStringLiteral("WebBrowser1"));
    auto *pages = window.findChild<QTabWidget *>();
    ASSERT_TRUE(view && pages);
    // Types the keywords into the editable combo box and clicks RzBitBtn2, the button that builds
    // the ranking.
    const auto rank = [&](const QString &keywords) {
        window.findChild<QComboBox *>(QStringLiteral("RzComboBox1"))->setEditText(keywords);
        window.findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->click();
    };

    rank(ResearchScenario::Keywords);
    ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(u'\n').toStdString();
    // A ranking switches the window to tab 1, where the page view sits.
    EXPECT_EQ(pages->currentIndex(), 1);
    // Twenty-one rows: one heading row and twenty ranked rows.
    EXPECT_EQ(pageValue(*view, QStringLiteral("document.querySelectorAll('tr').length")).toInt(), 21);
    EXPECT_EQ(pageValue(*view, QStringLiteral("document.querySelector('tr').innerText.trim()")).toString(),
              QStringLiteral("价格\t卖出数\t卖家"));
    EXPECT_TRUE(QFile::exists(home.path(QStringLiteral("temp0023.htm"))));
    // The ranking lives in the window: desks sharing the database never see each other's.
    QSqlQuery scratch(ctx->dm().database());
    // The scratch table exists but stays empty, because the ranking is held in the window rather
    // than written to the database.
    ASSERT_TRUE(scratch.exec(QStringLiteral("select count(*) from sor_tab_AnalizeTemp001")) && scratch.next());
    EXPECT_EQ(scratch.value(0).toInt(), 0);

    // The "Lamp" answer carries a title with a script tag and an ampersand. The title is shown as
    // literal text, no script element or image exists, and the document title is unchanged.
    rank(QStringLiteral("Lamp"));
    settle(*view);
    EXPECT_EQ(pageValue(*view, QStringLiteral("document.scripts.length")).toInt(), 0);
    EXPECT_NE(pageValue(*view, QStringLiteral("document.title")).toString(), QStringLiteral("ran"));
    EXPECT_EQ(pageValue(*view, QStringLiteral("document.querySelector('a').innerText")).toString(),
              QStringLiteral("Lamp <script>document.title='ran'</script> & Shade"));
    EXPECT_EQ(pageValue(*view, QStringLiteral("document.images.length")).toInt(), 0);

    // Details refused: the page shown stays.
    ASSERT_TRUE(sim.post(QStringLiteral("/_sim/faults"), QJsonObject{{QStringLiteral("call"), "GetMultipleItems"},
                                                                     {QStringLiteral("kind"), "failure"}}));
    // Tab 0 is chosen first, so staying there shows that a failed ranking does not switch tabs.
    pages->setCurrentIndex(0);
    rank(ResearchScenario::Keywords);
    EXPECT_EQ(pages->currentIndex(), 0);
    // The page still shows the earlier ranking's two rows, and no message is raised.
    EXPECT_EQ(pageValue(*view, QStringLiteral("document.querySelectorAll('tr').length")).toInt(), 2);
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(u'\n').toStdString();
}

} // namespace
