/*
 * Runs the sorvanectl binary against a simulated marketplace to test three after-sale verbs:
 * replying to a buyer's question, messaging buyers from a named template, and authorising an
 * account. SetUp adds one buyer question to a seller scenario for huaxia and starts the simulator.
 * It points the home's settings at the simulator and opens a database context, which the tests use
 * to seed tables and read them back directly. Each test runs its verbs through ctl in a fixed
 * order: download, queue locally, then upload. It checks both the local tables and the simulator's
 * state or call journal.
 */
#include "CtlRun.h"
#include "SimServer.h"
#include "TestHome.h"

#include "settings/IniFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

const QString Token = QStringLiteral("AgAAAA**CTL-TOKEN");
const QString Body = QStringLiteral("Yes & it is <blue>, \"navy\" 深蓝色");

class AfterSaleVerbsTest : public ::testing::Test {
protected:
    // The scenario is edited as JSON before the simulator starts, so the added question exists
    // from the first request on.
    void SetUp() override {
        QJsonObject scenario = SimServer::sellerScenario(QStringLiteral("huaxia"), Token, 2);
        QJsonArray accounts = scenario.value(QStringLiteral("accounts")).toArray();
        QJsonObject account = accounts.first().toObject();
        // A single question from buyer_0 on listing 0; it is the only record GetMemberMessages
        // stores, which is why the reply test expects LocalNo 1.
        account.insert(QStringLiteral("messages"),
                       QJsonArray{QJsonObject{{QStringLiteral("listing"), 0},
                                              {QStringLiteral("sender"), QStringLiteral("buyer_0")},
                                              {QStringLiteral("body"), QStringLiteral("Is it blue? & <b>")},
                                              {QStringLiteral("created"), QStringLiteral("-1h")}}});
        // QJsonArray and QJsonObject hold values, not references, so the edited account has to be
        // written back into the array, and the array back into the scenario.
        accounts[0] = account;
        scenario.insert(QStringLiteral("accounts"), accounts);
        REQUIRE_SIM(m_sim, scenario, QStringList());
        SimServer::configure(m_home.home().configFile(), m_sim);
        // The sign-in address the authorise verb prints then lies on the simulator, and the
        // authorisation test reads the session from its SessID parameter.
        IniFile::write(m_home.home().configFile(), QStringLiteral("EBAY"), QStringLiteral("SignInUrl"),
                       m_sim.url(QStringLiteral("/ws/eBayISAPI.dll")));
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
    }

    // ASSERT_TRUE in a void helper only returns from the helper, so a failed statement is reported
    // but the calling test carries on.
    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    // Returns the first column of every row as text; a failed query is reported and yields an
    // empty list, so the comparison that follows fails as well.
    QStringList column(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList values;
        while (q.next()) {
            values << q.value(0).toString();
        }
        return values;
    }
    void storeAccount() {
        exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalEmailAddress) "
                            "values('huaxia','%1','pay@example.com')")
                 .arg(Token));
    }
    // The arguments are taken by value so that prepending "--home <dir>" leaves the caller's list
    // alone; input is written to the program's standard input.
    CtlRun ctl(QStringList arguments, const QByteArray &input = {}) {
        arguments.prepend(m_home.home().dir());
        arguments.prepend(QStringLiteral("--home"));
        return sorvanectl(arguments, input);
    }
    // Reads the simulator's whole state and returns its first account, the only one in this
    // scenario.
    QJsonObject simAccount() const {
        return QJsonDocument::fromJson(m_sim.get(QStringLiteral("/_sim/state")))
            .object()
            .value(QStringLiteral("accounts"))
            .toArray()
            .first()
            .toObject();
    }

    TestHome m_home;
    SimServer m_sim;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_F(AfterSaleVerbsTest, AReplyIsQueuedForItsQuestionsAccountAndArrivesIntact) {
    storeAccount();
    ASSERT_EQ(ctl({QStringLiteral("call"), QStringLiteral("GetMemberMessages"), QStringLiteral("-1"),
                   QStringLiteral("--account"), QStringLiteral("huaxia")})
                  .code,
              0);
    ASSERT_EQ(column(QStringLiteral("select LocalNo from sor_tab_GetMemberMessages")), QStringList{"1"});

    // The body goes in on standard input with a trailing newline. Both the stored and the
    // delivered body must equal Body without that newline, and Body's ampersand, angle brackets,
    // quotes and Chinese text must survive unchanged.
    const CtlRun queued = ctl({QStringLiteral("reply"), QStringLiteral("1")}, Body.toUtf8() + "\n");
    ASSERT_EQ(queued.code, 0) << queued.err.toStdString();
    EXPECT_TRUE(queued.out.contains(QStringLiteral("queued for account huaxia"))) << queued.out.toStdString();
    // Queuing marks the question Answered at once and adds one NoSend reply row that carries the
    // question's account and sender.
    EXPECT_EQ(column(QStringLiteral("select MessageStatus from sor_tab_GetMemberMessages")), QStringList{"Answered"});
    EXPECT_EQ(column(QStringLiteral("select account_name||'|'||SenderID||'|'||Body||'|'||MessageStatus from "
                                    "sor_tab_ReplyMessages")),
              QStringList{QStringLiteral("huaxia|buyer_0|") + Body + QStringLiteral("|NoSend")});

    // The upload takes the reply row's key 1 and turns its status to Sent; the simulator records
    // the response on the original question.
    const CtlRun sent = ctl({QStringLiteral("call"), QStringLiteral("AddMemberMessageRTQ"), QStringLiteral("1")});
    EXPECT_EQ(sent.code, 0) << sent.out.toStdString() << sent.err.toStdString();
    EXPECT_EQ(column(QStringLiteral("select MessageStatus from sor_tab_ReplyMessages")), QStringList{"Sent"});
    const QJsonObject message = simAccount().value(QStringLiteral("messages")).toArray().first().toObject();
    EXPECT_EQ(message.value(QStringLiteral("response")).toString(), Body);
    // Sent once: a second upload finds nothing waiting.
    EXPECT_EQ(ctl({QStringLiteral("call"), QStringLiteral("AddMemberMessageRTQ"), QStringLiteral("1")}).code, 1);
    // A journal length of one shows that the failed second upload never reached the simulator.
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddMemberMessageRTQ")).size(), 1);

    // Bad bodies and unknown records exit 1, and a key that is not a number is a usage error with
    // exit 2. A body of a space and a newline counts as empty, and 4001 characters is one over the
    // limit.
    const struct {
        QStringList arguments;
        QByteArray input;
        int code;
        const char *err;
    } refused[] = {
        {{QStringLiteral("reply"), QStringLiteral("1")}, " \n", 1, "Message body can not be Empty"},
        {{QStringLiteral("reply"), QStringLiteral("1")}, QByteArray(4001, 'a'), 1, "can not over 4000"},
        {{QStringLiteral("reply"), QStringLiteral("77")}, "hi", 1, "no received message 77"},
        {{QStringLiteral("reply"), QStringLiteral("x1")}, "hi", 2, "not a record number"},
    };
    for (const auto &c : refused) {
        const CtlRun run = ctl(c.arguments, c.input);
        EXPECT_EQ(run.code, c.code) << c.err;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err))) << run.err.toStdString();
    }
    // Still only the one reply row: none of the refused runs stored anything.
    EXPECT_EQ(column(QStringLiteral("select count(*) from sor_tab_ReplyMessages")), QStringList{"1"});
}

TEST_F(AfterSaleVerbsTest, MessagesFromTheFirstTemplateOfItsNameGoOncePerOrder) {
    storeAccount();
    ASSERT_EQ(ctl({QStringLiteral("call"), QStringLiteral("GetSellerTransactions"), QStringLiteral("-1"),
                   QStringLiteral("--account"), QStringLiteral("huaxia")})
                  .code,
              0);
    // Two templates share the name Thanks, and only the first one is used. Its [[userid]] and
    // [[title]] markers are filled in per order; for the first order they become buyer_0 and the
    // listing title "Salt & Pepper <Set>".
    exec(QStringLiteral("insert into sor_tab_MessagesTemplate(tempname,tempsubject,tempbody) values"
                        "('Thanks','Thank you & welcome','Hi [[userid]] & thanks for [[title]] 谢谢'),"
                        "('Thanks','Later','not this one')"));
    const QStringList orders =
        column(QStringLiteral("select LocalNo from sor_tab_GetSellerTransactions order by LocalNo"));
    ASSERT_EQ(orders.size(), 2);

    // Both order keys are given as one comma-joined argument, "1,2".
    const CtlRun queued =
        ctl({QStringLiteral("message"), orders.join(u','), QStringLiteral("--template"), QStringLiteral("Thanks")});
    ASSERT_EQ(queued.code, 0) << queued.err.toStdString();
    EXPECT_TRUE(queued.out.startsWith(QStringLiteral("2 messages queued from template 1:Thanks: 1,2")))
        << queued.out.toStdString();
    // Each queued message is uploaded on its own, by key 1 and then key 2.
    for (const QString &key : {QStringLiteral("1"), QStringLiteral("2")}) {
        const CtlRun sent = ctl({QStringLiteral("call"), QStringLiteral("AddMemberMessageAAQToPartner"), key});
        EXPECT_EQ(sent.code, 0) << sent.out.toStdString();
    }
    QStringList arrived;
    for (const QJsonValue &v : simAccount().value(QStringLiteral("sentMessages")).toArray()) {
        arrived << v[QStringLiteral("recipient")].toString() + u'|' + v[QStringLiteral("subject")].toString() + u'|' +
                       v[QStringLiteral("body")].toString();
    }
    // Sorted so that the comparison does not depend on the order in which the simulator recorded
    // the messages.
    arrived.sort();
    EXPECT_EQ(arrived, (QStringList{QStringLiteral("buyer_0|Thank you & welcome|Hi buyer_0 & thanks for Salt & Pepper "
                                                   "<Set> 谢谢"),
                                    QStringLiteral("buyer_1|Thank you & welcome|Hi buyer_1 & thanks for Salt & Pepper "
                                                   "<Set> 谢谢")}));

    // A missing --template option and a key list with a non-number are usage errors (2); an
    // unknown template name exits 1.
    const struct {
        QStringList arguments;
        int code;
        const char *err;
    } refused[] = {
        {{QStringLiteral("message"), QStringLiteral("1")}, 2, "--template NAME"},
        {{QStringLiteral("message"), QStringLiteral("1,x"), QStringLiteral("--template"), QStringLiteral("Thanks")},
         2,
         "not a record number: x"},
        {{QStringLiteral("message"), QStringLiteral("1"), QStringLiteral("--template"), QStringLiteral("Nope")},
         1,
         "no template named Nope"},
    };
    for (const auto &c : refused) {
        const CtlRun run = ctl(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.err;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err))) << run.err.toStdString();
    }
    // Two new messages remain, so none of the refused runs queued anything.
    EXPECT_EQ(column(QStringLiteral("select count(*) from sor_tab_NewMessages")), QStringList{"2"});
}

// The seller signs in at the printed address; the simulator's control endpoint stands in for the page.
TEST_F(AfterSaleVerbsTest, AccountAuthorisationAddsAndReauthorises) {
    // Starts the binary directly instead of through sorvanectl, because consent has to be given
    // while it is still waiting. It reads standard output until a line matches the address
    // pattern, and percent-decodes the captured SessID. It posts consent for huaxia to the
    // simulator and then waits for the program to exit.
    const auto authorise = [&](const QStringList &options) {
        QProcess p;
        p.start(QStringLiteral(SORVANECTL_BIN),
                QStringList{QStringLiteral("--home"), m_home.home().dir(), QStringLiteral("account-authorise"),
                            QStringLiteral("huaxia"), QStringLiteral("--wait"), QStringLiteral("30")} +
                    options);
        QString out;
        static const QRegularExpression address(QStringLiteral("^https?://\\S+SessID=(\\S+)$"),
                                                QRegularExpression::MultilineOption);
        QRegularExpressionMatch m;
        // Stops as soon as an address line has arrived, or when ten seconds pass with no new
        // output.
        while (!(m = address.match(out)).hasMatch() && p.waitForReadyRead(10000)) {
            out += QString::fromUtf8(p.readAllStandardOutput());
        }
        EXPECT_TRUE(m.hasMatch()) << out.toStdString() << p.readAllStandardError().toStdString();
        const QString session = QUrl::fromPercentEncoding(m.captured(1).toUtf8());
        EXPECT_TRUE(m_sim.post(QStringLiteral("/_sim/consent"), {{QStringLiteral("session"), session},
                                                                 {QStringLiteral("user"), QStringLiteral("huaxia")}}));
        p.waitForFinished(60000);
        CtlRun run;
        run.code = p.exitCode();
        // The output read while waiting for the address is kept and joined to whatever came after
        // it.
        run.out = out + QString::fromUtf8(p.readAllStandardOutput());
        run.err = QString::fromUtf8(p.readAllStandardError());
        return run;
    };
    // The stored token and PayPal address of huaxia, joined by a bar; an empty list means the
    // account row is missing.
    const auto stored = [&] {
        return column(QStringLiteral("select token||'|'||PayPalEmailAddress from sor_tab_eBayAccounts "
                                     "where account_name='huaxia'"));
    };

    const CtlRun added = authorise({QStringLiteral("--paypal"), QStringLiteral("pay@huaxia.example")});
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    // The simulator issues a fresh token, unlike the fixture's Token. It must be stored with the
    // given PayPal address, and it must not appear anywhere in the program's output.
    const QString token = simAccount().value(QStringLiteral("token")).toString();
    EXPECT_NE(token, Token);
    EXPECT_EQ(stored(), QStringList{token + QStringLiteral("|pay@huaxia.example")});
    EXPECT_FALSE((added.out + added.err).contains(token));

    // An account that is there already is refused before the marketplace is asked.
    const int sessions = int(m_sim.journal(QStringLiteral("GetSessionID")).size());
    const CtlRun again = ctl({QStringLiteral("account-authorise"), QStringLiteral("huaxia"), QStringLiteral("--paypal"),
                              QStringLiteral("x@example.com")});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("exists already"))) << again.err.toStdString();
    const CtlRun unknown =
        ctl({QStringLiteral("account-authorise"), QStringLiteral("nobody"), QStringLiteral("--reauthorise")});
    EXPECT_EQ(unknown.code, 1);
    // Naming a new account without any option is a usage error (2).
    EXPECT_EQ(ctl({QStringLiteral("account-authorise"), QStringLiteral("new_one")}).code, 2);
    EXPECT_EQ(m_sim.journal(QStringLiteral("GetSessionID")).size(), sessions);

    // A new token for the same account; its PayPal address stays.
    const CtlRun renewed = authorise({QStringLiteral("--reauthorise")});
    ASSERT_EQ(renewed.code, 0) << renewed.err.toStdString();
    const QString newer = simAccount().value(QStringLiteral("token")).toString();
    EXPECT_NE(newer, token);
    EXPECT_EQ(stored(), QStringList{newer + QStringLiteral("|pay@huaxia.example")});

    // Nobody agrees in time: nothing changes.
    const CtlRun late = ctl({QStringLiteral("account-authorise"), QStringLiteral("huaxia"),
                             QStringLiteral("--reauthorise"), QStringLiteral("--wait"), QStringLiteral("1")});
    EXPECT_EQ(late.code, 1);
    EXPECT_TRUE(late.err.contains(QStringLiteral("no consent within 1 seconds"))) << late.err.toStdString();
    EXPECT_EQ(stored(), QStringList{newer + QStringLiteral("|pay@huaxia.example")});
}

} // namespace
