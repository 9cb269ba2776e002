/*
 * Produces screenshots of the research windows against the simulated research services. The
 * fixture opens a context and configures the scenario before each test. Each test fills a window
 * by clicking its buttons, gives it 300 milliseconds to paint, and saves it with shoot.
 */
#include "../../core/research/ResearchScenario.h"
#include "SimServer.h"
#include "TestHome.h"
#include "WebTestSupport.h"
#include "WindowShot.h"

#include "main/HtmlView.h"
#include "tools/TfrmAnalizeBaySale.h"
#include "tools/TfrmGetPopularKeywords.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ResearchShots : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        REQUIRE_SIM(m_sim, ResearchScenario::scenario(), {});
        ResearchScenario::configure(m_home.home().configFile(), m_sim);
    }
    TestHome m_home;
    SimServer m_sim;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

TEST_F(ResearchShots, PopularKeywordsWithRelatedSearchesAndTopSellers) {
    // The window is opened for category "11483", and the related-search keywords are set before
    // the buttons are clicked.
    TfrmGetPopularKeywords window(*m_ctx, m_prompter, QStringLiteral("11483"));
    window.findChild<QLineEdit *>(QStringLiteral("RzEdit3"))->setText(ResearchScenario::Keywords);
    // The three buttons fill the memo and the list before the window is shown, so the shot
    // captures all three results.
    for (const char *button : {"RzBitBtn1", "RzBitBtn2", "RzBitBtn3"}) {
        window.findChild<QPushButton *>(QLatin1String(button))->click();
    }
    window.show();
    // A short wait lets the shown window lay out and paint before it is captured.
    QTest::qWait(300);
    shoot(window, QStringLiteral("research-popular-keywords.png"));
}

TEST_F(ResearchShots, SalesAnalysisReportAndRanking) {
    TfrmAnalizeBaySale window(*m_ctx, m_prompter);
    window.show();
    window.findChild<QComboBox *>(QStringLiteral("RzComboBox1"))->setEditText(ResearchScenario::Keywords);
    window.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
    QTest::qWait(300);
    shoot(window, QStringLiteral("research-sales-report.png"));
    window.findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->click();
    auto *view = window.findChild<HtmlView *>(QStringLiteral("WebBrowser1"));
    // The ranking must have its heading and twenty rows before the page is settled and shot.
    EXPECT_EQ(pageValue(*view, QStringLiteral("document.querySelectorAll('tr').length")).toInt(), 21);
    settle(*view);
    shoot(window, QStringLiteral("research-ranking.png"));
}

} // namespace
