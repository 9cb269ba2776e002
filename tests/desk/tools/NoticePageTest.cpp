/*
 * Serves a notice page containing a script from the simulator and points the config's NoticePage
 * link at it. The test then checks that the main window creates exactly one notice child. That
 * child must show the paragraph's text unchanged by the script and roll out to its open geometry.
 */
#include "SimServer.h"
#include "TestHome.h"
#include "UpdateServer.h"
#include "WebTestSupport.h"

#include "main/HtmlView.h"
#include "main/TfrmMainLocalEBay.h"
#include "tools/TfrmSorSysMsg.h"

#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(NoticePage, TheMainWindowRollsTheNoticeOpenWithItsScriptsOff) {
    TestHome home;
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    SimServer sim;
    REQUIRE_SIM(sim, QJsonObject{}, {});
    ASSERT_TRUE(
        UpdateServer::serve(sim, QStringLiteral("/cnad.htm"),
                            QStringLiteral("<html><body><p id=\"n\">本周新功能</p><script>"
                                           "document.getElementById('n').innerText='ran'</script></body></html>")
                                .toUtf8(),
                            QStringLiteral("text/html; charset=utf-8")));
    home.writeConfig(QStringLiteral("Links"), QStringLiteral("NoticePage"), sim.url(QStringLiteral("/cnad.htm")));
    RecordingPrompter prompter;
    TfrmMainLocalEBay mainWindow(*ctx, prompter);
    mainWindow.show();
    // The notice window is created asynchronously, so the test polls for up to 15 seconds until
    // exactly one child exists.
    QTRY_COMPARE_WITH_TIMEOUT(mainWindow.findChildren<TfrmSorSysMsg *>().size(), 1, 15000);
    TfrmSorSysMsg *notice = mainWindow.findChildren<TfrmSorSysMsg *>()[0];
    auto *page = notice->findChild<HtmlView *>(QStringLiteral("WebBrowserMsg"));
    ASSERT_TRUE(page);
    settle(*page);
    // The script would replace the paragraph's text, so finding the served text shows that no
    // script ran.
    EXPECT_EQ(pageValue(*page, QStringLiteral("document.body.innerText")).toString().trimmed(),
              QStringLiteral("本周新功能"));
    // The notice rolls open over time; its geometry must reach openGeometry within five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(notice->geometry(), notice->openGeometry(), 5000);
}

} // namespace
