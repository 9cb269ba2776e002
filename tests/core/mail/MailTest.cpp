/*
 * Tests the mail path from building a message to delivering it. MimeMessage::build turns the
 * subject, addresses and HTML body into a MIME message with encoded-word headers, a base64 body
 * and short lines, and it refuses line breaks and malformed addresses. MailOutbox splits promotion
 * recipients into lists of bounded length, escapes item data into a promotion body and queues rows
 * as NoSend. MailSender reads the queued rows, logs in to a loopback SMTP test server and marks
 * each delivered row Sent. The database tests run once for each backend, and the server's journal
 * records what it received.
 */
#include "../import/ImportTestSupport.h"
#include "SmtpTestServer.h"

#include "mail/MailAccount.h"
#include "mail/MailOutbox.h"
#include "mail/MailSender.h"
#include "mail/MimeMessage.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// The text of a header as a mail reader shows it: folds joined, encoded words decoded.
QString decodedHeader(const QByteArray &message, const QByteArray &name) {
    // Headers end at the first blank line; with none, end is -1 and left(-1) returns the whole
    // message, so a body-less input is searched entirely as headers.
    const qsizetype end = message.indexOf("\r\n\r\n");
    // Unfolding: a CRLF followed by a space is a continuation, so replacing it with one space
    // rejoins a header folded over several lines, such as a long Subject split into many encoded
    // words.
    QByteArray headers = message.left(end).replace("\r\n ", " ");
    // Splitting on LF alone leaves a trailing CR on each line; trimmed() below removes it from the
    // value.
    for (const QByteArray &line : headers.split('\n')) {
        // Only the first header with this exact name and ": " is used; a name differing in case is
        // not found.
        if (line.startsWith(name + ": ")) {
            QString text = QString::fromUtf8(line.mid(name.size() + 2).trimmed());
            // Only the UTF-8 base64 form is matched, and whitespace after each word is consumed so
            // adjacent encoded words, separated by the unfolded space, decode into continuous
            // text.
            static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?=\\s*"));
            QString out;
            qsizetype at = 0;
            // Text between matches is copied unchanged and each encoded word is replaced by its
            // decoded bytes.
            for (auto it = word.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                out += text.mid(at, m.capturedStart() - at);
                out += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
                at = m.capturedEnd();
            }
            // Appends what follows the last encoded word; with no match at all the whole value
            // comes back unchanged, which is how a plain ASCII subject compares.
            return out + text.mid(at);
        }
    }
    // A missing header yields an empty string, which never equals a non-empty expected value.
    return {};
}

// Treats everything after the header block as one base64 body; QByteArray::fromBase64 skips the
// CRLFs between wrapped lines, so this fits only a single-part, base64 message.
QString decodedBody(const QByteArray &message) {
    return QString::fromUtf8(QByteArray::fromBase64(message.mid(message.indexOf("\r\n\r\n") + 4)));
}

// Flattens a JSON array of envelope recipients from the server journal; non-string entries become
// empty strings.
QStringList texts(const QJsonArray &values) {
    QStringList out;
    for (const QJsonValue &v : values) {
        out << v.toString();
    }
    return out;
}

} // namespace

// Each subject must decode back exactly: plain ASCII, a long CJK subject that needs several
// encoded words, and characters outside the BMP, where splitting a surrogate pair across words
// would break the round trip.
TEST(MimeMessageTest, SubjectsAreEncodedWordsThatDecodeBack) {
    struct Case {
        const char *name;
        QString subject;
    };
    const Case cases[] = {
        {"ascii", QStringLiteral("Thank you for your order")},
        {"chinese",
         QStringLiteral("感谢您的购买，您的包裹已经寄出，请注意查收。如有问题请随时联系我们，我们会尽快回复。")},
        {"emoji", QStringLiteral("New stock \U0001F600\U0001F600\U0001F600 at half price for returning buyers")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MimeMessage m;
        m.from = QStringLiteral("shop@example.com");
        m.to = {QStringLiteral("bob@example.org")};
        m.subject = c.subject;
        // The body holds a lone "." line and an SMTP command; after base64 encoding neither may
        // stand as a line of its own, which the loop below checks.
        m.htmlBody = QStringLiteral("<p>你好</p>\r\n.\r\nQUIT");
        QString error;
        const QByteArray built = m.build(&error);
        ASSERT_FALSE(built.isEmpty()) << str(error);
        EXPECT_EQ(decodedHeader(built, "Subject"), c.subject);
        EXPECT_EQ(decodedBody(built), m.htmlBody);
        // Splitting on LF keeps the CR on each line, so the 78 limit counts the CR too, and a bare
        // dot line would appear as ".\r".
        for (const QByteArray &line : built.split('\n')) {
            EXPECT_LE(line.size(), 78) << line.toStdString();
            // A body line cannot end the message or talk to the server.
            EXPECT_NE(line, ".\r");
        }
    }
}

// Every case must give an empty message and a non-empty error: a line break in a subject or
// recipient could start a new header such as Bcc, a bracket could close one address and open
// another, and an address without a domain, a malformed sender or no recipient cannot be sent.
TEST(MimeMessageTest, LineBreaksAndBadAddressesAreRefused) {
    struct Case {
        const char *name;
        QString from;
        QStringList to;
        QString subject;
    };
    const Case cases[] = {
        {"subject CRLF", "shop@example.com", {"bob@example.org"}, "Hi\r\nBcc: all@example.org"},
        {"subject LF", "shop@example.com", {"bob@example.org"}, "Hi\nthere"},
        {"recipient CRLF", "shop@example.com", {"bob@example.org\r\nBcc: x@example.org"}, "Hi"},
        {"recipient brackets", "shop@example.com", {"bob@example.org>,<eve@example.org"}, "Hi"},
        {"no domain", "shop@example.com", {"bob"}, "Hi"},
        {"sender", "shop at example.com", {"bob@example.org"}, "Hi"},
        {"nobody", "shop@example.com", {}, "Hi"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MimeMessage m;
        m.from = c.from;
        m.to = c.to;
        m.subject = c.subject;
        QString error;
        // build reports refusal by returning an empty array; the reason is then in error.
        EXPECT_TRUE(m.build(&error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

// The seller's 23-character address, 30 customer addresses of 25 characters and 30 commas make 803
// characters, so recipientLists must split them into more than three lists. Each list must stay
// within MaxRecipientText, the seller's address must lead the first list, and the joined lists
// must give back every address once, in order.
TEST(MailOutboxTest, PromotionRecipientListsStayWithin200Characters) {
    const QString own = QStringLiteral("seller.shop@example.com");
    QStringList customers;
    for (int i = 0; i < 30; ++i) {
        // A field width of 2 with fill '0' gives two-digit numbers, so every address has the same
        // length.
        customers << QStringLiteral("customer%1@example123.com").arg(i, 2, 10, QChar(u'0')); // 25 characters
    }
    const QStringList lists = MailOutbox::recipientLists(own, customers);
    ASSERT_GT(lists.size(), 3);
    EXPECT_TRUE(lists.first().startsWith(own + u','));
    QStringList everyone;
    for (const QString &list : lists) {
        EXPECT_LE(list.size(), MailOutbox::MaxRecipientText) << str(list);
        // Splitting on commas relies on the lists holding bare addresses joined by "," with no
        // spaces.
        everyone << list.split(u',');
    }
    EXPECT_EQ(everyone, QStringList{own} + customers);
}

// Reuses the import fixture's database; each TEST_P below runs once per backend instantiated at
// the end.
class MailOutboxDbTest : public ImportTest {};

TEST_P(MailOutboxDbTest, PromotionBodyEscapesItemValuesAndKeepsOnlyWebLinks) {
    // Item 7's title holds a script tag, item 8 has quotes and an ampersand, a javascript: link
    // and a picture URL that tries to close the attribute, and item 9 has an empty picture URL.
    // The items belong to two accounts.
    exec(QStringLiteral(
        "insert into sor_tab_items(LocalNo,account_name,Title,StartPrice,ViewItemURL,PictureDetails_PictureURL) values"
        "(7,'shop1','Pen "
        "<script>alert(1)</script>','1.50','https://www.example.com/itm/7','http://i.example.com/7.jpg'),"
        "(8,'shop2','Cup \"&\" Mug','2','javascript:alert(2)','https://i.example.com/8.jpg\" onerror=\"alert(3)'),"
        "(9,'shop2','Hat','3','https://www.example.com/itm/9','')"));
    QString account;
    QString error;
    const QString body = MailOutbox(m_ctx->dm().database()).promotionBody({7, 8, 9}, &account, &error);
    EXPECT_TRUE(error.isEmpty()) << str(error);
    // One img per item, including the empty and the rejected picture URL.
    EXPECT_EQ(body.count(QStringLiteral("<img ")), 3);
    EXPECT_FALSE(body.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(body.contains(QStringLiteral("javascript:")));
    EXPECT_FALSE(body.contains(QStringLiteral("\" onerror")));
    // Titles are HTML-escaped rather than dropped, so the text stays readable.
    EXPECT_TRUE(body.contains(QStringLiteral("Pen &lt;script&gt;")));
    EXPECT_TRUE(body.contains(QStringLiteral("Cup &quot;&amp;&quot; Mug")));
    // Items appear in the order they were requested.
    EXPECT_TRUE(body.indexOf(QStringLiteral("Pen")) < body.indexOf(QStringLiteral("Hat")));
    // The account reported is that of the first requested item, 7, even though the others belong
    // to shop2.
    EXPECT_EQ(str(account), "shop1");
}

// queue trims spaces around each comma-separated recipient, refuses the whole row if any one
// address is bad or blank, and refuses line breaks in recipient or subject. The final count checks
// that only accepted rows were written, each as NoSend.
TEST_P(MailOutboxDbTest, QueueRefusesHeaderInjectionAndBadAddresses) {
    struct Case {
        const char *name;
        QString recipient;
        QString subject;
        bool queued;
    };
    const Case cases[] = {
        {"one", "bob@example.org", "Hi", true},
        {"list", " bob@example.org , amy@example.net ", "你好", true},
        {"CRLF in recipient", "bob@example.org\r\nBcc: x@example.org", "Hi", false},
        {"LF in subject", "bob@example.org", "Hi\nBcc: x@example.org", false},
        {"one bad of two", "bob@example.org,amy", "Hi", false},
        {"empty", "  ", "Hi", false},
    };
    MailOutbox outbox(m_ctx->dm().database());
    int queued = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const bool ok = outbox.queue({QStringLiteral("shop1"), QStringLiteral("shop@example.com"), c.recipient,
                                      c.subject, QStringLiteral("<p>x</p>")},
                                     QDateTime::currentDateTime(), &error);
        EXPECT_EQ(ok, c.queued) << str(error);
        // Counts the expected rows so the table check below matches the cases however many are
        // accepted.
        queued += c.queued ? 1 : 0;
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_mailOutbox where status='NoSend'")), queued);
}

// Saving shop1 again replaces its row, so only the second save's address and password remain.
TEST_P(MailOutboxDbTest, SavingTheAccountTwiceKeepsOneRow) {
    MailAccountStore store(m_ctx->dm().database());
    ASSERT_TRUE(store.save({"shop1", "a@example.com", "pw1", "pop.example.com", "995", "smtp.example.com", "465"}));
    ASSERT_TRUE(store.save({"shop1", "b@example.com", "pw2", "pop.example.com", "995", "smtp.example.com", "465"}));
    EXPECT_EQ(rows(QStringLiteral("select EmailAccount,psw from sor_tab_mailAccount")),
              (Rows{{"b@example.com", "pw2"}}));
}

INSTANTIATE_FOR_BACKENDS(MailOutboxDbTest);

// Sending against a real SMTP server on loopback.
class MailSendTest : public ImportTest {
protected:
    // ImportTest::SetUp leaves m_ctx null when it cannot provide a database; returning early
    // avoids using it.
    void SetUp() override {
        ImportTest::SetUp();
        if (!m_ctx) {
            return;
        }
        REQUIRE_SMTP(m_smtp, QStringLiteral("shop@example.com"), QStringLiteral("s3cret-pw"));
        m_home->writeConfig(QStringLiteral("TLS"), QStringLiteral("CAFile"), m_smtp.caFile());
        saveAccount(QStringLiteral("s3cret-pw"));
    }

    // The POP host and port are left empty; sending uses only the SMTP host and port.
    void saveAccount(const QString &password) {
        ASSERT_TRUE(
            MailAccountStore(m_ctx->dm().database())
                .save({"shop1", "shop@example.com", password, "", "", "127.0.0.1", QString::number(m_smtp.port())}));
    }

    // Returns the new row's LocalNo as the largest in the outbox, which holds because rows are
    // queued one at a time with increasing LocalNo.
    qint64 queue(const QString &recipient, const QString &subject = QStringLiteral("订单已寄出"),
                 const QString &body = QStringLiteral("<p>Thanks</p>")) {
        QString error;
        EXPECT_TRUE(
            MailOutbox(m_ctx->dm().database())
                .queue({"shop1", "shop@example.com", recipient, subject, body}, QDateTime::currentDateTime(), &error))
            << str(error);
        return std::stoll(value(QStringLiteral("select max(LocalNo) from sor_tab_mailOutbox")));
    }

    // Builds a new MailSender for each call; cancel and progress are passed through and may be
    // null or empty.
    MailSender::Totals send(const QList<qint64> &ids, bool resend = false, const std::atomic_bool *cancel = nullptr,
                            std::function<void(int, int)> progress = {}) {
        MailSender sender(m_ctx->dm().database(), m_home->home(), m_log);
        sender.setCancelFlag(cancel);
        sender.setProgress(std::move(progress));
        return sender.send(ids, resend);
    }

    std::string status(qint64 row) {
        return value(QStringLiteral("select status from sor_tab_mailOutbox where LocalNo=%1").arg(row));
    }

    // The journal stores the raw message as the JSON string "data", converted back to UTF-8 bytes
    // for the header and body helpers.
    QByteArray data(const QJsonObject &message) { return message.value(QStringLiteral("data")).toString().toUtf8(); }

    SmtpTestServer m_smtp;
};

// Two rows sent in one call must share one SMTP login (one auth entry) and give one message each,
// carrying the envelope sender and recipient, the encoded Subject, an angle-bracketed To and the
// queued body.
TEST_P(MailSendTest, ABatchGoesOverOneLoginAndEachRowOnce) {
    const qint64 a = queue(QStringLiteral("bob@example.org"), QStringLiteral("您的订单 #12 已寄出"),
                           QStringLiteral("<p>Bob &amp; 你好</p>"));
    const qint64 b = queue(QStringLiteral("amy@example.net"));
    const MailSender::Totals first = send({a, b});
    EXPECT_EQ(first.sent, 2);
    EXPECT_EQ(first.failed, 0);
    EXPECT_EQ(status(a), "Sent");
    EXPECT_EQ(status(b), "Sent");
    EXPECT_EQ(m_smtp.journal(QStringLiteral("auth")).size(), 1);
    const QList<QJsonObject> messages = m_smtp.journal(QStringLiteral("message"));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(texts(messages[0].value(QStringLiteral("rcpt")).toArray()), QStringList{"bob@example.org"});
    EXPECT_EQ(messages[0].value(QStringLiteral("from")).toString(), QStringLiteral("shop@example.com"));
    EXPECT_EQ(decodedHeader(data(messages[0]), "Subject"), QStringLiteral("您的订单 #12 已寄出"));
    EXPECT_EQ(decodedHeader(data(messages[0]), "To"), QStringLiteral("<bob@example.org>"));
    EXPECT_EQ(decodedBody(data(messages[0])), QStringLiteral("<p>Bob &amp; 你好</p>"));

    // A second press, or a second program, finds nothing waiting.
    const MailSender::Totals second = send({a, b});
    // Rows already Sent count as skipped and nothing new reaches the server; waiting() then finds
    // no NoSend row.
    EXPECT_EQ(second.sent, 0);
    EXPECT_EQ(second.skipped, 2);
    EXPECT_EQ(m_smtp.journal(QStringLiteral("message")).size(), 2);
    QString error;
    EXPECT_TRUE(MailSender::waiting(m_ctx->dm().database(), &error).isEmpty());
    // Named again by the seller, a sent mail goes again.
    EXPECT_EQ(send({a}, true).sent, 1);
    // With resend set, a Sent row goes again, making a third message.
    EXPECT_EQ(m_smtp.journal(QStringLiteral("message")).size(), 3);
}

// Thirty valid customer addresses and one invalid one; customerAddresses returns the valid ones
// and reports the invalid one in skipped.
TEST_P(MailSendTest, CustomersGetThePromotionAsBccInChunks) {
    for (int i = 0; i < 30; ++i) {
        exec(QStringLiteral("insert into sor_tab_CustomersInfo(UserID,Email) values('c%1','customer%2@example123.com')")
                 .arg(i)
                 .arg(i, 2, 10, QChar(u'0')));
    }
    exec(QStringLiteral("insert into sor_tab_CustomersInfo(UserID,Email) values('bad','not an address')"));
    MailOutbox outbox(m_ctx->dm().database());
    QStringList skipped;
    QString error;
    const QStringList customers = outbox.customerAddresses(&skipped, &error);
    EXPECT_EQ(skipped, QStringList{"not an address"});
    QList<qint64> queued;
    // Each recipient list becomes one outbox row, the first list led by the seller's own address.
    for (const QString &list : MailOutbox::recipientLists(QStringLiteral("shop@example.com"), customers)) {
        queued << queue(list, QStringLiteral("New stock"));
    }
    ASSERT_GT(queued.size(), 3);
    EXPECT_EQ(send(queued).sent, queued.size());
    const QList<QJsonObject> messages = m_smtp.journal(QStringLiteral("message"));
    ASSERT_EQ(messages.size(), queued.size());
    QStringList reached;
    for (const QJsonObject &m : messages) {
        const QStringList rcpt = texts(m.value(QStringLiteral("rcpt")).toArray());
        reached << rcpt;
        // Every message is addressed To the seller only; customers appear solely in the envelope
        // RCPT list, as blind copies.
        EXPECT_EQ(decodedHeader(data(m), "To"), QStringLiteral("<shop@example.com>"));
        // No customer's address is in what any customer receives.
        EXPECT_FALSE(data(m).contains("customer")) << data(m).left(400).toStdString();
    }
    // removeAll drops the seller's address wherever it appears; the sorted remainder must equal
    // the customers exactly, so each customer got the mail once.
    reached.removeAll(QStringLiteral("shop@example.com"));
    reached.sort();
    QStringList expected = customers;
    expected.sort();
    EXPECT_EQ(reached, expected);
}

// The row with three recipients goes to bob and amy, in order, while the refusal of refused1 is
// logged. The row whose only recipient is refused counts as failed and stays NoSend, so it can be
// tried again.
TEST_P(MailSendTest, ARefusedRecipientDoesNotStopTheMail) {
    const qint64 mixed = queue(QStringLiteral("bob@example.org,refused1@example.org,amy@example.net"));
    const qint64 onlyRefused = queue(QStringLiteral("refused2@example.org"));
    const MailSender::Totals t = send({mixed, onlyRefused});
    EXPECT_EQ(t.sent, 1);
    EXPECT_EQ(t.failed, 1);
    EXPECT_EQ(status(mixed), "Sent");
    EXPECT_EQ(status(onlyRefused), "NoSend");
    const QList<QJsonObject> messages = m_smtp.journal(QStringLiteral("message"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(texts(messages[0].value(QStringLiteral("rcpt")).toArray()),
              (QStringList{"bob@example.org", "amy@example.net"}));
    EXPECT_TRUE(m_log.lines.join(u'\n').contains(QStringLiteral("refused1@example.org")));
}

// A wrong password must fail the login, and an empty CAFile leaves the server's certificate
// untrusted. In both cases no row leaves NoSend, the log holds the expected text, and the password
// never appears in the log.
TEST_P(MailSendTest, NothingGoesWithoutATrustedServerAndTheRightPassword) {
    struct Case {
        const char *name;
        QString password;
        bool trustServer;
        QString logged;
    };
    const Case cases[] = {
        {"wrong password", "guessed-pw", true, "登录邮箱失败"},
        {"untrusted certificate", "s3cret-pw", false, "没有发送"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_log.lines.clear();
        // Each case re-saves the account and rewrites the CA setting itself, so its result does
        // not depend on the previous case's settings.
        saveAccount(c.password);
        m_home->writeConfig(QStringLiteral("TLS"), QStringLiteral("CAFile"), c.trustServer ? m_smtp.caFile() : "");
        const qint64 a = queue(QStringLiteral("bob@example.org"));
        const qint64 b = queue(QStringLiteral("amy@example.net"));
        const MailSender::Totals t = send({a, b});
        EXPECT_EQ(t.sent, 0);
        // failed and notTried are summed, because whether rows count as attempted differs between
        // the two failures.
        EXPECT_EQ(t.failed + t.notTried, 2);
        EXPECT_EQ(status(a), "NoSend");
        EXPECT_EQ(status(b), "NoSend");
        const QString log = m_log.lines.join(u'\n');
        EXPECT_TRUE(log.contains(c.logged)) << str(log);
        EXPECT_FALSE(log.contains(c.password)) << str(log);
    }
    // Checked after both cases: neither got any message to the server.
    EXPECT_TRUE(m_smtp.journal(QStringLiteral("message")).isEmpty());
}

TEST_P(MailSendTest, StopEndsTheBatchAndLeavesTheRestWaiting) {
    const QList<qint64> queued{queue(QStringLiteral("a@example.org")), queue(QStringLiteral("b@example.org")),
                               queue(QStringLiteral("c@example.org"))};
    std::atomic_bool stop{false};
    // The progress callback raises the stop flag once one mail is done; the sender must then leave
    // the other two rows untried and still NoSend.
    const MailSender::Totals t = send(queued, false, &stop, [&](int done, int) { stop = done >= 1; });
    EXPECT_EQ(t.sent, 1);
    EXPECT_TRUE(t.stopped);
    EXPECT_EQ(t.notTried, 2);
    EXPECT_EQ(m_smtp.journal(QStringLiteral("message")).size(), 1);
    EXPECT_EQ(rows(QStringLiteral("select status from sor_tab_mailOutbox order by LocalNo")),
              (Rows{{"Sent"}, {"NoSend"}, {"NoSend"}}));
}

// Runs each sending test once per backend.
INSTANTIATE_FOR_BACKENDS(MailSendTest);
