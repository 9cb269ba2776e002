#include "FakeHttpServer.h"
#include "ImportTestSupport.h"

#include "import/NvpAnswer.h"
#include "import/PayPalDetails.h"

#include <QUrlQuery>

namespace {

TEST(UrlDecodeTest, DecodesEscapesAndPlusAndRefusesBrokenEscapes) {
    struct Case {
        const char *encoded;
        bool ok;
        const char *decoded;
    };
    const Case cases[] = {
        {"Anna+Lee%2C+Jr.", true, "Anna Lee, Jr."},
        {"%E4%BD%A0%e5%a5%bd", true, "你好"},
        {"100%25", true, "100%"},
        {"", true, ""},
        {"100%", false, ""},
        {"%4", false, ""},
        {"%G1", false, ""},
        {"a%2", false, ""},
    };
    for (const Case &c : cases) {
        QString decoded;
        EXPECT_EQ(NvpAnswer::UrlDecode(c.encoded, &decoded), c.ok) << c.encoded;
        if (c.ok) {
            EXPECT_EQ(str(decoded), c.decoded) << c.encoded;
        }
    }
}

TEST(NvpAnswerTest, ReadsEveryFieldTheFirstToo) {
    const NvpAnswer a("ACK=Success&SHIPTONAME=Anna+Lee&NOTE=&BROKEN=%ZZ&AMT=12.50");
    EXPECT_EQ(str(a.value(QStringLiteral("ACK"))), "Success");
    EXPECT_EQ(str(a.value(QStringLiteral("SHIPTONAME"))), "Anna Lee");
    EXPECT_EQ(str(a.value(QStringLiteral("AMT"))), "12.50");
    bool ok = false;
    EXPECT_EQ(str(a.value(QStringLiteral("SHIPTOSTREET2"), &ok)), "");
    EXPECT_TRUE(ok);
    a.value(QStringLiteral("BROKEN"), &ok);
    EXPECT_FALSE(ok);
}

TEST(PayPalRequestTest, EveryValueIsPercentEncodedInTheBody) {
    const QByteArray body = PayPalDetails::requestBody(QStringLiteral("8TX1"), QStringLiteral("api user"),
                                                       QStringLiteral("p+w&d=1%"), QStringLiteral("sig/签名"));
    EXPECT_EQ(body.toStdString(), "METHOD=GetTransactionDetails&TRANSACTIONID=8TX1&VERSION=65.0&USER=api%20user&"
                                  "PWD=p%2Bw%26d%3D1%25&SIGNATURE=sig%2F%E7%AD%BE%E5%90%8D");
    const QUrlQuery back(QString::fromLatin1(body));
    EXPECT_EQ(str(back.queryItemValue(QStringLiteral("PWD"), QUrl::FullyDecoded)), "p+w&d=1%");
}

// Answers of the fake PayPal by transaction id.
const char *const Completed = "TIMESTAMP=2024%2d03%2d10T08%3a00%3a00Z&ACK=Success&VERSION=65%2e0&PAYERID=PAYER1&"
                              "SHIPTONAME=Lee%2C+Anna&SHIPTOSTREET=1+Main+St&SHIPTOCITY=San+Jose&SHIPTOSTATE=CA&"
                              "SHIPTOCOUNTRYCODE=US&SHIPTOCOUNTRYNAME=United+States&SHIPTOZIP=95131&"
                              "NOTE=%E8%AF%B7%E5%BF%AB%E5%8F%91&AMT=27%2e98&PAYMENTSTATUS=Completed";

struct LookupCase {
    const char *id;
    QByteArray answer; // empty: HTTP 500
    bool stored;
    const char *failure; // why the lookup failed, as logged; nullptr: not a failure
};

const LookupCase LookupCases[] = {
    {"TX-COMPLETED", Completed, true, nullptr},
    {"TX-ACKFIRST", "ACK=Success&PAYERID=P2&SHIPTONAME=B&AMT=5.00&PAYMENTSTATUS=Completed", true, nullptr},
    {"TX-WARNING", "ACK=SuccessWithWarning&PAYERID=P3&AMT=5.00&PAYMENTSTATUS=Completed", true, nullptr},
    {"TX-PENDING", "ACK=Success&PAYERID=P4&AMT=5.00&PAYMENTSTATUS=Pending", false, nullptr},
    {"TX-ZERO", "ACK=Success&PAYERID=P5&AMT=0.00&PAYMENTSTATUS=Completed", false, nullptr},
    {"TX-COMMA", "ACK=Success&PAYERID=P6&AMT=5%2C00&PAYMENTSTATUS=Completed", false, "金额“5,00”不是数字"},
    {"TX-NOAMOUNT", "ACK=Success&PAYERID=P7&PAYMENTSTATUS=Completed", false, "回答里没有金额"},
    {"TX-FAILURE",
     "ACK=Failure&L_ERRORCODE0=10004&L_LONGMESSAGE0=Transaction+id+is+invalid%2E&PAYERID=P8&AMT=5.00&"
     "PAYMENTSTATUS=Completed",
     false, "ACK=Failure 10004 Transaction id is invalid."},
    {"TX-PARTIAL", "ACK=PartialSuccess&PAYERID=P9&AMT=5.00&PAYMENTSTATUS=Completed", false, "ACK=PartialSuccess"},
    {"TX-BROKEN", "ACK=Success&PAYERID=P10&SHIPTONAME=%G1&AMT=5.00&PAYMENTSTATUS=Completed", false,
     "SHIPTONAME 的编码不对"},
    {"TX-HTTP500", "", false, "HTTP 500"},
};

class PayPalTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        if (!m_ctx) {
            return;
        }
        m_server = std::make_unique<FakeHttpServer>([](const FakeHttpServer::Request &r) {
            const QString id = QUrlQuery(QString::fromLatin1(r.body)).queryItemValue(QStringLiteral("TRANSACTIONID"));
            for (const LookupCase &c : LookupCases) {
                if (id == QLatin1String(c.id)) {
                    return FakeHttpServer::Reply{c.answer.isEmpty() ? 500 : 200, c.answer};
                }
            }
            return FakeHttpServer::Reply{200, "ACK=Failure&L_ERRORCODE0=10004"};
        });
        m_ctx->CurrentAccount.PayPalAPIUserName = QStringLiteral("api.shop1");
        m_ctx->CurrentAccount.PayPalAPIPassword = QStringLiteral("p+w&d=1");
        m_ctx->CurrentAccount.PayPalAPISignature = QStringLiteral("S1gn/ature=");
        m_payPal = std::make_unique<PayPalDetails>(*m_ctx, m_log, PayPalSettings{m_server->url(QStringLiteral("/nvp"))},
                                                   HttpClient::Options{});
        int n = 0;
        for (const LookupCase &c : LookupCases) {
            exec(QStringLiteral("insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,ExternalTransactionID) "
                                "values('1','%1','%2')")
                     .arg(++n)
                     .arg(QLatin1String(c.id)));
        }
    }

    Row details(const char *id) {
        return rows(QStringLiteral("select ppPAYERID,ppSHIPTONAME,ppSHIPTOSTREET,ppSHIPTOSTREET2,ppSHIPTOCITY,"
                                   "ppSHIPTOSTATE,ppSHIPTOCOUNTRYCODE,ppSHIPTOCOUNTRYNAME,ppSHIPTOZIP,ppNOTE from "
                                   "sor_tab_GetSellerTransactions where ExternalTransactionID='%1'")
                        .arg(QLatin1String(id)))
            .front();
    }

    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<PayPalDetails> m_payPal;
};

// A failed lookup is logged with its reason; a payment that is not complete yet is no failure.
TEST_P(PayPalTest, StoresOnlyCompletedPaymentsWithAnAmount) {
    for (const LookupCase &c : LookupCases) {
        m_log.lines.clear();
        const PayPalDetails::Outcome outcome = m_payPal->FetchPayPalDetails(QLatin1String(c.id));
        EXPECT_EQ(outcome == PayPalDetails::Outcome::Stored, c.stored) << c.id;
        if (!c.stored) {
            EXPECT_EQ(details(c.id), Row(10, "<null>")) << c.id;
        }
        const QStringList logged = c.failure
                                       ? QStringList{QStringLiteral("PayPal：交易 %1 查询失败：%2")
                                                         .arg(QLatin1String(c.id), QString::fromUtf8(c.failure)),
                                                     QStringLiteral("PayPal 查询 1 笔中有 1 笔失败，下次下载时会重试")}
                                       : QStringList();
        EXPECT_EQ(m_log.lines, logged) << c.id;
    }
    // Blanks and the encoded comma decoded; an absent field stored empty.
    EXPECT_EQ(details("TX-COMPLETED"), (Row{"PAYER1", "Lee, Anna", "1 Main St", "", "San Jose", "CA", "US",
                                            "United States", "95131", "请快发"}));
    EXPECT_EQ(details("TX-ACKFIRST")[0], "P2");

    const QList<FakeHttpServer::Request> sent = m_server->requests();
    ASSERT_EQ(sent.size(), int(std::size(LookupCases)));
    for (const FakeHttpServer::Request &r : sent) {
        // The credentials travel in the body, never in the address.
        EXPECT_EQ(r.method.toStdString(), "POST");
        EXPECT_EQ(r.target.toStdString(), "/nvp");
        EXPECT_TRUE(r.headers.contains("Content-Type: application/x-www-form-urlencoded"));
        const QUrlQuery form(QString::fromLatin1(r.body));
        EXPECT_EQ(str(form.queryItemValue(QStringLiteral("METHOD"))), "GetTransactionDetails");
        EXPECT_EQ(str(form.queryItemValue(QStringLiteral("VERSION"))), "65.0");
        EXPECT_EQ(str(form.queryItemValue(QStringLiteral("USER"))), "api.shop1");
        EXPECT_EQ(str(form.queryItemValue(QStringLiteral("PWD"), QUrl::FullyDecoded)), "p+w&d=1");
        EXPECT_EQ(str(form.queryItemValue(QStringLiteral("SIGNATURE"), QUrl::FullyDecoded)), "S1gn/ature=");
    }
}

TEST_P(PayPalTest, AsksOnlyWhenThereIsSomethingToLearn) {
    ASSERT_EQ(m_payPal->FetchPayPalDetails(QStringLiteral("TX-COMPLETED")), PayPalDetails::Outcome::Stored);
    struct Case {
        const char *name;
        const char *id;
        bool credentials;
        PayPalDetails::Outcome outcome;
    };
    const Case cases[] = {
        {"details stored before", "TX-COMPLETED", true, PayPalDetails::Outcome::KnownAlready},
        {"no transaction id", "", true, PayPalDetails::Outcome::ShortId},
        {"two characters", "AB", true, PayPalDetails::Outcome::ShortId},
        {"no API credentials", "TX-PENDING", false, PayPalDetails::Outcome::NoCredentials},
    };
    for (const Case &c : cases) {
        if (!c.credentials) {
            m_ctx->CurrentAccount.PayPalAPISignature = QStringLiteral("  ");
        }
        EXPECT_EQ(m_payPal->FetchPayPalDetails(QLatin1String(c.id)), c.outcome) << c.name;
    }
    EXPECT_EQ(m_server->requests().size(), 1);
}

// The lookup as the order download runs it: with the endpoint of SorConfig.ini, once per PayPal
// transaction (a cart of two items is one payment), and again at the next download while the
// payment is still pending.
TEST_P(PayPalTest, OrderDownloadLooksUpEachPayPalTransaction) {
    m_home->writeConfig(QStringLiteral("PayPal"), QStringLiteral("Endpoint"), m_server->url(QStringLiteral("/nvp")));
    exec(QStringLiteral("update sor_tab_eBayAccounts set PayPalAPIUserName='api.shop1',PayPalAPIPassword='pw',"
                        "PayPalAPISignature='sig'"));
    LoadAccount(*m_ctx, QStringLiteral("shop1"));
    ResponseImporter importer(*m_ctx, m_log);
    const QString page =
        QStringLiteral("<TransactionArray>%1%2%3%4</TransactionArray>")
            .arg(
                xmlElement(QStringLiteral("Transaction"), {{QStringLiteral("Item/ItemID"), QStringLiteral("1")},
                                                           {QStringLiteral("TransactionID"), QStringLiteral("1")},
                                                           {QStringLiteral("ExternalTransaction/ExternalTransactionID"),
                                                            QStringLiteral("TX-COMPLETED")}}),
                xmlElement(QStringLiteral("Transaction"), {{QStringLiteral("Item/ItemID"), QStringLiteral("1")},
                                                           {QStringLiteral("TransactionID"), QStringLiteral("4")},
                                                           {QStringLiteral("ExternalTransaction/ExternalTransactionID"),
                                                            QStringLiteral("TX-PENDING")}}),
                xmlElement(QStringLiteral("Transaction"), {{QStringLiteral("Item/ItemID"), QStringLiteral("9")},
                                                           {QStringLiteral("TransactionID"), QStringLiteral("9")}}),
                xmlElement(QStringLiteral("Transaction"), {{QStringLiteral("Item/ItemID"), QStringLiteral("2")},
                                                           {QStringLiteral("TransactionID"), QStringLiteral("1")},
                                                           {QStringLiteral("ExternalTransaction/ExternalTransactionID"),
                                                            QStringLiteral("TX-COMPLETED")}}));
    for (int download = 0; download < 2; ++download) {
        ASSERT_TRUE(importer.ImportResponse(QStringLiteral("GetSellerTransactions"),
                                            answer(QStringLiteral("GetSellerTransactions"), page),
                                            QStringLiteral("-1")));
    }
    importer.FinishPages(); // the last page's lookups are stored when its download ends
    QStringList asked;
    for (const FakeHttpServer::Request &r : m_server->requests()) {
        asked << QUrlQuery(QString::fromLatin1(r.body)).queryItemValue(QStringLiteral("TRANSACTIONID"));
    }
    asked.sort(); // a page's lookups run side by side
    EXPECT_EQ(str(asked.join(u',')), "TX-COMPLETED,TX-PENDING,TX-PENDING");
    EXPECT_EQ(rows(QStringLiteral("select ItemID,ppPAYERID from sor_tab_GetSellerTransactions where "
                                  "ExternalTransactionID='TX-COMPLETED' order by ItemID")),
              (Rows{{"1", "PAYER1"}, {"2", "PAYER1"}}));
}

INSTANTIATE_FOR_BACKENDS(PayPalTest);

} // namespace
