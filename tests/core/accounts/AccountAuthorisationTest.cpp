/*
 * Drives AccountAuthorisation through the sign-in flow against a simulated marketplace.
 * GetSessionID opens a session, and signInPage builds the address the seller visits. FetchToken
 * answers Failed before any session exists, NotYet until the simulator records consent, and Done
 * with the new token after that. The fixture starts the simulator with one seller holding an old
 * token, writes the simulator's settings into the config file, and points SignInUrl at it. The
 * second test checks that only http or https addresses with a host are offered as the sign-in
 * page.
 */
#include "SimServer.h"
#include "TestHome.h"

#include "accounts/AccountAuthorisation.h"
#include "net/HttpClient.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

class AccountAuthorisationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The seeded seller "huaxia" starts with the token "AgAAAA**old"; a later check makes sure
        // the fetched token differs from it.
        REQUIRE_SIM(m_sim, SimServer::sellerScenario(QStringLiteral("huaxia"), QStringLiteral("AgAAAA**old"), 0),
                    QStringList());
        SimServer::configure(m_home.home().configFile(), m_sim);
        setting(QStringLiteral("SignInUrl"), m_sim.url(QStringLiteral("/ws/eBayISAPI.dll")));
    }

    void setting(const QString &key, const QString &value) {
        IniFile::write(m_home.home().configFile(), QStringLiteral("EBAY"), key, value);
    }

    // Reads the token the simulator now holds for its first, and here only, account, straight from
    // its state dump.
    QString simToken() const {
        const QJsonObject state = QJsonDocument::fromJson(m_sim.get(QStringLiteral("/_sim/state"))).object();
        return state.value(QStringLiteral("accounts"))
            .toArray()
            .first()
            .toObject()
            .value(QStringLiteral("token"))
            .toString();
    }

    TestHome m_home;
    SimServer m_sim;
};

TEST_F(AccountAuthorisationTest, TheSellersConsentGivesATokenThatIsNowhereWritten) {
    AccountAuthorisation auth(m_home.home());
    QString token;
    EXPECT_EQ(auth.FetchToken(&token), AccountAuthorisation::Result::Failed); // no session yet
    ASSERT_EQ(auth.GetSessionID(), AccountAuthorisation::Result::Done) << auth.error().toStdString();
    const QUrl page = auth.signInPage();
    const QUrlQuery query(page);
    EXPECT_TRUE(page.query().startsWith(QLatin1String("SignIn&runame=Qarn_Vex-Qarnevix2-b7d1--kemtroza&SessID=")))
        << page.toString().toStdString();
    EXPECT_EQ(query.queryItemValue(QStringLiteral("SessID")), auth.sessionId());
    // The marketplace's page takes the address as it is.
    const HttpClient::Response shown = HttpClient(HttpClient::Options{}).get(page.toString(QUrl::FullyEncoded));
    EXPECT_EQ(shown.status, 200) << shown.body.toStdString();

    // The session exists but no one has consented yet, so FetchToken reports NotYet and leaves the
    // token empty.
    EXPECT_EQ(auth.FetchToken(&token), AccountAuthorisation::Result::NotYet);
    EXPECT_TRUE(token.isEmpty());
    // Stands in for the seller agreeing in the browser, for this session and the seeded user.
    ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/consent"), {{QStringLiteral("session"), auth.sessionId()},
                                                             {QStringLiteral("user"), QStringLiteral("huaxia")}}));
    ASSERT_EQ(auth.FetchToken(&token), AccountAuthorisation::Result::Done) << auth.error().toStdString();
    EXPECT_EQ(token, simToken());
    EXPECT_NE(token, QStringLiteral("AgAAAA**old"));

    // Neither call carries a token, and neither is kept in a file of the program folder.
    for (const char *call : {"GetSessionID", "FetchToken"}) {
        // The first journal entry of each call is inspected, so each call must have reached the
        // simulator at least once.
        const QList<QJsonObject> sent = m_sim.journal(QLatin1String(call));
        ASSERT_FALSE(sent.isEmpty()) << call;
        EXPECT_FALSE(sent.first().value(QStringLiteral("body")).toString().contains(QStringLiteral("eBayAuthToken")));
    }
    // Scans every plain file directly in the home folder for the token's bytes, so a token written
    // to any settings or data file there fails the test.
    for (const QString &file : QDir(m_home.home().dir()).entryList(QDir::Files)) {
        QFile f(QDir(m_home.home().dir()).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(token.toUtf8())) << file.toStdString();
    }
}

TEST_F(AccountAuthorisationTest, OnlyAWebAddressIsOfferedAsTheSignInPage) {
    // Plain http is accepted, as the loopback entry shows. A javascript, file or ftp scheme is
    // rejected, and so is https with an empty host.
    const std::pair<const char *, bool> addresses[] = {
        {"https://signin.example.com/ws/eBayISAPI.dll", true},
        {"http://127.0.0.1:9/ws/eBayISAPI.dll", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://signin.example.com/ws", false},
        {"https:///no-host", false},
    };
    for (const auto &[address, offered] : addresses) {
        setting(QStringLiteral("SignInUrl"), QString::fromUtf8(address));
        AccountAuthorisation auth(m_home.home());
        // The session is still opened for every address; only the page is withheld when the
        // address is rejected.
        ASSERT_EQ(auth.GetSessionID(), AccountAuthorisation::Result::Done) << address;
        EXPECT_EQ(!auth.signInPage().isEmpty(), offered) << address;
    }
    // An application name the marketplace does not know is refused.
    setting(QStringLiteral("RuName"), QStringLiteral("Someone_Else"));
    AccountAuthorisation stranger(m_home.home());
    EXPECT_EQ(stranger.GetSessionID(), AccountAuthorisation::Result::Refused);
    EXPECT_TRUE(stranger.signInPage().isEmpty());
}

} // namespace
