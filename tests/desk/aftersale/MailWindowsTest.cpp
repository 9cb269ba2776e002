#include "SmtpTestServer.h"
#include "TestHome.h"

#include "aftersale/TfrmSendRecMail.h"
#include "aftersale/TfrmSetupEmailAccount.h"
#include "aftersale/TfrmWriteMail.h"
#include "aftersale/TfrmWritePUBADEMAIL.h"
#include "mail/MailAccount.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class MailWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        m_ctx->CurrentAccount.account_name = QStringLiteral("shop1");
    }
    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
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
    template <typename T> static T *child(QWidget &w, const char *name) {
        T *c = w.findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    // The POP fields are left empty, since only SMTP is used; the port defaults to 465 and the
    // send test passes in the test server's port.
    void storeAccount(int port = 465) {
        ASSERT_TRUE(MailAccountStore(m_ctx->dm().database())
                        .save({"shop1", "shop@example.com", "pw", "", "", "127.0.0.1", QString::number(port)}));
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

TEST_F(MailWindowsTest, TheAccountWindowMasksThePasswordAndChecksWhatItSaves) {
    // "http" is refused as an SMTP port, while "465" saves, and the address with its surrounding
    // spaces is stored trimmed.
    for (const char *port : {"http", "465"}) {
        TfrmSetupEmailAccount window(*m_ctx, m_prompter);
        EXPECT_EQ(child<QLineEdit>(window, "Edit2")->echoMode(), QLineEdit::Password);
        child<QLineEdit>(window, "Edit1")->setText(QStringLiteral(" shop@example.com "));
        child<QLineEdit>(window, "Edit2")->setText(QStringLiteral("pw-1"));
        child<QLineEdit>(window, "Edit6")->setText(QLatin1String(port));
        child<QPushButton>(window, "RzBitBtn1")->click();
    }
    EXPECT_EQ(m_prompter.messages, (QStringList{"Smtp端口应是 1 到 65535 的数字", "保存完毕"}));
    // Saving again replaces the one row.
    TfrmSetupEmailAccount again(*m_ctx, m_prompter);
    EXPECT_EQ(child<QLineEdit>(again, "Edit1")->text(), QStringLiteral("shop@example.com"));
    child<QPushButton>(again, "RzBitBtn1")->click();
    EXPECT_EQ(column(QStringLiteral("select EmailAccount||' '||psw||' '||account_name from sor_tab_mailAccount")),
              QStringList{"shop@example.com pw-1 shop1"});
}

TEST_F(MailWindowsTest, WritingAMailChecksItsFields) {
    {
        TfrmWriteMail window(*m_ctx, m_prompter);
        // Without an account the send button is disabled, and the message is already shown when
        // the window is constructed.
        EXPECT_FALSE(child<QPushButton>(window, "RzBitBtn1")->isEnabled());
        EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("你还没有配置邮箱帐户"));
    }
    storeAccount();
    struct Case {
        const char *name;
        QString recipient;
        QString subject;
        QString body;
        // An empty message marks the success case; clearing the list each round lets the whole
        // list be compared exactly.
        QString message; // empty: queued and closed
    };
    const Case cases[] = {
        {"empty body", "bob@example.org", "Hi", "  ", "都不能为空"},
        {"bad address", "bob@example", "Hi", "x", "收信人地址不正确：bob@example"},
        {"queued", "bob@example.org", "你好", "<p>Hello</p>", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_prompter.messages.clear();
        TfrmWriteMail window(*m_ctx, m_prompter);
        child<QLineEdit>(window, "Edit1")->setText(c.recipient);
        child<QLineEdit>(window, "Edit2")->setText(c.subject);
        child<QPlainTextEdit>(window, "Memo1")->setPlainText(c.body);
        child<QPushButton>(window, "RzBitBtn1")->click();
        EXPECT_EQ(m_prompter.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    EXPECT_EQ(column(QStringLiteral("select recipient||'|'||subject||'|'||status||'|'||account_name from "
                                    "sor_tab_mailOutbox")),
              QStringList{"bob@example.org|你好|NoSend|shop1"});
}

TEST_F(MailWindowsTest, ThePromotionGoesToEveryCustomerOrToTheChosenOnes) {
    storeAccount();
    // The item belongs to shop2 while the current account is shop1; the queued mails take the
    // item's account.
    exec(QStringLiteral("insert into sor_tab_items(LocalNo,Title,StartPrice,account_name,ViewItemURL) values"
                        "(1,'Lamp','5','shop2','https://www.example.com/itm/1')"));
    for (int i = 0; i < 12; ++i) {
        exec(QStringLiteral("insert into sor_tab_CustomersInfo(UserID,Email) values('c%1','customer%1@example.com')")
                 .arg(i));
    }
    {
        // By default the mail goes to every stored customer; the twelve customers end up spread
        // over two outbox rows, each listing the shop's own address first.
        TfrmWritePUBADEMAIL window(*m_ctx, m_prompter, {1});
        // 选择 picks recipients from the customer file.
        EXPECT_TRUE(child<QPushButton>(window, "RzURLLabel1")->isEnabled());
        child<QLineEdit>(window, "Edit2")->setText(QStringLiteral("New lamps"));
        child<QPushButton>(window, "RzBitBtn1")->click();
        EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("保存完毕,请到gmail发件箱中查看并发送"));
    }
    const QStringList lists = column(QStringLiteral("select recipient from sor_tab_mailOutbox order by LocalNo"));
    ASSERT_EQ(lists.size(), 2);
    EXPECT_TRUE(lists[0].startsWith(QStringLiteral("shop@example.com,customer")));
    EXPECT_EQ(column(QStringLiteral("select distinct account_name from sor_tab_mailOutbox")), QStringList{"shop2"});

    TfrmWritePUBADEMAIL chosen(*m_ctx, m_prompter, {1});
    child<QRadioButton>(chosen, "RadioButton2")->setChecked(true);
    child<QLineEdit>(chosen, "Edit2")->setText(QStringLiteral("New lamps"));
    // 190 letters plus the 12-character "@example.com" make 202 characters, over the 200 limit, so
    // nothing is queued and the count stays 2.
    child<QLineEdit>(chosen, "Edit1")->setText(QString(190, u'a') + QStringLiteral("@example.com"));
    child<QPushButton>(chosen, "RzBitBtn1")->click();
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("指定收信人的email地址不能长于200字"));
    EXPECT_EQ(column(QStringLiteral("select count(*) from sor_tab_mailOutbox")), QStringList{"2"});
}

TEST_F(MailWindowsTest, TheSendingWindowSendsTheCheckedRowsAndCounts) {
    SmtpTestServer smtp;
    REQUIRE_SMTP(smtp, QStringLiteral("shop@example.com"), QStringLiteral("pw"));
    // The server's CA file is written to the TLS settings so the client accepts the test server's
    // certificate.
    m_home.writeConfig(QStringLiteral("TLS"), QStringLiteral("CAFile"), smtp.caFile());
    {
        TfrmSendRecMail nothing(*m_ctx, m_prompter, {}, false);
        nothing.run();
        EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("你还没有配置邮箱帐户"));
    }
    storeAccount(smtp.port());
    exec(QStringLiteral("insert into sor_tab_mailOutbox(LocalNo,recipient,subject,body,status) values"
                        "(1,'bob@example.org','Hi','x','NoSend'),(2,'refused@example.org','Hi','x','NoSend')"));
    {
        // With an account but no rows checked, sending stops with a message.
        TfrmSendRecMail nothing(*m_ctx, m_prompter, {}, false);
        nothing.run();
        EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("你没有选择任何邮件，请先勾选，然后发送"));
    }
    for (int press = 0; press < 2; ++press) {
        // Both presses pass keys 2 and 1. The first sends 1 and fails on the refused address 2;
        // the second finds 1 already gone from the queue and fails on 2 again.
        TfrmSendRecMail window(*m_ctx, m_prompter, {2, 1}, false);
        window.run();
    }
    EXPECT_TRUE(
        m_prompter.messages.at(m_prompter.messages.size() - 2).startsWith(QStringLiteral("发送成功 1 封，失败 1 封")))
        << m_prompter.messages.join(u'\n').toStdString();
    // The second press finds the sent row gone from the queue.
    EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("发送成功 0 封，失败 1 封，1 封不在发送队列里")))
        << m_prompter.messages.last().toStdString();
    // Only one message ever reached the server, so a sent row is never sent twice.
    EXPECT_EQ(smtp.journal(QStringLiteral("message")).size(), 1);
}

} // namespace
