/*
 * Runs the command-line tool's update verb against a simulated server that publishes a signed
 * updater. The fixture seeds the home folder with an old updater file, so each test can tell
 * whether it was replaced. started() polls for a marker file and takes its appearance as proof
 * that the updater ran. The first test checks that --check-only only verifies, while a plain
 * update installs and starts the updater. The second test feeds bad inputs and expects every one
 * to be refused with nothing installed or started.
 */
#include "CtlRun.h"
#include "SimServer.h"
#include "TestHome.h"
#include "UpdateServer.h"

#include <QFile>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class UpdateVerbTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_SIM(m_sim, QJsonObject{}, {});
        // Publishing needs the simulated server that REQUIRE_SIM has just started, so it must come
        // after that line.
        ASSERT_TRUE(UpdateServer::publish(m_sim, m_key, m_home));
        // Runs after publish, so the home holds "old" rather than the published updater, and
        // installed() can tell an untouched file from an installed one.
        m_home.writeFile(QStringLiteral("sorupdater"), "old");
    }
    CtlRun ctl(const QStringList &arguments) {
        return sorvanectl(QStringList{QStringLiteral("--home"), m_home.home().dir()} + arguments);
    }
    QByteArray installed() const {
        QFile f(m_home.path(QStringLiteral("sorupdater")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool started() const {
        // Gives up after 200 waits of 50 ms, roughly ten seconds, then reports whether the marker
        // exists.
        for (int i = 0; i < 200 && !QFile::exists(m_home.path(QStringLiteral("marker"))); ++i) {
            QThread::msleep(50);
        }
        return QFile::exists(m_home.path(QStringLiteral("marker")));
    }

    TestHome m_home;
    SimServer m_sim;
    SigningKey m_key;
};

TEST_F(UpdateVerbTest, StartsOnlyASignedUpdater) {
    const CtlRun checked = ctl({"update", "--check-only"});
    EXPECT_EQ(checked.code, 0) << checked.err.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("签名正确"))) << checked.out.toStdString();
    EXPECT_EQ(installed(), "old");

    const CtlRun run = ctl({"update"});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("已启动"))) << run.out.toStdString();
    EXPECT_EQ(installed(), UpdateServer::updater());
    EXPECT_TRUE(started());
}

TEST_F(UpdateVerbTest, RefusesWhatItCannotCheckOrReach) {
    const struct {
        const char *name;
        QString url;
        QByteArray signature;
        const char *says;
    } cases[] = {
        {"wrong signature", m_sim.url(QStringLiteral("/bin/sorupdater")),
         SigningKey().signatureFile(UpdateServer::updater()), "签名不对"},
        {"remote plain http", QStringLiteral("http://updates.example.com/bin/sorupdater"), {}, "https://"},
        {"no address", QString(), {}, "[Update] Url"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_home.writeConfig(QStringLiteral("Update"), QStringLiteral("Url"), c.url);
        // Only the wrong-signature case serves a replacement .sig file, made with a fresh
        // SigningKey that is not the published one.
        if (!c.signature.isEmpty()) {
            ASSERT_TRUE(UpdateServer::serve(m_sim, QStringLiteral("/bin/sorupdater.sig"), c.signature));
        }
        // Both the full update and --check-only must fail with code 1 and name the cause on
        // stderr.
        for (const QStringList &arguments : {QStringList{"update"}, QStringList{"update", "--check-only"}}) {
            const CtlRun run = ctl(arguments);
            EXPECT_EQ(run.code, 1) << run.out.toStdString();
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        }
    }
    EXPECT_EQ(installed(), "old");
    EXPECT_FALSE(QFile::exists(m_home.path(QStringLiteral("marker"))));
    // An extra argument after the verb gives exit code 2, unlike the code 1 that refused updates
    // give.
    EXPECT_EQ(ctl({"update", "now"}).code, 2);
}

} // namespace
