#include "SimServer.h"
#include "TestHome.h"
#include "UpdateServer.h"

#include "update/NoticePage.h"

#include <QFile>
#include <QJsonObject>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

TEST(NoticePage, TakesThePageInItsOwnCharset) {
    TestHome home;
    SimServer sim;
    REQUIRE_SIM(sim, QJsonObject{}, {});
    const QString text = QStringLiteral("<html><head><meta charset=\"gbk\"></head><body>新版本发布</body></html>");
    QStringEncoder gbk("GBK");
    ASSERT_TRUE(gbk.isValid());
    ASSERT_TRUE(UpdateServer::serve(sim, QStringLiteral("/cnad.htm"), gbk.encode(text), QStringLiteral("text/html")));
    const NoticePage page = NoticePage::fetch(home.home(), QUrl(sim.url(QStringLiteral("/cnad.htm"))));
    ASSERT_TRUE(page.ok()) << page.error.toStdString();
    EXPECT_TRUE(page.html.contains(QStringLiteral("新版本发布"))) << page.html.toStdString();
}

TEST(NoticePage, APageThatDoesNotComeIsAnErrorNotAWait) {
    TestHome home;
    SimServer sim;
    REQUIRE_SIM(sim, QJsonObject{}, {});
    ASSERT_TRUE(UpdateServer::serve(sim, QStringLiteral("/cnad.htm"), "<p>late</p>", QStringLiteral("text/html")));
    ASSERT_TRUE(
        sim.post(QStringLiteral("/_sim/faults"), QJsonObject{{QStringLiteral("call"), QStringLiteral("Download")},
                                                             {QStringLiteral("kind"), QStringLiteral("stall")},
                                                             {QStringLiteral("times"), 0}}));
    const QUrl url(sim.url(QStringLiteral("/cnad.htm")));
    EXPECT_FALSE(NoticePage::fetch(home.home(), url, 1).ok());
    const std::atomic_bool cancelled{true};
    EXPECT_FALSE(NoticePage::fetch(home.home(), url, NoticePage::TimeoutSeconds, &cancelled).ok());
    // Only web pages.
    EXPECT_FALSE(NoticePage::fetch(home.home(), QUrl(QStringLiteral("file:///etc/passwd"))).ok());
}

TEST(NoticePage, VersionLineHasFourNumbersAndTheProgramFilesDate) {
    TestHome home;
    home.writeFile(QStringLiteral("program"), "x");
    QFile program(home.path(QStringLiteral("program")));
    ASSERT_TRUE(program.open(QIODevice::ReadWrite));
    ASSERT_TRUE(program.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(12, 0)), QFileDevice::FileModificationTime));
    program.close();
    const QLocale china(QLocale::Chinese, QLocale::China);
    const struct {
        const char *version;
        const char *line;
    } cases[] = {
        {"0.1.0", "Version:0.1.0.0@2024/3/5"},
        {"2", "Version:2.0.0.0@2024/3/5"},
        {"1.2.3.4", "Version:1.2.3.4@2024/3/5"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NoticePage::versionLine(QLatin1String(c.version), program.fileName(), china), QLatin1String(c.line));
    }
}

} // namespace
