#include "support/Scenario.h"

#include <QRegularExpression>

namespace {

const QByteArray Key = "5e0d2a97c41b6f38e09a7d15b2c4f860";

// A JPEG's first bytes, padded to the size asked.
QByteArray jpeg(qsizetype size) {
    QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
    bytes.append(QByteArray(size - bytes.size(), 'j'));
    return bytes;
}

CurlResult upload(const SimProcess &sim, const QByteArray &body, const QByteArray &key = Key,
                  const QByteArray &prefix = "seller_one") {
    return curlRequest("POST", sim.url() + QStringLiteral("/eBayImageAPI/imgapi.php"),
                       {"Content-Type: text/xml", "OLE-IMG-KEY:" + key, "OLE-IMG-PREFIX:" + prefix,
                        "OLE-IMG-SUFFIX:jpg", "OLE-IMG-TYPE:UPLOAD"},
                       body);
}

CurlResult remove(const SimProcess &sim, const QString &url) {
    return curlRequest("POST", sim.url() + QStringLiteral("/eBayImageAPI/imgapi.php"),
                       {"Content-Type: text/xml", "OLE-IMG-KEY:" + Key, "OLE-IMG-TYPE:DEL"}, url.toUtf8());
}

QString element(const QByteArray &xml, const char *name) {
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(name)));
    return re.match(QString::fromUtf8(xml)).captured(1);
}

TEST_F(SimTest, TheImageHostChecksKeyAndPictureBeforeItStoresAnything) {
    struct Case {
        const char *name;
        QByteArray body;
        QByteArray key;
        QByteArray prefix;
        const char *stat;
    };
    const Case cases[] = {
        {"wrong key", jpeg(100), "0123456789abcdef0123456789abcdef", "seller_one", "KeyError"},
        {"one byte over 500k", jpeg(512001), Key, "seller_one", "Failure"},
        {"not a JPEG", QByteArray(100, 'p'), Key, "seller_one", "Failure"},
        {"no seller", jpeg(100), Key, "", "Failure"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CurlResult r = upload(sim, c.body, c.key, c.prefix);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(element(r.body, "STAT"), QLatin1String(c.stat)) << r.body.toStdString();
        EXPECT_TRUE(element(r.body, "URL").isEmpty());
    }
    const CurlResult full = upload(sim, jpeg(512000));
    EXPECT_EQ(element(full.body, "STAT"), QStringLiteral("Success")) << full.body.toStdString();
    // The one upload taken is the only picture the host serves.
    const CurlResult served = curlGet(element(full.body, "URL"));
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, jpeg(512000));
    EXPECT_EQ(journal(QStringLiteral("ImageUpload")).size(), 5);
}

TEST_F(SimTest, TheImageHostServesUploadsBackAndDeletesThemByAddress) {
    const QByteArray first = jpeg(2000);
    const QByteArray second = jpeg(3000);
    // Any account name reaches the address intact, Chinese included.
    const CurlResult a = upload(sim, first, Key, "东方小铺");
    const CurlResult b = upload(sim, second);
    const QString urlA = element(a.body, "URL");
    const QString urlB = element(b.body, "URL");
    ASSERT_FALSE(urlA.isEmpty()) << a.body.toStdString();
    ASSERT_NE(urlA, urlB);
    EXPECT_TRUE(urlA.startsWith(sim.url())) << urlA.toStdString();
    EXPECT_EQ(curlGet(urlA).body, first);
    EXPECT_EQ(curlGet(urlB).body, second);

    EXPECT_EQ(element(remove(sim, urlA).body, "STAT"), QStringLiteral("Success"));
    EXPECT_EQ(curlGet(urlA).status, 404);
    EXPECT_EQ(curlGet(urlB).body, second);
    // Gone already: a Warning, and nothing else changes.
    EXPECT_EQ(element(remove(sim, urlA).body, "STAT"), QStringLiteral("Warning"));
    EXPECT_EQ(curlGet(urlB).status, 200);
    EXPECT_EQ(element(remove(sim, QString()).body, "STAT"), QStringLiteral("Failure"));
    EXPECT_EQ(journal(QStringLiteral("ImageDelete")).size(), 3);
}

TEST_F(SimTest, TheImageHostAnswersItsFaults) {
    struct Case {
        const char *kind;
        const char *call;
        const char *stat;
        bool stored;
    };
    // Failure does nothing; Warning is the normal work with another STAT.
    const Case cases[] = {
        {"failure", "ImageUpload", "Failure", false},
        {"warning", "ImageUpload", "Warning", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        arm(QJsonObject{{"call", c.call}, {"kind", c.kind}});
        const CurlResult r = upload(sim, jpeg(100));
        EXPECT_EQ(element(r.body, "STAT"), QLatin1String(c.stat)) << r.body.toStdString();
        EXPECT_EQ(!element(r.body, "URL").isEmpty(), c.stored);
    }
    const QString url = element(upload(sim, jpeg(100)).body, "URL");
    arm(QJsonObject{{"call", "ImageDelete"}, {"kind", "warning"}});
    EXPECT_EQ(element(remove(sim, url).body, "STAT"), QStringLiteral("Warning"));
    EXPECT_EQ(curlGet(url).status, 404);
    arm(QJsonObject{{"call", "ImageUpload"}, {"kind", "malformed"}});
    const CurlResult broken = upload(sim, jpeg(100));
    EXPECT_FALSE(broken.body.contains("</IMGAPI>")) << broken.body.toStdString();
    arm(QJsonObject{{"call", "ImageUpload"}, {"kind", "http500"}});
    EXPECT_EQ(upload(sim, jpeg(100)).status, 500);
}

} // namespace
