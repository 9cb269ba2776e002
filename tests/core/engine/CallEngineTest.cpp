#include "SimServer.h"
#include "TestHome.h"

#include "engine/CallEngine.h"
#include "engine/PictureUploader.h"
#include "engine/ResponseHandler.h"
#include "engine/RunLog.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

const QString Token = QStringLiteral("AgAAAA**TOKEN-A&<x>");

// The engine alone: answers are checked and logged, nothing is stored.
class IgnoreResponses : public ResponseHandler {
public:
    bool ImportResponse(const QString &, const QDomDocument &, const QString &) override { return true; }
    void RecordListing(const QString &, const QString &, const QString &) override {}
    void RecordListingTimes(const QString &, const QString &, const QString &, const QString &,
                            const QString &) override {}
    void RecordOrderAction(const QString &, const QString &) override {}
};

QJsonObject scenario(int orders) {
    return SimServer::sellerScenario(QStringLiteral("huaxia"), Token, orders);
}

class CallEngineTest : public ::testing::Test {
protected:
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
        m_engine =
            std::make_unique<CallEngine>(*m_ctx, m_log, m_prompter, m_handler, TradingEnvironment::read(m_home.home()));
        m_engine->setAccountChoice(QStringLiteral("huaxia"));
        m_ctx->CurrentAccount.account_name = QStringLiteral("huaxia");
    }

    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    int call(const QString &name, const QString &key) {
        m_ctx->CurrentCallName = name;
        return m_engine->ExecuteCall(key);
    }

    void fault(const QJsonObject &rule) { ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/faults"), rule)); }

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

TEST_F(CallEngineTest, HeaderLinesInOrderAndNoTokenOnDisk) {
    start();
    ASSERT_EQ(call(QStringLiteral("GeteBayDetails"), QStringLiteral("-1")), CallEngine::Done)
        << m_log.lines.join(u'\n').toStdString() << m_engine->lastError().toStdString();
    const QList<QJsonObject> sent = m_sim.journal(QStringLiteral("GeteBayDetails"));
    ASSERT_EQ(sent.size(), 1);
    QStringList custom;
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
    EXPECT_TRUE(body.endsWith(QStringLiteral("<RequesterCredentials><eBayAuthToken>AgAAAA**TOKEN-A&amp;&lt;x&gt;"
                                             "</eBayAuthToken></RequesterCredentials></GeteBayDetailsRequest>")))
        << body.toStdString();
    // The files beside the program are a log of the exchange, without the secret.
    const QByteArray saved = file(QStringLiteral("GeteBayDetailsRequest.xml"));
    EXPECT_TRUE(saved.contains("<eBayAuthToken>****</eBayAuthToken>")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("TOKEN-A"));
    EXPECT_TRUE(file(QStringLiteral("GeteBayDetailsResponse.xml")).contains("ShippingServiceDetails"));
}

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
            fault({{QStringLiteral("call"), QStringLiteral("GeteBayDetails")},
                   {QStringLiteral("nth"), 1},
                   {QStringLiteral("times"), 1},
                   {QStringLiteral("kind"), QLatin1String(c.fault)}});
        }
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

TEST_F(CallEngineTest, DownloadFollowsPagesAndReportsItsWorstPage) {
    start(120);
    ASSERT_EQ(call(QStringLiteral("GetSellerTransactions"), QStringLiteral("-1")), CallEngine::Done)
        << m_log.lines.join(u'\n').toStdString() << m_engine->lastError().toStdString();
    QStringList pages;
    for (const QJsonObject &entry : m_sim.journal(QStringLiteral("GetSellerTransactions"))) {
        const QString body = entry.value(QStringLiteral("body")).toString();
        pages << body.section(QStringLiteral("<PageNumber>"), 1).section(u'<', 0, 0);
    }
    EXPECT_EQ(pages, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QSqlQuery q(m_ctx->dm().database());
    ASSERT_TRUE(q.exec(QStringLiteral("select Param2 from sor_tab_Params where command_name='GetSellerTransactions' "
                                      "and account_name='huaxia'")) &&
                q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("4"));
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
    q.bindValue(QStringLiteral(":local"), QStringLiteral("  ") + local + QStringLiteral(" "));
    q.bindValue(QStringLiteral(":missing"), QDir(dir.path()).filePath(QStringLiteral("gone.jpg")));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    m_ctx->CallSiteId = QStringLiteral("0");
    m_engine->pictures().UploadItemPictures(5);

    const QList<QJsonObject> uploads = m_sim.journal(QStringLiteral("UploadSiteHostedPictures"));
    ASSERT_EQ(uploads.size(), 1);
    const QByteArray body =
        QByteArray::fromBase64(uploads[0].value(QStringLiteral("bodyBase64")).toString().toLatin1());
    EXPECT_EQ(body, PictureUploader::requestBody(Token, png));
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
    EXPECT_TRUE(after.value(1).toString().startsWith(m_sim.url(QString())));
    // Capital letters are not a hosted address, and an unreadable file stays as it was.
    EXPECT_EQ(after.value(2).toString(), QStringLiteral("HTTP://CAPS/a.jpg"));
    EXPECT_TRUE(after.value(3).toString().endsWith(QStringLiteral("gone.jpg")));
    EXPECT_EQ(after.value(4).toString(), QStringLiteral("http://pics.example/hosted.jpg"));
    EXPECT_EQ(m_log.lines.size(), 2) << m_log.lines.join(u'\n').toStdString();
}

TEST_F(CallEngineTest, HttpsWithTheTrustedTestCa) {
    QTemporaryDir tls;
    start(0, {QStringLiteral("--tls"), tls.path()});
    ASSERT_TRUE(m_sim.url(QString()).startsWith(QLatin1String("https://")));
    EXPECT_EQ(call(QStringLiteral("GeteBayDetails"), QStringLiteral("-1")), CallEngine::Done)
        << m_engine->lastError().toStdString();
    // Without the CA the peer is not trusted: verification is never switched off.
    IniFile::write(m_home.home().configFile(), QStringLiteral("TLS"), QStringLiteral("CAFile"), QString());
    CallEngine untrusting(*m_ctx, m_log, m_prompter, m_handler, TradingEnvironment::read(m_home.home()));
    m_ctx->CurrentCallName = QStringLiteral("GeteBayDetails");
    EXPECT_EQ(untrusting.ExecuteCall(QStringLiteral("-1")), CallEngine::TransportFailed);
}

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
