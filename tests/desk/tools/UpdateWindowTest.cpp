#include "SimServer.h"
#include "TestHome.h"
#include "UpdateServer.h"

#include "main/TfrmMainLocalEBay.h"
#include "tools/NoticeLoader.h"
#include "tools/TfrmOnlineUpdate.h"
#include "tools/TfrmSorSysMsg.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class UpdateWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        REQUIRE_SIM(m_sim, QJsonObject{}, {});
        ASSERT_TRUE(UpdateServer::publish(m_sim, m_key, m_home));
    }
    bool updaterStarted() const {
        for (int i = 0; i < 200 && !QFile::exists(m_home.path(QStringLiteral("marker"))); ++i) {
            QThread::msleep(50);
        }
        return QFile::exists(m_home.path(QStringLiteral("marker")));
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    SimServer m_sim;
    SigningKey m_key;
    RecordingPrompter m_prompter;
};

// What the bar and the buttons showed while the updater came in.
struct Watch {
    explicit Watch(TfrmOnlineUpdate &window)
        : bar(window.findChild<QProgressBar *>(QStringLiteral("pb1"))),
          check(window.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))),
          close(window.findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))) {
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [this](int value) {
            values << value;
            buttonsOnDuringDownload = buttonsOnDuringDownload || check->isEnabled() || close->isEnabled();
        });
    }
    QProgressBar *bar;
    QPushButton *check;
    QPushButton *close;
    QList<int> values;
    bool buttonsOnDuringDownload = false;
};

TEST_F(UpdateWindowTest, TheBarFollowsTheDownloadAndASignedUpdaterIsStarted) {
    TfrmOnlineUpdate window(*m_ctx, m_prompter);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("软件升级...."));
    window.show();
    Watch watch(window);
    QTest::mouseClick(watch.check, Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted) << m_prompter.messages.join(u'\n').toStdString();
    EXPECT_EQ(watch.bar->maximum(), UpdateServer::updater().size());
    ASSERT_FALSE(watch.values.isEmpty());
    EXPECT_EQ(watch.values.last(), UpdateServer::updater().size());
    EXPECT_FALSE(watch.buttonsOnDuringDownload);
    EXPECT_TRUE(updaterStarted());
}

TEST_F(UpdateWindowTest, AFailedCheckSaysWhyAndTheWindowStays) {
    const struct {
        const char *name;
        QString url;
        QByteArray signature;
        const char *says;
    } cases[] = {
        {"wrong signature", m_sim.url(QStringLiteral("/bin/sorupdater")),
         SigningKey().signatureFile(UpdateServer::updater()), "签名不对"},
        {"no updater", m_sim.url(QStringLiteral("/bin/gone")), {}, "Networks Error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_prompter.messages.clear();
        m_home.writeConfig(QStringLiteral("Update"), QStringLiteral("Url"), c.url);
        if (!c.signature.isEmpty()) {
            ASSERT_TRUE(UpdateServer::serve(m_sim, QStringLiteral("/bin/sorupdater.sig"), c.signature));
        }
        TfrmOnlineUpdate window(*m_ctx, m_prompter);
        window.show();
        Watch watch(window);
        QTest::mouseClick(watch.check, Qt::LeftButton);
        ASSERT_EQ(m_prompter.messages.size(), 1);
        EXPECT_TRUE(m_prompter.messages[0].contains(QString::fromUtf8(c.says))) << m_prompter.messages[0].toStdString();
        EXPECT_NE(window.result(), QDialog::Accepted);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(watch.check->isEnabled());
        EXPECT_TRUE(watch.close->isEnabled());
        EXPECT_FALSE(watch.buttonsOnDuringDownload);
    }
    EXPECT_FALSE(QFile::exists(m_home.path(QStringLiteral("marker"))));
}

TEST_F(UpdateWindowTest, TheDeskEndsWithoutAskingOnceTheUpdaterRuns) {
    TfrmMainLocalEBay mainWindow(*m_ctx, m_prompter);
    mainWindow.show();
    QAction *update = mainWindow.findChild<QAction *>(QStringLiteral("OnlineUpdate1"));
    ASSERT_TRUE(update);
    ASSERT_TRUE(update->isEnabled());
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TfrmOnlineUpdate *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("RzBitBtn1")), Qt::LeftButton);
    });
    update->trigger();
    EXPECT_TRUE(updaterStarted());
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_FALSE(m_prompter.questions.contains(QStringLiteral("你确认退出系统?")));
}

TEST_F(UpdateWindowTest, NoNoticeWithoutAPageAndAPageThatStallsHoldsNothingUp) {
    {
        TfrmMainLocalEBay mainWindow(*m_ctx, m_prompter);
        mainWindow.show();
        EXPECT_TRUE(mainWindow.findChildren<NoticeLoader *>().isEmpty());
        EXPECT_TRUE(mainWindow.findChildren<TfrmSorSysMsg *>().isEmpty());
    }
    ASSERT_TRUE(UpdateServer::serve(m_sim, QStringLiteral("/cnad.htm"), "<p>notice</p>", QStringLiteral("text/html")));
    ASSERT_TRUE(
        m_sim.post(QStringLiteral("/_sim/faults"), QJsonObject{{QStringLiteral("call"), QStringLiteral("Download")},
                                                               {QStringLiteral("kind"), QStringLiteral("stall")},
                                                               {QStringLiteral("times"), 0}}));
    m_home.writeConfig(QStringLiteral("Links"), QStringLiteral("NoticePage"), m_sim.url(QStringLiteral("/cnad.htm")));
    TfrmMainLocalEBay mainWindow(*m_ctx, m_prompter);
    mainWindow.show();
    // The window is up and working while the notice's request is still unanswered.
    QTRY_COMPARE_WITH_TIMEOUT(m_sim.journal(QStringLiteral("Download")).size(), 1, 10000);
    ASSERT_EQ(mainWindow.findChildren<NoticeLoader *>().size(), 1);
    EXPECT_TRUE(mainWindow.findChildren<NoticeLoader *>()[0]->isRunning());
    EXPECT_TRUE(mainWindow.findChildren<TfrmSorSysMsg *>().isEmpty());
    // Shown again while the first is on its way: still one request.
    mainWindow.hide();
    mainWindow.show();
    EXPECT_EQ(mainWindow.findChildren<NoticeLoader *>().size(), 1);
}

TEST(NoticeWindow, RollsOpenAtTheBottomRightAndShutOnItsX) {
    QPointer<TfrmSorSysMsg> notice = new TfrmSorSysMsg;
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("SorSysMsg"));
    EXPECT_TRUE(notice->findChild<QLabel *>(QStringLiteral("LabVer"))
                    ->text()
                    .startsWith(QStringLiteral("Version:%1.").arg(QStringLiteral(SORVANE_VERSION))));
    notice->SlideIn();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(notice->geometry().bottom(), notice->openGeometry().bottom());
    EXPECT_LT(notice->height(), notice->openGeometry().height());
    QTRY_COMPARE_WITH_TIMEOUT(notice->geometry(), notice->openGeometry(), 5000);
    EXPECT_EQ(area.right() - notice->geometry().right(), 20);
    EXPECT_EQ(area.bottom() - notice->geometry().bottom(), 50);
    QTest::mouseClick(notice->findChild<QToolButton *>(QStringLiteral("StaticText1")), Qt::LeftButton);
    EXPECT_TRUE(notice->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(notice.isNull(), 5000);
}

} // namespace
