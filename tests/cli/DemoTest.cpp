/*
 * Drives the command-line tool and the demo shell scripts end to end against a rehearsal
 * marketplace, with every child process started by runIn. Each child gets the built simulator and
 * tool paths in its environment and starts in the source directory. The test initialises a home
 * and starts the simulator with demo-sim.sh. It then adds accounts with demo-accounts.sh, and only
 * then opens an AppContext on the same home so it can read what the tool stored. Download calls
 * run first, then a copied listing and a seeded order go through the item and order calls.
 * TearDown asks demo-sim.sh to stop the simulator, whatever the test's outcome.
 */
#include "TestHome.h"

#include "lists/RecordOperations.h"
#include "settings/IniFile.h"

#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// code stays -1 when the child times out or does not exit normally, so an `ASSERT_EQ(..., 0)`
// fails while output still holds what the child printed.
struct Ran {
    int code = -1;
    QString output;
};

// Stdout and stderr are merged into one channel, so output interleaves both streams in the order
// the child wrote them. The wait is capped at 120000 ms, that is 120 s.
Ran runIn(const QString &program, const QStringList &arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SORVANE_SIM"), QStringLiteral(SORVANE_SIM_BIN));
    env.insert(QStringLiteral("SORVANECTL"), QStringLiteral(SORVANECTL_BIN));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(QStringLiteral(SORVANE_SOURCE_DIR));
    p.start(program, arguments);
    Ran ran;
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit) {
        ran.code = p.exitCode();
    }
    // Read after the wait so it holds everything written, including the partial output of a child
    // that hit the time limit.
    ran.output = QString::fromUtf8(p.readAll());
    return ran;
}

QString script(const char *name) {
    // Concatenates the literal path at compile time, so SORVANE_SOURCE_DIR must be a string
    // literal macro.
    return QStringLiteral(SORVANE_SOURCE_DIR "/scripts/") + QLatin1String(name);
}

// The rehearsal marketplace of "scripts/run.sh --demo", set up by the same scripts: every call the
// desk offers goes through with the seeded sellers and the first shipping profile.
class DemoTest : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so the simulator started by the test is asked to stop
    // every time; the result of the stop is ignored.
    void TearDown() override { runIn(script("demo-sim.sh"), {m_dir.path(), QStringLiteral("--stop")}); }

    // arguments is taken by value, so the two prepends change a copy and yield "--home <dir> ..."
    // in that order.
    Ran ctl(QStringList arguments) {
        arguments.prepend(m_dir.path());
        arguments.prepend(QStringLiteral("--home"));
        return runIn(QStringLiteral(SORVANECTL_BIN), arguments);
    }
    // Returns the first column of the first row as text, and an empty string both when the query
    // fails and when it yields no row, so callers treat empty as "not found".
    QString value(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
    }

    // Declared before m_ctx, so m_ctx and its database are destroyed before the temporary
    // directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_F(DemoTest, EveryCallWorksOffline) {
    // init has to run before demo-sim.sh, which is handed the same home directory.
    ASSERT_EQ(ctl({QStringLiteral("init")}).code, 0);
    const Ran sim = runIn(script("demo-sim.sh"), {m_dir.path()});
    ASSERT_EQ(sim.code, 0) << sim.output.toStdString();
    // Adding an account signs in on the rehearsal marketplace's own page.
    const QString endpoint =
        IniFile::read(ProgramHome(m_dir.path()).configFile(), QStringLiteral("EBAY"), QStringLiteral("Endpoint"));
    // SignInUrl must be Endpoint with "/ws/api.dll" swapped for "/ws/eBayISAPI.dll"; the copy is
    // needed because replace modifies its string in place.
    EXPECT_EQ(
        IniFile::read(ProgramHome(m_dir.path()).configFile(), QStringLiteral("EBAY"), QStringLiteral("SignInUrl")),
        QString(endpoint).replace(QStringLiteral("/ws/api.dll"), QStringLiteral("/ws/eBayISAPI.dll")));
    const Ran accounts = runIn(script("demo-accounts.sh"), {m_dir.path()});
    ASSERT_EQ(accounts.code, 0) << accounts.output.toStdString();
    // Opened only after both scripts succeeded, so the database it reads already holds the
    // accounts they added.
    m_ctx = std::make_unique<AppContext>(ProgramHome(m_dir.path()));
    QString error;
    ASSERT_TRUE(StartDatabase(*m_ctx, &error)) << error.toStdString();
    // Ordering by name and taking the first row picks the alphabetically first seller.
    const QString seller = value(QStringLiteral("select account_name from sor_tab_eBayAccounts order by account_name"));
    ASSERT_FALSE(seller.isEmpty());
    EXPECT_TRUE(value(QStringLiteral("select PayPalEmailAddress from sor_tab_eBayAccounts")).contains(u'@'));
    EXPECT_FALSE(value(QStringLiteral("select PayPalAPISignature from sor_tab_eBayAccounts")).isEmpty());

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // From today minus 119 days to today inclusive spans 120 calendar days.
    const QString from = QDate::currentDate().addDays(-119).toString(Qt::ISODate);
    const Ran imported = ctl({QStringLiteral("import-listings"), QStringLiteral("--account"), seller,
                              QStringLiteral("--from"), from, QStringLiteral("--to"), today});
    ASSERT_EQ(imported.code, 0) << imported.output.toStdString();
    // EXPECT rather than ASSERT, so one failing download still lets the others run and report.
    for (const char *download :
         {"GetSellerTransactions", "GetMemberMessages", "GetSellerList", "GetUserDisputes", "GetBestOffers"}) {
        const Ran ran = ctl({QStringLiteral("call"), QLatin1String(download), QStringLiteral("-1"),
                             QStringLiteral("--account"), seller});
        EXPECT_EQ(ran.code, 0) << download << ": " << ran.output.toStdString();
    }
    // Every paid order got its PayPal details.
    EXPECT_EQ(value(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions where PaidTime<>'' and "
                                   "ExternalTransactionID<>'' and (ppPAYERID is null or ppPAYERID='')")),
              QStringLiteral("0"));

    // A copy of a live listing waits to be listed with the first profile and return policy.
    const QString live = value(QStringLiteral("select min(LocalNo) from sor_tab_items where EbayStatus=1 and "
                                              "ListingType='FixedPriceItem' and account_name='%1'")
                                   .arg(seller));
    // min() over no matching rows gives a NULL row, which value() turns into an empty string, so
    // this catches a seller with no live fixed-price listing.
    ASSERT_FALSE(live.isEmpty());
    ASSERT_TRUE(RecordOperations(m_ctx->dm().database(), m_ctx->dm().dialect())
                    .copy(false, {live.toLongLong()}, QStringLiteral("Admin"), &error))
        << error.toStdString();
    // The copy is taken to be the newest record, the one with the highest LocalNo.
    const QString copy = value(QStringLiteral("select max(LocalNo) from sor_tab_items"));
    ASSERT_TRUE(
        QSqlQuery(m_ctx->dm().database())
            .exec(
                QStringLiteral("update sor_tab_items set Shipping_ID=1,ReturnPolicy_ID=1 where LocalNo=%1").arg(copy)));
    const QString order = value(
        QStringLiteral("select min(LocalNo) from sor_tab_GetSellerTransactions where account_name='%1'").arg(seller));
    // Gives the chosen order a tracking number and carrier before the order calls below run on it.
    ASSERT_TRUE(QSqlQuery(m_ctx->dm().database())
                    .exec(QStringLiteral("update sor_tab_GetSellerTransactions set ShipmentTrackingNumber="
                                         "'RR123456785CN',ShippingCarrierUsed='China Post' where LocalNo=%1")
                              .arg(order)));
    // Order matters: VerifyAddItem runs before AddItem on the copy, and EndItem before RelistItem,
    // so the copy ends the run listed again.
    const struct {
        const char *call;
        QString key;
    } calls[] = {
        {"VerifyAddItem", copy}, {"AddItem", copy},       {"ReviseItem", live},
        {"GetItem", live},       {"CompleteSale", order}, {"LeaveFeedback", order},
        {"GetFeedback", order},  {"EndItem", copy},       {"RelistItem", copy},
    };
    for (const auto &c : calls) {
        // These calls pass only the record key, unlike the downloads above, which name the
        // account.
        const Ran ran = ctl({QStringLiteral("call"), QLatin1String(c.call), c.key});
        EXPECT_EQ(ran.code, 0) << c.call << " " << c.key.toStdString() << ": " << ran.output.toStdString();
    }
    // After EndItem followed by RelistItem, the copy's EbayStatus is back to 1.
    EXPECT_EQ(value(QStringLiteral("select EbayStatus from sor_tab_items where LocalNo=%1").arg(copy)),
              QStringLiteral("1"));
}

} // namespace
