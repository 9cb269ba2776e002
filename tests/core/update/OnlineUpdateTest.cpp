#include "SimServer.h"
#include "TestHome.h"
#include "UpdateServer.h"

#include "update/OnlineUpdate.h"
#include "update/UpdateSettings.h"
#include "update/UpdateSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QByteArray OldUpdater = QByteArrayLiteral("#!/bin/sh\necho old > old-marker\n");

// Public: the refusal cases arrange their own server through it.
class UpdateFixture : public ::testing::Test {
public:
    void SetUp() override {
        REQUIRE_SIM(m_sim, QJsonObject{}, {});
        ASSERT_TRUE(UpdateServer::publish(m_sim, m_key, m_home));
        m_home.writeFile(QStringLiteral("sorupdater"), OldUpdater);
    }

    QByteArray installed() const {
        QFile f(m_home.path(QStringLiteral("sorupdater")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The updater writes the folder it runs in to "marker"; it runs detached, so it is waited for.
    QString markerOfStartedUpdater() const {
        for (int i = 0; i < 200 && !QFile::exists(m_home.path(QStringLiteral("marker"))); ++i) {
            QThread::msleep(50);
        }
        QFile f(m_home.path(QStringLiteral("marker")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
    }
    // Downloads waiting beside their signature that were not cleared away.
    QStringList leftovers() const {
        return QDir(m_home.home().dir()).entryList({QStringLiteral(".sorupdater*")}, QDir::Files | QDir::Hidden);
    }
    void setUrl(const QString &path) const {
        m_home.writeConfig(QStringLiteral("Update"), QStringLiteral("Url"), m_sim.url(path));
    }
    void setKey(const QString &key) const {
        m_home.writeConfig(QStringLiteral("Update"), QStringLiteral("PublicKey"), key);
    }
    void serveSignature(const QByteArray &file) const {
        ASSERT_TRUE(UpdateServer::serve(m_sim, QStringLiteral("/bin/sorupdater.sig"), file));
    }
    void arm(const char *kind) const {
        ASSERT_TRUE(
            m_sim.post(QStringLiteral("/_sim/faults"), QJsonObject{{QStringLiteral("call"), QStringLiteral("Download")},
                                                                   {QStringLiteral("kind"), QLatin1String(kind)}}));
    }

    TestHome m_home;
    SimServer m_sim;
    SigningKey m_key;
};

TEST_F(UpdateFixture, ASignedUpdaterReplacesTheOldOneAndRunsInTheProgramFolder) {
    const OnlineUpdate::Result result = OnlineUpdate(m_home.home()).run(OnlineUpdate::Mode::Start);
    ASSERT_EQ(result.outcome, OnlineUpdate::Outcome::Started) << result.message.toStdString();
    EXPECT_EQ(installed(), UpdateServer::updater());
    EXPECT_TRUE(QFileInfo(m_home.path(QStringLiteral("sorupdater"))).permission(QFileDevice::ExeOwner));
    EXPECT_EQ(markerOfStartedUpdater(), QDir(m_home.home().dir()).canonicalPath());
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(UpdateFixture, CheckOnlyChecksTheSignatureAndInstallsNothing) {
    const OnlineUpdate::Result result = OnlineUpdate(m_home.home()).run(OnlineUpdate::Mode::CheckOnly);
    ASSERT_EQ(result.outcome, OnlineUpdate::Outcome::Checked) << result.message.toStdString();
    EXPECT_EQ(result.bytes, UpdateServer::updater().size());
    EXPECT_EQ(installed(), OldUpdater);
    EXPECT_EQ(leftovers(), QStringList());
    // Nothing was started, and a checked file that is signed wrongly still fails the check.
    serveSignature(SigningKey().signatureFile(UpdateServer::updater()));
    EXPECT_EQ(OnlineUpdate(m_home.home()).run(OnlineUpdate::Mode::CheckOnly).outcome,
              OnlineUpdate::Outcome::BadSignature);
    EXPECT_FALSE(QFile::exists(m_home.path(QStringLiteral("marker"))));
}

TEST_F(UpdateFixture, NoAddressAsksNothingOfTheNetwork) {
    m_home.writeConfig(QStringLiteral("Update"), QStringLiteral("Url"), QString());
    EXPECT_EQ(OnlineUpdate(m_home.home()).run(OnlineUpdate::Mode::Start).outcome, OnlineUpdate::Outcome::NoAddress);
    EXPECT_TRUE(m_sim.journal(QStringLiteral("Download")).isEmpty());
}

struct RefusedCase {
    const char *name;
    std::function<void(const UpdateFixture &)> arrange;
    OnlineUpdate::Outcome outcome;
    const char *says;
};

void PrintTo(const RefusedCase &c, std::ostream *os) {
    *os << c.name;
}

class UpdaterNotStarted : public UpdateFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(UpdaterNotStarted, AndTheOldUpdaterStays) {
    const RefusedCase &c = GetParam();
    c.arrange(*this);
    const OnlineUpdate::Result result = OnlineUpdate(m_home.home()).run(OnlineUpdate::Mode::Start);
    EXPECT_EQ(result.outcome, c.outcome) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.says))) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("没有启动任何程序"))) << result.message.toStdString();
    EXPECT_EQ(installed(), OldUpdater);
    EXPECT_FALSE(QFileInfo(m_home.path(QStringLiteral("sorupdater"))).permission(QFileDevice::ExeOwner));
    EXPECT_FALSE(QFile::exists(m_home.path(QStringLiteral("marker"))));
    EXPECT_EQ(leftovers(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, UpdaterNotStarted,
    ::testing::Values(
        RefusedCase{
            "SignedByAnotherKey",
            [](const UpdateFixture &f) { f.serveSignature(SigningKey().signatureFile(UpdateServer::updater())); },
            OnlineUpdate::Outcome::BadSignature, "签名不对"},
        RefusedCase{"SignatureOfOtherBytes",
                    [](const UpdateFixture &f) {
                        SigningKey other;
                        f.setKey(other.publicKey());
                        f.serveSignature(other.signatureFile(UpdateServer::updater() + "\n"));
                    },
                    OnlineUpdate::Outcome::BadSignature, "签名不对"},
        RefusedCase{"OnlyTheBuiltInKeyWithoutTheSetting", [](const UpdateFixture &f) { f.setKey(QString()); },
                    OnlineUpdate::Outcome::BadSignature, "签名不对"},
        RefusedCase{"NoSignatureFile",
                    [](const UpdateFixture &f) {
                        ASSERT_TRUE(
                            UpdateServer::serve(f.m_sim, QStringLiteral("/dl/sorupdater"), UpdateServer::updater()));
                        f.setUrl(QStringLiteral("/dl/sorupdater"));
                    },
                    OnlineUpdate::Outcome::Unsigned, "没有签名"},
        RefusedCase{"SignatureFileNotASignature", [](const UpdateFixture &f) { f.serveSignature("c2lnbmVk\n"); },
                    OnlineUpdate::Outcome::BadSignature, "64 字节"},
        RefusedCase{"TruncatedDownload", [](const UpdateFixture &f) { f.arm("truncated"); },
                    OnlineUpdate::Outcome::NetworkError, "下载不完整"},
        RefusedCase{"ServerError", [](const UpdateFixture &f) { f.arm("http500"); },
                    OnlineUpdate::Outcome::NetworkError, "HTTP 500"},
        RefusedCase{"NoUpdaterThere", [](const UpdateFixture &f) { f.setUrl(QStringLiteral("/bin/none")); },
                    OnlineUpdate::Outcome::NetworkError, "Networks Error"},
        RefusedCase{"BrokenKeySetting", [](const UpdateFixture &f) { f.setKey(QStringLiteral("c2hvcnQ=")); },
                    OnlineUpdate::Outcome::Refused, "PublicKey"},
        RefusedCase{"PlainHttpToAnotherComputer",
                    [](const UpdateFixture &f) {
                        f.m_home.writeConfig(QStringLiteral("Update"), QStringLiteral("Url"),
                                             QStringLiteral("http://updates.example.com/bin/sorupdater"));
                    },
                    OnlineUpdate::Outcome::Refused, "https://"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UpdateAddress, HttpsOrPlainHttpToThisComputerNamingAFile) {
    const struct {
        const char *url;
        bool taken;
    } cases[] = {
        {"https://updates.example.com/bin/sorupdater", true},
        {"http://127.0.0.1:8080/bin/sorupdater", true},
        {"http://127.8.9.10/sorupdater", true},
        {"http://localhost/bin/sorupdater", true},
        {"http://[::1]:9000/sorupdater", true},
        {"http://updates.example.com/bin/sorupdater", false},
        {"http://127.0.0.1.example.com/bin/sorupdater", false},
        {"http://localhost.example.com/bin/sorupdater", false},
        {"ftp://127.0.0.1/bin/sorupdater", false},
        {"file:///tmp/sorupdater", false},
        {"https://updates.example.com/", false},
        {"https://updates.example.com/bin/..", false},
        {"https://updates.example.com/bin/a%5C..%5Cb", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UpdateSettings::addressProblem(QUrl(QString::fromLatin1(c.url))).isEmpty(), c.taken);
    }
}

TEST(UpdateSignature, ChecksTheReferenceSignature) {
    // The first Ed25519 test vector: the empty message.
    const QByteArray key = QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    QByteArray signature = QByteArray::fromHex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb"
                                               "8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
    QByteArray decoded;
    ASSERT_TRUE(UpdateSignature::decode(" " + signature.toBase64() + "\r\n", &decoded));
    EXPECT_EQ(decoded, signature);
    EXPECT_TRUE(UpdateSignature::verify(key, QByteArray(), signature));
    EXPECT_FALSE(UpdateSignature::verify(key, QByteArray("x"), signature));
    signature[10] = char(signature[10] ^ 1);
    EXPECT_FALSE(UpdateSignature::verify(key, QByteArray(), signature));
    EXPECT_FALSE(UpdateSignature::decode(signature.left(63).toBase64(), &decoded));
    EXPECT_FALSE(UpdateSignature::decode("!" + signature.toBase64(), &decoded));
    // The built-in key is a key.
    EXPECT_EQ(QByteArray::fromBase64(UpdateSettings::BuiltInPublicKey).size(), 32);
}

} // namespace
