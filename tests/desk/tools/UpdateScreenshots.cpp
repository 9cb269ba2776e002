#include "SimServer.h"
#include "TestHome.h"
#include "UpdateServer.h"
#include "WindowShot.h"

#include "main/HtmlView.h"
#include "tools/TfrmOnlineUpdate.h"
#include "tools/TfrmSorSysMsg.h"
#include "update/NoticePage.h"

#include <QJsonObject>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(Screenshots, OnlineUpdateAndNotice) {
    TestHome home;
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    SimServer sim;
    REQUIRE_SIM(sim, QJsonObject{}, {});
    SigningKey key;
    ASSERT_TRUE(UpdateServer::publish(sim, key, home));

    RecordingPrompter prompter;
    TfrmOnlineUpdate update(*ctx, prompter);
    update.show();
    // The bar as a download leaves it, over the address it came from.
    auto *bar = update.findChild<QProgressBar *>(QStringLiteral("pb1"));
    bar->setRange(0, 52);
    bar->setValue(39);
    shoot(update, QStringLiteral("online-update.png"));

    const QString page = QStringLiteral(
        "<html><body style=\"font-family:sans-serif;margin:8px\"><h3 style=\"color:#1b5fa8\">Sorvane 公告</h3>"
        "<p>新版本 0.2 已发布：客户资料、总揽报表和图片管理。</p><p><a href=\"https://www.sorvane.com/\">查看详情</a>"
        "</p></body></html>");
    ASSERT_TRUE(UpdateServer::serve(sim, QStringLiteral("/cnad.htm"), page.toUtf8(),
                                    QStringLiteral("text/html; charset=utf-8")));
    const NoticePage notice = NoticePage::fetch(home.home(), QUrl(sim.url(QStringLiteral("/cnad.htm"))));
    ASSERT_TRUE(notice.ok()) << notice.error.toStdString();
    QPointer<TfrmSorSysMsg> window = new TfrmSorSysMsg;
    window->showPage(notice.html, notice.url);
    window->SlideIn();
    QTRY_COMPARE_WITH_TIMEOUT(window->geometry(), window->openGeometry(), 5000);
    auto *view = window->findChild<HtmlView *>(QStringLiteral("WebBrowserMsg"));
    if (view->isLoading()) {
        QSignalSpy loaded(view, &HtmlView::loadFinished);
        loaded.wait(15000);
    }
    QTest::qWait(500);
    shoot(*window, QStringLiteral("notice-page.png"));
    delete window;
}

} // namespace
