/*
 * Tests the mail-account and send-mail verbs. mail-account takes the password on standard input
 * and must not print it. send-mail sends the rows marked NoSend through a local SMTP test server
 * and marks each sent row Sent, leaving the failed one waiting. Naming a key sends that row again
 * whatever its status.
 */
#include "CtlRun.h"
#include "SmtpTestServer.h"
#include "TestHome.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Checked to be absent from every stdout and stderr the tool writes.
const QString Password = QStringLiteral("mail-pw-7Q!");

class MailVerbsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
    }
    // input is fed to the tool's standard input; by default it is empty.
    CtlRun ctl(QStringList arguments, const QByteArray &input = {}) {
        return sorvanectl(QStringList{QStringLiteral("--home"), m_home.home().dir()} + arguments, input);
    }
    QStringList column(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList values;
        while (q.next()) {
            values << q.value(0).toString();
        }
        return values;
    }
    // Adds one waiting row with status NoSend; rows get LocalNo in the order they are queued.
    void queue(const QString &recipient) {
        QSqlQuery q(m_ctx->dm().database());
        q.prepare(QStringLiteral("insert into sor_tab_mailOutbox(account_name,EmailAccount,recipient,subject,body,"
                                 "maildate,status) values('shop1','shop@example.com',:r,'Hi','<p>x</p>','','NoSend')"));
        q.bindValue(QStringLiteral(":r"), recipient);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_F(MailVerbsTest, MailAccountIsCheckedAndItsPasswordComesOnStandardInput) {
    struct Case {
        const char *name;
        QStringList arguments;
        QByteArray input;
        int code;
    };
    // The first three cases are refused with exit 2: an address without '@', port 99999, and an
    // empty input with no password. Only the last case is stored.
    const Case cases[] = {
        {"bad address", {"--email", "shop", "--smtp", "smtp.example.com", "--smtp-port", "465"}, "pw\n", 2},
        {"port", {"--email", "shop@example.com", "--smtp", "smtp.example.com", "--smtp-port", "99999"}, "pw\n", 2},
        {"no password", {"--email", "shop@example.com", "--smtp", "smtp.example.com", "--smtp-port", "465"}, "", 2},
        {"stored",
         {"--email", "shop@example.com", "--smtp", "smtp.example.com", "--smtp-port", "465", "--pop3",
          "pop.example.com", "--pop3-port", "995"},
         Password.toUtf8() + "\n",
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CtlRun run = ctl(QStringList{QStringLiteral("mail-account")} + c.arguments, c.input);
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        // Checked for refused and stored runs alike, on both streams together.
        EXPECT_FALSE((run.out + run.err).contains(Password));
    }
    // Exactly one row proves that the refused cases stored nothing, and that the password is
    // stored as given.
    EXPECT_EQ(
        column(QStringLiteral("select EmailAccount||' '||smtp||' '||smtpport||' '||psw from sor_tab_mailAccount")),
        QStringList{QStringLiteral("shop@example.com smtp.example.com 465 ") + Password});
}

TEST_F(MailVerbsTest, SendMailSendsWaitingRowsOnceAndNamedRowsAgain) {
    SmtpTestServer smtp;
    REQUIRE_SMTP(smtp, QStringLiteral("shop@example.com"), Password);
    m_home.writeConfig(QStringLiteral("TLS"), QStringLiteral("CAFile"), smtp.caFile());
    ASSERT_EQ(ctl({"mail-account", "--email", "shop@example.com", "--smtp", "127.0.0.1", "--smtp-port",
                   QString::number(smtp.port())},
                  Password.toUtf8() + "\n")
                  .code,
              0);
    queue(QStringLiteral("bob@example.org"));
    // The middle row is the one that fails, as the statuses checked below show.
    queue(QStringLiteral("refused@example.org"));
    queue(QStringLiteral("amy@example.net"));

    const CtlRun first = ctl({QStringLiteral("send-mail")});
    // Exit 1 because one of the three rows failed.
    EXPECT_EQ(first.code, 1) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("发送成功 2 封，失败 1 封"))) << first.out.toStdString();
    EXPECT_FALSE((first.out + first.err).contains(Password));
    EXPECT_EQ(column(QStringLiteral("select status from sor_tab_mailOutbox order by LocalNo")),
              (QStringList{"Sent", "NoSend", "Sent"}));

    // Again without keys: only the waiting row is tried.
    const CtlRun second = ctl({QStringLiteral("send-mail")});
    EXPECT_TRUE(second.out.contains(QStringLiteral("发送成功 0 封，失败 1 封"))) << second.out.toStdString();
    // Still two messages, so the retried row never reached the server as a message.
    EXPECT_EQ(smtp.journal(QStringLiteral("message")).size(), 2);

    // Named, a sent row goes again.
    const CtlRun named = ctl({QStringLiteral("send-mail"), QStringLiteral("1")});
    // Naming row 1 sends it again although it is already Sent, making the third message.
    EXPECT_EQ(named.code, 0) << named.out.toStdString() << named.err.toStdString();
    EXPECT_EQ(smtp.journal(QStringLiteral("message")).size(), 3);
    EXPECT_EQ(ctl({QStringLiteral("send-mail"), QStringLiteral("1,x")}).code, 2);
}

} // namespace
