/*
 * Tests BuyerMessages, which checks reply text, stages replies to buyer questions in
 * sor_tab_ReplyMessages, and turns order rows into filled-in site messages and outbox mails. A
 * reply is staged from a base that load() reads and stageReply() later checks against the
 * database. So a question deleted in between, a failed insert, or a reply that has meanwhile left
 * the Waiting state changes the outcome. The fixture adds one unanswered question with LocalNo 5,
 * and the database tests run once per backend.
 */
#include "../import/ImportTestSupport.h"

#include "messages/BuyerMessages.h"
#include "queue/SendQueues.h"

#include <QDateTime>

namespace {

// A fixed moment, so the stored CreationDate and the filled [[date]] value are predictable.
const QDateTime Now(QDate(2024, 3, 10), QTime(9, 30, 5));

// Length is counted in bytes after trimming, against 4000: one byte per ASCII letter, two per
// Chinese character and four for a character beyond the BMP. For example, 3996 letters plus one
// emoji is 3996 + 4 = 4000 and passes, while 3997 letters plus it is 4001 and is refused.
TEST(ReplyLengthTest, CountsBytesAsTheSellersCodePage) {
    const QString chinese(2000, QChar(0x4F60)); // 你: two bytes
    const struct {
        const char *name;
        QString body;
        const char *problem;
    } cases[] = {
        {"4000 letters", QString(4000, u'a'), ""},
        {"4001 letters", QString(4001, u'a'), "Message body max length can not over 4000"},
        {"2000 Chinese characters", chinese, ""},
        {"2000 Chinese characters and a letter", chinese + u'a', "Message body max length can not over 4000"},
        {"blanks around do not count", u' ' + QString(4000, u'a') + QStringLiteral(" \n"), ""},
        {"only blanks", QStringLiteral(" \n\t"), "Message body can not be Empty"},
        {"a character beyond the BMP is four bytes", QString(3996, u'a') + QString::fromUtf8("😀"), ""},
        {"and one more is too many", QString(3997, u'a') + QString::fromUtf8("😀"),
         "Message body max length can not over 4000"},
    };
    for (const auto &c : cases) {
        // An empty problem string means the body is accepted.
        EXPECT_EQ(BuyerMessages::replyBodyProblem(c.body), QString::fromUtf8(c.problem)) << c.name;
    }
}

class BuyerMessagesTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        if (!m_ctx) {
            return;
        }
        // The question every test replies to: LocalNo 5 on shop1, starting Unanswered.
        exec(
            QStringLiteral("insert into sor_tab_GetMemberMessages(LocalNo,ItemID,MessageID,SenderID,Subject,Title,Body,"
                           "MessageStatus,account_name) values(5,'110001','M5','zoe','Size?','Jeans','Is it M?',"
                           "'Unanswered','shop1')"));
    }

    // Loads the base first, as the reply window does, and stages with the base's own subject.
    // Returns the new or changed reply's LocalNo, or -1 with the reason in error.
    qint64 reply(BuyerMessages::Source source, qint64 localNo, const QString &body, QString *error = nullptr) {
        BuyerMessages messages(m_ctx->dm().database());
        const BuyerMessages::ReplyBase base = messages.load(source, localNo);
        EXPECT_TRUE(base.found);
        return messages.stageReply(source, localNo, base, base.subject, body, QStringLiteral("Admin"), Now, error);
    }
};

TEST_P(BuyerMessagesTest, AReplyIsQueuedAndItsQuestionAnsweredTogether) {
    const QString body = QStringLiteral("Yes & it fits <M> \"true\" 尺码合适");
    // Leading and trailing blanks are trimmed before storing, while angle brackets, quotes and
    // ampersands are stored unescaped. The reply copies item, title, sender, subject and message
    // id from the question and starts NoSend.
    const qint64 id = reply(BuyerMessages::Source::Question, 5, QStringLiteral("  ") + body + QStringLiteral("\n"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(rows(QStringLiteral("select ItemID,Title,SenderID,Subject,Body,MessageID,MessageStatus,CreationDate,"
                                  "account_name,username from sor_tab_ReplyMessages")),
              (Rows{{"110001", "Jeans", "zoe", "Size?", str(body), "M5", "NoSend", "2024-03-10 09:30:05", "shop1",
                     "Admin"}}));
    // Answering the question is part of the same step as storing the reply.
    EXPECT_EQ(value(QStringLiteral("select MessageStatus from sor_tab_GetMemberMessages where LocalNo=5")), "Answered");

    // The question went away while the window was open: no reply is left behind without it.
    exec(QStringLiteral("delete from sor_tab_ReplyMessages"));
    BuyerMessages messages(m_ctx->dm().database());
    const BuyerMessages::ReplyBase base = messages.load(BuyerMessages::Source::Question, 5);
    // The base was loaded while the question existed, so stageReply must re-read it, return -1
    // with an error and leave no reply row.
    exec(QStringLiteral("delete from sor_tab_GetMemberMessages"));
    QString error;
    EXPECT_EQ(messages.stageReply(BuyerMessages::Source::Question, 5, base, base.subject, QStringLiteral("again"),
                                  QStringLiteral("Admin"), Now, &error),
              -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_ReplyMessages")), 0);

    // The reply cannot be stored: the question stays unanswered and the caller hears why.
    exec(QStringLiteral("insert into sor_tab_GetMemberMessages(LocalNo,ItemID,MessageID,SenderID,Subject,Title,Body,"
                        "MessageStatus,account_name) values(5,'110001','M5','zoe','Size?','Jeans','Is it M?',"
                        "'Unanswered','shop1')"));
    // Dropping the reply table makes the insert fail; the question must stay Unanswered, so
    // marking it answered is undone along with the failed insert.
    exec(QStringLiteral("drop table sor_tab_ReplyMessages"));
    error.clear();
    EXPECT_EQ(reply(BuyerMessages::Source::Question, 5, QStringLiteral("again"), &error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(value(QStringLiteral("select MessageStatus from sor_tab_GetMemberMessages where LocalNo=5")),
              "Unanswered");
}

TEST_P(BuyerMessagesTest, AnUnsentReplyIsChangedInPlaceAndASentOneCopied) {
    const qint64 first = reply(BuyerMessages::Source::Question, 5, QStringLiteral("first"));
    ASSERT_GT(first, 0);
    // Replying to a reply that is still Waiting updates that row and returns its own LocalNo.
    EXPECT_EQ(reply(BuyerMessages::Source::Reply, first, QStringLiteral("second")), first);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_ReplyMessages")), 1);

    // Sent (or being sent, or uncertain) meanwhile: it stays as it went, the edit is a new reply.
    for (const char *state : {"Sent", "Sending", "Uncertain"}) {
        exec(QStringLiteral("update sor_tab_ReplyMessages set MessageStatus='%1' where LocalNo=%2")
                 .arg(QLatin1String(state))
                 .arg(first));
        BuyerMessages messages(m_ctx->dm().database());
        BuyerMessages::ReplyBase base = messages.load(BuyerMessages::Source::Reply, first);
        // A stale base still saying Waiting: stageReply must check the stored status itself rather
        // than trust the base.
        base.status = SendStates::Waiting; // as the window read it before
        const qint64 copy = messages.stageReply(BuyerMessages::Source::Reply, first, base, base.subject,
                                                QStringLiteral("third"), QStringLiteral("Admin"), Now);
        // A new row with a larger LocalNo holds the edit, and the original keeps its body.
        // Deleting the copy leaves one row for the next state.
        EXPECT_GT(copy, first) << state;
        EXPECT_EQ(value(QStringLiteral("select Body from sor_tab_ReplyMessages where LocalNo=%1").arg(first)), "second")
            << state;
        exec(QStringLiteral("delete from sor_tab_ReplyMessages where LocalNo=%1").arg(copy));
    }
}

TEST_P(BuyerMessagesTest, EachOrderGetsItsOwnFilledMessageAndMail) {
    // Anna's title holds an ampersand and the second order's title holds angle brackets, to check
    // escaping in the mail body.
    for (const char *row : {"11,'110001','T11','anna','anna@example.com','Jeans & Co'",
                            "12,'110002','T12','王小明','wang@example.com','Teapot <Jade>'",
                            "13,'110009','T13','bo','bo@example.com','Lamp'"}) {
        exec(QStringLiteral("insert into sor_tab_GetSellerTransactions(LocalNo,ItemID,TransactionID,UserID,Email,Title,"
                            "account_name) values(%1,'shop1')")
                 .arg(QString::fromUtf8(row)));
    }
    // Item 110001 has a web URL, 110002 a javascript: URL and 110009 no item row, so only the
    // first mail gets a real link.
    exec(QStringLiteral("insert into sor_tab_items(LocalNo,eBayItemID,ViewItemURL) values(1,'110001',"
                        "'https://example.com/itm/110001'),(2,'110002','javascript:alert(1)')"));
    const BuyerMessages::Staged staged =
        BuyerMessages(m_ctx->dm().database())
            .stageOrderMessages({11, 12, 13, 99}, QStringLiteral(" Thanks [[userid]] "),
                                QStringLiteral("Hi [[userid]],\nyour [[title]] ships [[date]]"), true,
                                QStringLiteral("shop@example.com"), QStringLiteral("Admin"), Now);
    // Orders 11 to 13 each give one site message and one mail; the unknown order 99 becomes the
    // only failure, and its message names the number.
    EXPECT_EQ(staged.messages, 3);
    EXPECT_EQ(staged.mails, 3);
    EXPECT_EQ(staged.messageIds.size(), 3);
    ASSERT_EQ(staged.failures.size(), 1);
    EXPECT_TRUE(staged.failures.first().contains(QStringLiteral("99")));
    // The subject is never filled.
    EXPECT_EQ(
        rows(QStringLiteral("select ItemID,TransactionID,RecipientID,Subject,Body,MessageStatus,account_name "
                            "from sor_tab_NewMessages order by LocalNo")),
        (Rows{{"110001", "T11", "anna", "Thanks [[userid]]", "Hi anna,\nyour Jeans & Co ships 2024-03-10", "NoSend",
               "shop1"},
              {"110002", "T12", "王小明", "Thanks [[userid]]", "Hi 王小明,\nyour Teapot <Jade> ships 2024-03-10",
               "NoSend", "shop1"},
              {"110009", "T13", "bo", "Thanks [[userid]]", "Hi bo,\nyour Lamp ships 2024-03-10", "NoSend", "shop1"}}));
    // Mail bodies are HTML: text escaped, line breaks kept, only a web page linked.
    EXPECT_EQ(
        rows(QStringLiteral("select recipient,EmailAccount,body,status from sor_tab_mailOutbox order by LocalNo")),
        (Rows{{"anna@example.com", "shop@example.com",
               "Hi anna,<br>your Jeans &amp; Co ships 2024-03-10<br>About ITEMID:110001,<a "
               "href=\"https://example.com/itm/110001\">Jeans &amp; Co</a>",
               "NoSend"},
              {"wang@example.com", "shop@example.com",
               "Hi 王小明,<br>your Teapot &lt;Jade&gt; ships 2024-03-10<br>About ITEMID:110002,<a href=\"\">Teapot "
               "&lt;Jade&gt;</a>",
               "NoSend"},
              {"bo@example.com", "shop@example.com",
               "Hi bo,<br>your Lamp ships 2024-03-10<br>About ITEMID:110009,<a href=\"\">Lamp</a>", "NoSend"}}));
}

// Runs each test in this fixture once per backend.
INSTANTIATE_FOR_BACKENDS(BuyerMessagesTest);

} // namespace
