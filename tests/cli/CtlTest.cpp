/*
 * Runs sorvanectl to check its command-line handling: help and usage mistakes, which account's
 * token a call carries, the drafts spreadsheet round trip, and settings it cannot use. The fixture
 * starts an empty seller scenario for huaxia and stores two accounts. It also stores one listing,
 * record 7, which belongs to huaxia. ctl prepends --home, so every run uses the test's own home
 * and settings. The tests that claim nothing was sent compare the simulator's journal length
 * before and after a run.
 */
#include "CtlRun.h"
#include "SimServer.h"
#include "TestHome.h"

#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Must match huaxia's stored token, because the call cases look for it inside the request body.
const QString Token = QStringLiteral("AgAAAA**CTL-TOKEN");

class CtlTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_SIM(m_sim, SimServer::sellerScenario(QStringLiteral("huaxia"), Token, 0), QStringList());
        SimServer::configure(m_home.home().configFile(), m_sim);
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(
            QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values('huaxia','%1')").arg(Token)));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) "
                                          "values('other','AgAAAA**OTHER')")));
        // Record 7 is what the EndItem and GetItem cases address; its owner decides which token
        // GetItem uses.
        ASSERT_TRUE(q.exec(QStringLiteral("insert into sor_tab_items(LocalNo,account_name,Site,eBayItemID) "
                                          "values(7,'huaxia','US','110000000001')")));
    }

    CtlRun ctl(QStringList arguments) {
        arguments.prepend(m_home.home().dir());
        arguments.prepend(QStringLiteral("--home"));
        return sorvanectl(arguments);
    }

    TestHome m_home;
    SimServer m_sim;
    std::unique_ptr<AppContext> m_ctx;
};

// Uses neither the fixture's home nor a simulator; each case either prints help or stops while the
// arguments are read.
TEST(CtlUsage, HelpOnStandardOutputAndMistakesNamed) {
    const struct {
        QStringList arguments;
        int code;
        const char *out; // in standard output
        const char *err; // in standard error
    } cases[] = {
        {{QStringLiteral("--help")}, 0, "usage: sorvanectl", ""},
        {{QStringLiteral("-h")}, 0, "usage: sorvanectl", ""},
        {{QStringLiteral("help")}, 0, "import-listings", ""},
        {{QStringLiteral("call"), QStringLiteral("--help")}, 0, "usage: sorvanectl", ""},
        {{}, 2, "", "usage: sorvanectl"},
        {{QStringLiteral("frob")}, 2, "", "unknown verb: frob"},
        {{QStringLiteral("init"), QStringLiteral("--bogus")}, 2, "", "unknown option: --bogus"},
        {{QStringLiteral("init"), QStringLiteral("-x")}, 2, "", "unknown option: -x"},
        {{QStringLiteral("call"), QStringLiteral("GetStore"), QStringLiteral("-1"), QStringLiteral("--account")},
         2,
         "",
         "option --account needs a value"},
        {{QStringLiteral("schema-sql"), QStringLiteral("oracle")}, 2, "", "unknown dialect: oracle"},
        {{QStringLiteral("schema-sql"), QStringLiteral("sqlite")}, 0, "CREATE TABLE", ""},
        {{QStringLiteral("call"), QStringLiteral("GetStore"), QStringLiteral("-1"), QStringLiteral("--env"),
          QStringLiteral("PROD")},
         2,
         "",
         "unknown environment: PROD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CtlRun run = sorvanectl(c.arguments);
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.out))) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err))) << run.err.toStdString();
    }
}

// --account chooses the account and token of a call; whatever is refused is refused before
// anything leaves.
TEST_F(CtlTest, AccountOfEveryCall) {
    const struct {
        QStringList arguments;
        int code;
        const char *err;
        const char *token; // of the request sent; nullptr: nothing sent
    } cases[] = {
        {{QStringLiteral("call"), QStringLiteral("GeteBayDetails"), QStringLiteral("-1"), QStringLiteral("--account"),
          QStringLiteral("huaxia")},
         0,
         "",
         "AgAAAA**CTL-TOKEN"},
        {{QStringLiteral("call"), QStringLiteral("GetStore"), QStringLiteral("-1")}, 2, "needs --account", nullptr},
        {{QStringLiteral("call"), QStringLiteral("GetStore"), QStringLiteral("-1"), QStringLiteral("--account"),
          QStringLiteral("nobody")},
         1,
         "no such account: nobody",
         nullptr},
        {{QStringLiteral("call"), QStringLiteral("GetSellerTransactions"), QStringLiteral("-1"),
          QStringLiteral("--account"), QStringLiteral("nobody")},
         1,
         "no such account: nobody",
         nullptr},
        {{QStringLiteral("call"), QStringLiteral("GetFoo"), QStringLiteral("-1"), QStringLiteral("--account"),
          QStringLiteral("huaxia")},
         2,
         "unknown call: GetFoo; nothing was sent",
         nullptr},
        {{QStringLiteral("call"), QStringLiteral("EndItem"), QStringLiteral("7 or 1=1")},
         2,
         "not a record number",
         nullptr},
        // A record goes with its own account's token, never another's.
        {{QStringLiteral("call"), QStringLiteral("GetItem"), QStringLiteral("7"), QStringLiteral("--account"),
          QStringLiteral("other")},
         1,
         "belongs to account huaxia",
         nullptr},
        {{QStringLiteral("call"), QStringLiteral("GetItem"), QStringLiteral("7")}, 0, "", "AgAAAA**CTL-TOKEN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // Only the requests added after this length are taken as this run's.
        const qsizetype before = m_sim.journal(QString()).size();
        const CtlRun run = ctl(c.arguments);
        EXPECT_EQ(run.code, c.code) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err))) << run.err.toStdString();
        const QList<QJsonObject> sent = m_sim.journal(QString()).mid(before);
        // A null token marks a case that must send nothing at all, such as an unknown call, a
        // missing account or a key like "7 or 1=1".
        if (!c.token) {
            EXPECT_TRUE(sent.isEmpty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1);
        // Exactly one request, and its body carries the expected token in the eBayAuthToken
        // element; for GetItem 7 without --account, that is the token of the record's owner,
        // huaxia.
        EXPECT_TRUE(sent[0]
                        .value(QStringLiteral("body"))
                        .toString()
                        .contains(QStringLiteral("<eBayAuthToken>%1</eBayAuthToken>").arg(QString::fromUtf8(c.token))));
    }
}

// The drafts go to a spreadsheet and back; a file with a bad row is refused as a whole.
TEST_F(CtlTest, DraftsToASpreadsheetAndBack) {
    // The title holds a comma and quotes, and the description holds HTML, Chinese text and a
    // newline, so the CSV quoting must survive a round trip; importing the same file then reports
    // 1 unchanged.
    ASSERT_TRUE(QSqlQuery(m_ctx->dm().database())
                    .exec(QStringLiteral("insert into sor_tab_temp_items(Title,Description) values('Lamp, \"big\"',"
                                         "'<p>台灯</p>\nline 2')")));
    const QString file = m_home.path(QStringLiteral("drafts.csv"));
    CtlRun run = ctl({QStringLiteral("drafts-export"), file});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("1 drafts written to %1\n").arg(file));
    run = ctl({QStringLiteral("drafts-import"), file});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("0 drafts added, 0 updated, 1 unchanged\n"));

    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::Append));
    csv.write("77,x\r\n");
    csv.close();
    run = ctl({QStringLiteral("drafts-import"), file});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("line 4: 2 fields"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("nothing was written"))) << run.err.toStdString();
}

// Settings the program cannot use stop it before it touches the database or the network.
TEST_F(CtlTest, UnusableSettingsStopEveryVerb) {
    // Each case spoils the settings in one way: a Timeout of zero, a negative Timeout, or a folder
    // where the settings file should be. The expected message names the bad key and value, or the
    // file.
    const QString config = m_home.home().configFile();
    const struct {
        const char *name;
        std::function<void()> spoil;
        const char *message;
    } cases[] = {
        {"timeout off", [&] { IniFile::write(config, QStringLiteral("Network"), QStringLiteral("Timeout"), "0"); },
         "[Network] Timeout=0"},
        {"negative", [&] { IniFile::write(config, QStringLiteral("PayPal"), QStringLiteral("Timeout"), "-5"); },
         "[PayPal] Timeout=-5"},
        {"a folder",
         [&] {
             QFile::remove(config);
             QDir().mkdir(config);
         },
         "SorConfig.ini"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        const qsizetype before = m_sim.journal(QString()).size();
        // Both a local verb and a network call must exit 1, with standard error starting
        // "settings: " and nothing on standard output; the journal check after the loop shows no
        // request went out.
        for (const QStringList &verb :
             {QStringList{QStringLiteral("init")},
              QStringList{QStringLiteral("call"), QStringLiteral("GeteBayDetails"), QStringLiteral("-1"),
                          QStringLiteral("--account"), QStringLiteral("huaxia")}}) {
            const CtlRun run = ctl(verb);
            EXPECT_EQ(run.code, 1);
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("settings: "))) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        }
        EXPECT_EQ(m_sim.journal(QString()).size(), before);
        // Restores the home before the next case. It removes the folder if one was made and writes
        // the simulator settings again. It then clears both Timeout keys, so each case meets only
        // its own spoiled setting.
        QDir().rmdir(config);
        SimServer::configure(config, m_sim);
        IniFile::write(config, QStringLiteral("Network"), QStringLiteral("Timeout"), QString());
        IniFile::write(config, QStringLiteral("PayPal"), QStringLiteral("Timeout"), QString());
    }
}

} // namespace
