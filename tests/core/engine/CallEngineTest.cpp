/*
 * Tests the call engine against a simulated marketplace server. Each test starts the simulator
 * with a seller scenario and writes the simulator's address into the test home's settings. It then
 * opens a context holding one account row and builds a CallEngine whose answers go to a handler
 * that stores nothing. A test sets the context's call name, runs ExecuteCall with a record key,
 * and compares the result code with the simulator's journal of received requests, the recording
 * log and the files written in the test home. Fault rules posted to the simulator shape single
 * answers, and a last plain test checks ErrorText on fixed documents.
 */
#include "SimServer.h"
#include "TestHome.h"

#include "engine/CallEngine.h"
#include "engine/PictureUploader.h"
#include "engine/ResponseHandler.h"
#include "engine/RunLog.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The token holds '&', '<' and '>', so the tests can see it escaped in the request body and masked
// in the saved request file.
const QString Token = QStringLiteral("AgAAAA**TOKEN-A&<x>");

// The engine alone: answers are checked and logged, nothing is stored.
class IgnoreResponses : public ResponseHandler {
public:
    // Every import reports success, so a call's result depends only on the engine's own checks of
    // the transport and of the answer's acknowledgement.
    bool ImportResponse(const QString &, const QDomDocument &, const QString &) override { return true; }
    void RecordListing(const QString &, const QString &, const QString &) override {}
    void RecordListingTimes(const QString &, const QString &, const QString &, const QString &,
                            const QString &) override {}
    void RecordOrderAction(const QString &, const QString &) override {}
    void FinishPages() override {}
};

// The scenario accepts only this Token for the account "huaxia"; the paging test asks for 120
// orders and sees three pages come back.
QJsonObject scenario(int orders) {
    return SimServer::sellerScenario(QStringLiteral("huaxia"), Token, orders);
}

class CallEngineTest : public ::testing::Test {
protected:
    // The order of steps matters. The simulator must run before configure writes its address into
    // the settings file. The 3-second Timeout must be written before the context and engine read
    // the settings, so that stall faults end quickly. The account row carries the same Token the
    // scenario accepts. A failed ASSERT inside this helper only returns from the helper, so the
    // tests go on with whatever state was built.
    void start(int orders = 0, const QStringList &args = {}) {
        REQUIRE_SIM(m_sim, scenario(orders), args);
        SimServer::configure(m_home.home().configFile(), m_sim);
        IniFile::write(m_home.home().configFile(), QStringLiteral("Network"), QStringLiteral("Timeout"),
                       QStringLiteral("3"));
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalEmailAddress) values"
                            "('huaxia','%1','pay@example.com')")
                 .arg(Token));
        newEngine();
        m_ctx->CurrentAccount.account_name = QStringLiteral("huaxia");
    }

    // An engine that reads the settings as they are now.
    void newEngine() {
        // Settings are read once, when the engine is built. Tests that change the settings file
        // afterwards (MaxAnswerMB, Timeout) call this again; assigning the unique_ptr destroys the
        // previous engine.
        m_engine =
            std::make_unique<CallEngine>(*m_ctx, m_log, m_prompter, m_handler, TradingEnvironment::read(m_home.home()));
        m_engine->setAccountChoice(QStringLiteral("huaxia"));
    }

    // A statement that fails fails the test and prints the database driver's error text.
    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    // The engine takes the call name from the context rather than from an argument, so the name
    // must be set before ExecuteCall. The key names a record; "-1" is used for calls that are not
    // tied to a record.
    int call(const QString &name, const QString &key) {
        m_ctx->CurrentCallName = name;
        return m_engine->ExecuteCall(key);
    }

    // A rule names the call and the kind of fault. "nth" picks which request of that call is hit
    // and "times" how many requests are hit.
    void fault(const QJsonObject &rule) { ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/faults"), rule)); }

    // A missing file gives an empty array, so a contains() check on it fails instead of throwing.
    QByteArray file(const QString &name) {
        QFile f(m_home.path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TestHome m_home;
    SimServer m_sim;
    std::unique_ptr<AppContext> m_ctx;
    RecordingLog m_log;
    RecordingPrompter m_prompter;
    IgnoreResponses m_handler;
    std::unique_ptr<CallEngine> m_engine;
};

// Checks the engine's own headers in the order sent, the escaping of the token inside the XML
// body, and the masking of the token in the copy saved on disk.
TEST_F(CallEngineTest, HeaderLinesInOrderAndNoTokenOnDisk) {
    start();
    ASSERT_EQ(call(QStringLiteral("GeteBayDetails"), QStringLiteral("-1")), CallEngine::Done)
        << m_log.lines.join(u'\n').toStdString() << m_engine->lastError().toStdString();
    const QList<QJsonObject> sent = m_sim.journal(QStringLiteral("GeteBayDetails"));
    ASSERT_EQ(sent.size(), 1);
    QStringList custom;
    // Only the X-EBAY and Content-Type lines are compared, so headers added by the HTTP layer,
    // such as Host or Content-Length, do not affect the test.
    for (const QJsonValue &h : sent[0].value(QStringLiteral("headers")).toArray()) {
        const QString line = h.toString();
        if (line.startsWith(QLatin1String("X-EBAY")) || line.startsWith(QLatin1String("Content-Type"))) {
            custom << line;
        }
    }
    EXPECT_EQ(custom, (QStringList{QStringLiteral("X-EBAY-API-DETAIL-LEVEL:0"),
                                   QStringLiteral("X-EBAY-API-COMPATIBILITY-LEVEL:735"),
                                   QStringLiteral("X-EBAY-API-DEV-NAME:7c19d4e5-a2b1-4f6c-9d70-3e5a8b1c26f4"),
                                   QStringLiteral("X-EBAY-API-APP-NAME:Qarnevix2-b7d1-4c9a-e25f-91c3d0a6e48"),
                                   QStringLiteral("X-EBAY-API-CERT-NAME:d2e71f0c-6b58-4e3d-a91c-0f6d2b84e9a3"),
                                   QStringLiteral("X-EBAY-API-CALL-NAME:GeteBayDetails"),
                                   QStringLiteral("X-EBAY-API-SITEID:0"), QStringLiteral("Content-Type: text/xml")}));
    const QString body = sent[0].value(QStringLiteral("body")).toString();
    // The token's '&', '<' and '>' arrive as &amp;, &lt; and &gt;, which shows that the token is
    // escaped when it is put into the body.
    EXPECT_TRUE(body.endsWith(QStringLiteral("<RequesterCredentials><eBayAuthToken>AgAAAA**TOKEN-A&amp;&lt;x&gt;"
                                             "</eBayAuthToken></RequesterCredentials></GeteBayDetailsRequest>")))
        << body.toStdString();
    // The files beside the program are a log of the exchange, without the secret.
    const QByteArray saved = file(QStringLiteral("GeteBayDetailsRequest.xml"));
    // The saved copy must hold the masked element and also no trace of the token's readable part.
    EXPECT_TRUE(saved.contains("<eBayAuthToken>****</eBayAuthToken>")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("TOKEN-A"));
    EXPECT_TRUE(file(QStringLiteral("GeteBayDetailsResponse.xml")).contains("ShippingServiceDetails"));
}

// Sends one call per kind of answer. Warnings still give Done. Failure and partial failure give
// Refused and exactly one log line starting "Failure:,". Each transport fault gives
// TransportFailed and leaves a non-empty lastError.
TEST_F(CallEngineTest, ResultOfEveryKindOfAnswer) {
    start();
    struct Case {
        const char *fault; // nullptr: none
        int result;
    };
    const Case cases[] = {
        {nullptr, CallEngine::Done},
        {"warning", CallEngine::Done},
        {"failure", CallEngine::Refused},
        {"partialfailure", CallEngine::Refused},
        {"http500", CallEngine::TransportFailed},
        {"reset", CallEngine::TransportFailed},
        {"malformed", CallEngine::TransportFailed},
        {"truncated", CallEngine::TransportFailed},
        {"stall", CallEngine::TransportFailed},
    };
    for (const Case &c : cases) {
        if (c.fault) {
            // With nth 1 and times 1, the fault hits only the next GeteBayDetails request, so each
            // case meets a server with no fault left over from the case before.
            fault({{QStringLiteral("call"), QStringLiteral("GeteBayDetails")},
                   {QStringLiteral("nth"), 1},
                   {QStringLiteral("times"), 1},
                   {QStringLiteral("kind"), QLatin1String(c.fault)}});
        }
        // Cleared so that the Refused check counts only this call's lines.
        m_log.lines.clear();
        EXPECT_EQ(call(QStringLiteral("GeteBayDetails"), QStringLiteral("-1")), c.result)
            << (c.fault ? c.fault : "none");
        if (c.result == CallEngine::Refused) {
            ASSERT_EQ(m_log.lines.size(), 1);
            EXPECT_TRUE(m_log.lines[0].startsWith(QStringLiteral("Failure:,"))) << m_log.lines[0].toStdString();
        }
        if (c.result == CallEngine::TransportFailed) {
            EXPECT_FALSE(m_engine->lastError().isEmpty()) << c.fault;
        }
    }
    // Nothing to send, and nothing goes over the wire.
    const int before = int(m_sim.journal(QString()).size());
    // None of these keys leads to a request: GetSellerEvents with key "1", EndItem with a key that
    // is not a plain number, and EndItem for LocalNo 77, which has no row.
    EXPECT_EQ(call(QStringLiteral("GetSellerEvents"), QStringLiteral("1")), CallEngine::NothingToSend);
    EXPECT_EQ(call(QStringLiteral("EndItem"), QStringLiteral("1 or 1=1")), CallEngine::NothingToSend);
    EXPECT_EQ(call(QStringLiteral("EndItem"), QStringLiteral("77")), CallEngine::NothingToSend);
    EXPECT_EQ(m_sim.journal(QString()).size(), before);
    // A token the marketplace does not know.
    exec(QStringLiteral("update sor_tab_eBayAccounts set token='stale'"));
    m_log.lines.clear();
    EXPECT_EQ(call(QStringLiteral("GeteBayDetails"), QStringLiteral("-1")), CallEngine::Refused);
    EXPECT_EQ(m_log.lines, QStringList{QStringLiteral("Failure:,Validation of the authentication token in API request "
                                                      "failed.")});
}

// The record's row could not be read: that is a failure to report, not "nothing to send", and
// no request leaves with another record's account.
TEST_F(CallEngineTest, ARecordTheDatabaseCannotReadIsAFailure) {
    // Each case renames a column that the call needs to read, so the row read fails with the
    // database's "no such column" error. The renames are never undone, but each case touches a
    // different table.
    start();
    exec(QStringLiteral("insert into sor_tab_GetBestOffers(LocalNo,BestOfferID,ItemID,Action1,account_name) "
                        "values(50,'B1','110000000001','Accept','huaxia')"));
    exec(QStringLiteral("insert into sor_tab_ReplyMessages(LocalNo,ItemID,Body,MessageID,SenderID,MessageStatus,"
                        "account_name) values(30,'110000000001','Yes','M9','buyer1','NoSend','huaxia')"));
    exec(QStringLiteral("insert into sor_tab_items(LocalNo,account_name,Site,Title) values(7,'huaxia','US','Jeans')"));
    const struct {
        const char *call;
        const char *key;
        const char *breakIt;
    } cases[] = {
        {"RespondToBestOffer", "50", "alter table sor_tab_GetBestOffers rename column SellerResponse to gone"},
        {"AddMemberMessageRTQ", "30", "alter table sor_tab_ReplyMessages rename column Body to gone"},
        {"AddItem", "7", "alter table sor_tab_items rename column account_name to gone"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        exec(QString::fromUtf8(c.breakIt));
        m_log.lines.clear();
        const int before = int(m_sim.journal(QString()).size());
        EXPECT_EQ(call(QString::fromUtf8(c.call), QString::fromUtf8(c.key)), CallEngine::Refused);
        EXPECT_EQ(m_sim.journal(QString()).size(), before);
        ASSERT_EQ(m_log.lines.size(), 1);
        EXPECT_TRUE(m_log.lines[0].contains(QStringLiteral("no such column"))) << m_log.lines[0].toStdString();
        EXPECT_FALSE(m_engine->lastError().isEmpty());
    }
}

// With 120 orders the download spans three pages. After the pages are fetched, Param2 for this
// call and account holds 4, the page after the last one fetched.
TEST_F(CallEngineTest, DownloadFollowsPagesAndReportsItsWorstPage) {
    start(120);
    ASSERT_EQ(call(QStringLiteral("GetSellerTransactions"), QStringLiteral("-1")), CallEngine::Done)
        << m_log.lines.join(u'\n').toStdString() << m_engine->lastError().toStdString();
    QStringList pages;
    for (const QJsonObject &entry : m_sim.journal(QStringLiteral("GetSellerTransactions"))) {
        const QString body = entry.value(QStringLiteral("body")).toString();
        // Takes the text after the first <PageNumber> up to the next '<'; for example
        // "...<PageNumber>2</PageNumber>..." gives "2".
        pages << body.section(QStringLiteral("<PageNumber>"), 1).section(u'<', 0, 0);
    }
    EXPECT_EQ(pages, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QSqlQuery q(m_ctx->dm().database());
    ASSERT_TRUE(q.exec(QStringLiteral("select Param2 from sor_tab_Params where command_name='GetSellerTransactions' "
                                      "and account_name='huaxia'")) &&
                q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("4"));
    // finish frees the query's result set before the engine uses the database again.
    q.finish();

    // Page 2 fails: the download is not done, and page 3 is not asked for.
    m_engine->ResetListParams(QStringLiteral("GetSellerTransactions"), QStringLiteral("huaxia"));
    const int before = int(m_sim.journal(QStringLiteral("GetSellerTransactions")).size());
    fault({{QStringLiteral("call"), QStringLiteral("GetSellerTransactions")},
           {QStringLiteral("nth"), 2},
           {QStringLiteral("times"), 1},
           {QStringLiteral("kind"), QStringLiteral("http500")}});
    EXPECT_EQ(call(QStringLiteral("GetSellerTransactions"), QStringLiteral("-1")), CallEngine::TransportFailed);
    EXPECT_EQ(m_sim.journal(QStringLiteral("GetSellerTransactions")).size(), before + 2);
}

// Row 5 has four picture fields. The first already holds an http address and stays as it is. The
// second is a local file path with spaces around it; it is uploaded and replaced. The third uses
// an upper-case scheme and is left alone. The fourth points to a file that does not exist and is
// left alone. Only one upload is expected, and two log lines.
TEST_F(CallEngineTest, PicturesAreHostedBeforeTheListing) {
    start();
    QTemporaryDir dir;
    // A small but real PNG, so the host recognises it.
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    const QString local = QDir(dir.path()).filePath(QStringLiteral("lamp.png"));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png);
    f.close();
    QSqlQuery q(m_ctx->dm().database());
    q.prepare(
        QStringLiteral("insert into sor_tab_items(LocalNo,account_name,PictureDetails_PictureURL,"
                       "PictureDetails_PictureURL1,PictureDetails_PictureURL2,PictureDetails_PictureURL3) "
                       "values(5,'huaxia','http://pics.example/hosted.jpg',:local,'HTTP://CAPS/a.jpg',:missing)"));
    // The path is wrapped in spaces, yet the file is still uploaded, so the path is trimmed before
    // the file is read.
    q.bindValue(QStringLiteral(":local"), QStringLiteral("  ") + local + QStringLiteral(" "));
    q.bindValue(QStringLiteral(":missing"), QDir(dir.path()).filePath(QStringLiteral("gone.jpg")));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    m_ctx->CallSiteId = QStringLiteral("0");
    m_engine->pictures().UploadItemPictures(5);

    const QList<QJsonObject> uploads = m_sim.journal(QStringLiteral("UploadSiteHostedPictures"));
    ASSERT_EQ(uploads.size(), 1);
    // The simulator's journal stores binary bodies as base64. Decoding the body allows a
    // byte-for-byte comparison with requestBody.
    const QByteArray body =
        QByteArray::fromBase64(uploads[0].value(QStringLiteral("bodyBase64")).toString().toLatin1());
    EXPECT_EQ(body, PictureUploader::requestBody(Token, png));
    // The multipart body uses the boundary AaB04x. The image bytes end the part, followed by CRLF
    // and the closing boundary.
    EXPECT_TRUE(body.startsWith("--AaB04x\r\nContent-Disposition: form-data; name=document\r\n"));
    EXPECT_TRUE(body.endsWith(png + "\r\n--AaB04x--\r\n"));
    EXPECT_TRUE(uploads[0]
                    .value(QStringLiteral("headers"))
                    .toArray()
                    .contains(QStringLiteral("Content-Type: multipart/form-data;boundary=AaB04x")));

    QSqlQuery after(m_ctx->dm().database());
    ASSERT_TRUE(after.exec(QStringLiteral("select PictureDetails_PictureURL,PictureDetails_PictureURL1,"
                                          "PictureDetails_PictureURL2,PictureDetails_PictureURL3,"
                                          "PictureDetails_GalleryURL from sor_tab_items where LocalNo=5")) &&
                after.next());
    EXPECT_EQ(after.value(0).toString(), QStringLiteral("http://pics.example/hosted.jpg"));
    // The address returned by the simulator replaces the local path.
    EXPECT_TRUE(after.value(1).toString().startsWith(m_sim.url(QString())));
    // Capital letters are not a hosted address, and an unreadable file stays as it was.
    EXPECT_EQ(after.value(2).toString(), QStringLiteral("HTTP://CAPS/a.jpg"));
    EXPECT_TRUE(after.value(3).toString().endsWith(QStringLiteral("gone.jpg")));
    // The gallery field takes the address of the first picture.
    EXPECT_EQ(after.value(4).toString(), QStringLiteral("http://pics.example/hosted.jpg"));
    EXPECT_EQ(m_log.lines.size(), 2) << m_log.lines.join(u'\n').toStdString();
}

// With --tls, the simulator serves HTTPS using a test CA stored in the tls directory. The settings
// written by configure let the engine trust that CA.
TEST_F(CallEngineTest, HttpsWithTheTrustedTestCa) {
    QTemporaryDir tls;
    start(0, {QStringLiteral("--tls"), tls.path()});
    ASSERT_TRUE(m_sim.url(QString()).startsWith(QLatin1String("https://")));
    EXPECT_EQ(call(QStringLiteral("GeteBayDetails"), QStringLiteral("-1")), CallEngine::Done)
        << m_engine->lastError().toStdString();
    // Without the CA the peer is not trusted: verification is never switched off.
    IniFile::write(m_home.home().configFile(), QStringLiteral("TLS"), QStringLiteral("CAFile"), QString());
    // A separate engine is built from the changed settings; m_engine still holds the settings it
    // read before CAFile was cleared.
    CallEngine untrusting(*m_ctx, m_log, m_prompter, m_handler, TradingEnvironment::read(m_home.home()));
    m_ctx->CurrentCallName = QStringLiteral("GeteBayDetails");
    EXPECT_EQ(untrusting.ExecuteCall(QStringLiteral("-1")), CallEngine::TransportFailed);
}

// An answer too deep, too wide or too large for a DOM never becomes one: the call fails with the
// limit in the log, and the response file holds the bytes as they came.
TEST_F(CallEngineTest, AnswersPastALimitAreRefusedBeforeTheyAreRead) {
    // MaxAnswerMB is set to 1 and the engine is rebuilt so that the new limit applies. The deep
    // fault's depth and attributes are set against the nesting limit of 256 and the attribute
    // limit of 64. The category tree of about 5 MB exceeds the 1 MB limit without any fault.
    start();
    IniFile::write(m_home.home().configFile(), QStringLiteral("Network"), QStringLiteral("MaxAnswerMB"),
                   QStringLiteral("1"));
    newEngine();
    struct Case {
        const char *name;
        const char *call;
        QJsonObject fault; // empty: none
        int result;
        const char *logged; // the log line after the call's name; empty: none
    };
    const auto deep = [](int depth, int attributes) {
        return QJsonObject{{QStringLiteral("kind"), QStringLiteral("deep")},
                           {QStringLiteral("depth"), depth},
                           {QStringLiteral("attributes"), attributes}};
    };
    const Case cases[] = {
        {"5,000 levels", "GeteBayDetails", deep(5000, 0), CallEngine::TransportFailed,
         "回答的元素嵌套超过 256 层的上限，没有读取"},
        {"deep but within the limit", "GeteBayDetails", deep(250, 0), CallEngine::Done, ""},
        {"5,000 attributes on one element", "GeteBayDetails", deep(1, 5000), CallEngine::TransportFailed,
         "回答里有元素的属性超过 64 个的上限，没有读取"},
        {"the 5 MB category tree over a limit of 1 MB",
         "GetCategories",
         {},
         CallEngine::TransportFailed,
         "回答超过 1 MB 的上限（SorConfig.ini [Network] MaxAnswerMB），没有读取"},
    };
    for (const Case &c : cases) {
        if (!c.fault.isEmpty()) {
            QJsonObject rule = c.fault;
            rule.insert(QStringLiteral("call"), QLatin1String(c.call));
            fault(rule);
        }
        m_log.lines.clear();
        EXPECT_EQ(call(QLatin1String(c.call), QStringLiteral("-1")), c.result) << c.name;
        // The expected line is the call name, a full-width colon, then the message. An empty
        // "logged" string means no line is expected at all.
        const QStringList logged =
            *c.logged ? QStringList{QLatin1String(c.call) + QStringLiteral("：") + QString::fromUtf8(c.logged)}
                      : QStringList();
        EXPECT_EQ(m_log.lines, logged) << c.name;
        if (!c.fault.isEmpty()) {
            const QByteArray saved = file(QLatin1String(c.call) + QStringLiteral("Response.xml"));
            // The saved response file has exactly the byte count the simulator reports sending, so
            // the raw bytes are written before any size or shape check rejects them.
            EXPECT_EQ(saved.size(), m_sim.journal(QLatin1String(c.call)).last().value("responseBytes").toInt())
                << c.name;
            EXPECT_TRUE(saved.contains("<Nest")) << c.name;
        }
    }
    // A window's own request meets the same limits.
    fault({{QStringLiteral("call"), QStringLiteral("GeteBayOfficialTime")},
           {QStringLiteral("kind"), QStringLiteral("deep")}});
    m_ctx->CurrentCallName = QStringLiteral("GeteBayOfficialTime");
    // ExecuteOtherCall takes the request XML directly. When it fails it returns OtherCallFailed,
    // and lastError holds the same nesting message without the call-name prefix.
    EXPECT_EQ(m_engine->ExecuteOtherCall(
                  QStringLiteral("<GeteBayOfficialTimeRequest xmlns=\"urn:ebay:apis:eBLBaseComponents\"/>"), QString()),
              CallEngine::OtherCallFailed);
    EXPECT_EQ(m_engine->lastError(), QStringLiteral("回答的元素嵌套超过 256 层的上限，没有读取"));
}

// Cancel ends a call that only reads at once, and one that would change the marketplace only while
// it has not gone out: once sent, its answer says whether the listing ended.
TEST_F(CallEngineTest, CancelEndsACallInFlightUnlessItHasGoneOut) {
    // A 60-second Timeout means only cancellation can end a stall quickly. The three cases run as
    // follows. A download stalls until the client gives up and is cancelled at 500 ms: the result
    // is Cancelled, with one request sent. EndItem starts with the flag already set: the result is
    // Cancelled, with nothing sent. EndItem stalls 2500 ms and is cancelled at 500 ms: the result
    // is TransportFailed, with one request sent.
    start(10);
    IniFile::write(m_home.home().configFile(), QStringLiteral("Network"), QStringLiteral("Timeout"),
                   QStringLiteral("60"));
    newEngine();
    exec(
        QStringLiteral("insert into sor_tab_items(LocalNo,eBayItemID,account_name) values(7,'110000000001','huaxia')"));
    // Atomic because another thread sets the flag while the engine reads it during the call.
    std::atomic_bool cancel{false};
    m_engine->setCancelFlag(&cancel);
    struct Case {
        const char *name;
        const char *call;
        const char *key;
        int stallMs;    // -1: no stall; 0: until the client gives up
        int cancelAtMs; // -1: before the call
        int result;
        int sent;
    };
    const Case cases[] = {
        {"a stalled download", "GetSellerTransactions", "-1", 0, 500, CallEngine::Cancelled, 1},
        {"ending a listing, before it went out", "EndItem", "7", -1, -1, CallEngine::Cancelled, 0},
        {"ending a listing, after it went out", "EndItem", "7", 2500, 500, CallEngine::TransportFailed, 1},
    };
    for (const Case &c : cases) {
        if (c.stallMs >= 0) {
            fault({{QStringLiteral("call"), QLatin1String(c.call)},
                   {QStringLiteral("kind"), QStringLiteral("stall")},
                   {QStringLiteral("stallMs"), c.stallMs}});
        }
        const int before = int(m_sim.journal(QLatin1String(c.call)).size());
        // Only a case with cancelAtMs of -1 starts with the flag already set; every other case
        // starts with it clear.
        cancel = c.cancelAtMs < 0;
        // The thread sleeps and then sets the flag while the main thread is blocked in the call.
        // The join after the call keeps the captured reference to c valid until the thread has
        // finished.
        std::thread canceller([&] {
            if (c.cancelAtMs >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.cancelAtMs));
                cancel = true;
            }
        });
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(call(QLatin1String(c.call), QLatin1String(c.key)), c.result) << c.name;
        // Well within the minute the marketplace would stall.
        EXPECT_LT(timer.elapsed(), 10000) << c.name;
        canceller.join();
        EXPECT_EQ(m_sim.journal(QLatin1String(c.call)).size(), before + c.sent) << c.name;
    }
}

// ErrorText starts with "Failure:" and appends, after commas, the LongMessage of each Errors
// element whose SeverityCode is Error, in document order. Warnings are skipped and entities are
// decoded. A document without errors gives "Failure:" alone.
TEST(ErrorText, ErrorsOnlyInDocumentOrder) {
    struct Case {
        const char *xml;
        const char *text;
    };
    const Case cases[] = {
        {"<R><Ack>Failure</Ack><Errors><LongMessage>w</LongMessage><SeverityCode>Warning</SeverityCode></Errors>"
         "<Errors><LongMessage>first &amp; one</LongMessage><SeverityCode>Error</SeverityCode></Errors>"
         "<Errors><LongMessage>second</LongMessage><SeverityCode>Error</SeverityCode></Errors></R>",
         "Failure:,first & one,second"},
        {"<R><Ack>Failure</Ack></R>", "Failure:"},
    };
    for (const Case &c : cases) {
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(QByteArray(c.xml)));
        EXPECT_EQ(CallEngine::ErrorText(doc.documentElement()).toStdString(), c.text);
    }
    // The recorded answers: two warnings give nothing, the failure its message.
    const auto recorded = [](const char *name) {
        // SORVANE_SOURCE_DIR is joined to the literal at compile time, so the fixtures are read
        // from the source tree, not the build directory.
        QFile f(QStringLiteral(SORVANE_SOURCE_DIR "/tests/fixtures/marketplace/") + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        QDomDocument doc;
        doc.setContent(f.readAll());
        return CallEngine::ErrorText(doc.documentElement()).toStdString();
    };
    EXPECT_EQ(recorded("official_time_warning.xml"), "Failure:");
    EXPECT_EQ(recorded("verify_add_item_failure.xml"),
              "Failure:,Input data for tag <Item.Currency> is invalid or missing. Please check API documentation.");
}

} // namespace
