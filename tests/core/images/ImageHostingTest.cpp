/*
 * Drives ImageHosting uploads and deletes against a local simulator server. It checks the answer
 * messages, the headers the simulator journaled and the rows left in sor_tab_Images. SetUp,
 * through ImportTest, opens the database, starts the simulator with the account shop1 and points
 * the ImageHost Endpoint setting at it. Each helper builds a new ImageHosting on the shared
 * database, program folder and log, so settings written between calls take effect on the next one.
 * Faults armed through /_sim/faults fire once on the next request of their call, and the tests run
 * for each backend that INSTANTIATE_FOR_BACKENDS sets up.
 */
#include "../import/ImportTestSupport.h"
#include "SimServer.h"

#include "images/ImageHosting.h"
#include "images/ImageLibrary.h"
#include "net/HttpClient.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QJsonArray>

namespace {

// The value expected in the OLE-IMG-KEY header; NetworkErrorsAndRefusalsStoreNothing writes it
// back after its wrong-key case, so it has to be a key the simulator accepts.
const QString Key = QStringLiteral("5e0d2a97c41b6f38e09a7d15b2c4f860");

// The account "shop1" stored, and the picture host of SorvaneSim in the settings.
class ImageHostingTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        // Without a context there is nothing to set up, and the test body does not run.
        if (!m_ctx) {
            return;
        }
        REQUIRE_SIM(m_sim, SimServer::sellerScenario(QStringLiteral("shop1"), QStringLiteral("T1"), 0), {});
        // Written into the program folder's config file, where every ImageHosting built later
        // reads it.
        setting(QStringLiteral("Endpoint"), m_sim.url(QStringLiteral("/eBayImageAPI/imgapi.php")));
    }

    void setting(const QString &key, const QString &value) {
        IniFile::write(m_home->home().configFile(), QStringLiteral("ImageHost"), key, value);
    }
    // A JPEG's first bytes padded to the size, as a file of the program folder.
    QString picture(qsizetype size, const QString &name = QStringLiteral("lamp.jpg")) {
        // The four leading JPEG bytes make the file pass as a picture. The padding letter comes
        // from size % 26: 100 gives 'w' and 512000 gives 'i'. A size below 4 is not supported.
        QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
        bytes.append(QByteArray(size - bytes.size(), char('a' + size % 26)));
        m_home->writeFile(name, bytes);
        return m_home->path(name);
    }
    ImageHosting::Result upload(const QString &file, const QString &account = QStringLiteral("shop1"),
                                const QString &folder = QStringLiteral("New")) {
        // Upload is the only call on this ImageHosting, so no state is kept between uploads.
        ImageHosting hosting(m_ctx->dm().database(), m_home->home(), m_log);
        return hosting.Upload(account, file, folder);
    }
    ImageHosting::Result remove(const QString &url) {
        ImageHosting hosting(m_ctx->dm().database(), m_home->home(), m_log);
        return hosting.Delete(url);
    }
    void fault(const QString &call, const QString &kind) {
        ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/faults"),
                               QJsonObject{{QStringLiteral("call"), call}, {QStringLiteral("kind"), kind}}));
    }
    // Fetches the hosted picture directly with default options, to see whether the host still
    // serves it.
    HttpClient::Response fetch(const QString &url) const { return HttpClient(HttpClient::Options()).get(url); }
    // Journaled headers are "Name:value" strings, kept in the order they were sent.
    static QStringList headers(const QJsonObject &entry) {
        QStringList out;
        for (const QJsonValue &v : entry.value(QStringLiteral("headers")).toArray()) {
            out << v.toString();
        }
        return out;
    }
    // The number of stored pictures, each upload that was saved adding one row.
    int stored() { return count(QStringLiteral("select count(*) from sor_tab_Images")); }

    SimServer m_sim;
};

TEST_P(ImageHostingTest, UploadsUpTo512000BytesWithTheAccountInTheHeader) {
    // 512000 bytes is the largest size accepted.
    const QString full = picture(512000);
    // Account and folder padded with spaces are trimmed: the header says shop1 and the row says
    // New.
    const ImageHosting::Result r = upload(full, QStringLiteral(" shop1 "), QStringLiteral(" New "));
    EXPECT_EQ(r.message, QStringLiteral("Upload Image Success"));
    EXPECT_EQ(rows(QStringLiteral("select DiskFilePath,FullFileName,FullURL,filedir from sor_tab_Images")),
              (Rows{{str(full), "lamp.jpg", str(r.url), "New"}}));
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(fetch(r.url).body, file.readAll());
    const QList<QJsonObject> sent = m_sim.journal(QStringLiteral("ImageUpload"));
    ASSERT_EQ(sent.size(), 1);
    const QStringList h = headers(sent[0]);
    EXPECT_TRUE(h.contains(QStringLiteral("Content-Type: text/xml")));
    const QStringList expected{QStringLiteral("OLE-IMG-KEY:") + Key, QStringLiteral("OLE-IMG-PREFIX:shop1"),
                               QStringLiteral("OLE-IMG-SUFFIX:jpg"), QStringLiteral("OLE-IMG-TYPE:UPLOAD")};
    // filter keeps the OLE-IMG- headers in their sent order, so exactly these four, in this order,
    // must have been sent.
    EXPECT_EQ(h.filter(QStringLiteral("OLE-IMG-")), expected);

    // One byte more is refused before anything is sent.
    EXPECT_EQ(upload(picture(512001)).message, QStringLiteral("the Image File Size can not be Larger than 500k"));
    // The refused upload left the journal at the one earlier upload and the table at one row.
    EXPECT_EQ(m_sim.journal(QStringLiteral("ImageUpload")).size(), 1);
    EXPECT_EQ(stored(), 1);
}

TEST_P(ImageHostingTest, NoUploadWithoutAChosenStoredAccount) {
    const QString file = picture(100);
    // An empty or blank account, a choice that is not one account and an account that is not
    // stored are all refused with the same message.
    for (const QString &account :
         {QString(), QStringLiteral("  "), QStringLiteral("所有帐号"), QStringLiteral("ghost_shop")}) {
        const ImageHosting::Result r = upload(file, account);
        EXPECT_EQ(r.outcome, ImageHosting::Outcome::Refused) << str(account);
        EXPECT_EQ(r.message, QStringLiteral("Please Choose eBay UserID")) << str(account);
    }
    EXPECT_TRUE(m_sim.journal(QStringLiteral("ImageUpload")).isEmpty());
    EXPECT_EQ(stored(), 0);
    // An empty file or folder name does nothing and says nothing.
    EXPECT_EQ(upload(QStringLiteral(" "), QStringLiteral("shop1")).outcome, ImageHosting::Outcome::Nothing);
    EXPECT_EQ(upload(file, QStringLiteral("shop1"), QStringLiteral(" ")).outcome, ImageHosting::Outcome::Nothing);
    EXPECT_EQ(remove(QStringLiteral(" ")).outcome, ImageHosting::Outcome::Nothing);
    EXPECT_TRUE(m_sim.journal(QStringLiteral("ImageUpload")).isEmpty());
    EXPECT_TRUE(m_sim.journal(QStringLiteral("ImageDelete")).isEmpty());
}

TEST_P(ImageHostingTest, WhatIsNotAPictureFileIsNamedAndNotSent) {
    const struct {
        QString file;
        const char *reason;
    } cases[] = {
        {m_home->path(QStringLiteral("gone.jpg")), "文件不存在"},
        {m_home->home().dir(), "不是图片文件"},
        {QStringLiteral("/dev/zero"), "不是图片文件"},
    };
    for (const auto &c : cases) {
        if (c.file.startsWith(QLatin1String("/dev/")) && !QFile::exists(c.file)) {
            // Only a /dev/ path can be absent here; the other cases always run.
            continue; // no such device here
        }
        const ImageHosting::Result r = upload(c.file);
        EXPECT_EQ(r.outcome, ImageHosting::Outcome::Refused) << str(c.file);
        // The message holds the path as given and the reason for it.
        EXPECT_EQ(r.message, QStringLiteral("读取图片文件失败：%1 (%2)").arg(c.file, QString::fromUtf8(c.reason)));
    }
    EXPECT_TRUE(m_sim.journal(QStringLiteral("ImageUpload")).isEmpty());
}

TEST_P(ImageHostingTest, AWarningIsAFailedUploadButADoneDelete) {
    const QString file = picture(100);
    // With a warning the upload counts as failed and nothing is stored.
    fault(QStringLiteral("ImageUpload"), QStringLiteral("warning"));
    EXPECT_EQ(upload(file).message, QStringLiteral("Upload Image Failure"));
    EXPECT_EQ(stored(), 0);

    const QString url = upload(file).url;
    ASSERT_FALSE(url.isEmpty());
    ASSERT_EQ(fetch(url).status, 200);
    fault(QStringLiteral("ImageDelete"), QStringLiteral("warning"));
    // The address is trimmed before sending: the journaled body is the bare url.
    const ImageHosting::Result r = remove(QLatin1Char(' ') + url + QLatin1Char(' '));
    // With a warning the delete still counts as done: the row is removed and the host no longer
    // serves the picture.
    EXPECT_EQ(r.message, QStringLiteral("Delete Image from Server Success"));
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(fetch(url).status, 404);
    const QList<QJsonObject> sent = m_sim.journal(QStringLiteral("ImageDelete"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(headers(sent[0]).filter(QStringLiteral("OLE-IMG-")),
              (QStringList{QStringLiteral("OLE-IMG-KEY:") + Key, QStringLiteral("OLE-IMG-TYPE:DEL")}));
    EXPECT_EQ(sent[0].value(QStringLiteral("body")).toString(), url);
}

TEST_P(ImageHostingTest, NetworkErrorsAndRefusalsStoreNothing) {
    struct Case {
        const char *name;
        const char *fault;    // armed for both calls
        const char *endpoint; // replaces the simulator's
        const char *key;      // replaces the built-in key
        const char *uploadSays;
        const char *deleteSays;
    };
    const Case cases[] = {
        {"reset", "reset", nullptr, nullptr, "Network Error", "Network Error"},
        {"HTTP 500", "http500", nullptr, nullptr, "Network Error", "Network Error"},
        {"nobody listening", nullptr, "http://127.0.0.1:1/eBayImageAPI/imgapi.php", nullptr, "Network Error",
         "Network Error"},
        {"wrong key", nullptr, nullptr, "00000000000000000000000000000000", "Upload Image Failure",
         "Delete Image from Server Failure"},
        {"answer not XML", "malformed", nullptr, nullptr, "Upload Image Failure", "Delete Image from Server Failure"},
    };
    // Each fault fires once, on the next request of its call.
    const QString file = picture(100);
    // The one picture stored before the loop; each failed upload adds nothing and each failed
    // delete keeps its row, so the count stays 1.
    const QString kept = upload(file).url;
    ASSERT_FALSE(kept.isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) {
            fault(QStringLiteral("ImageUpload"), QLatin1String(c.fault));
            fault(QStringLiteral("ImageDelete"), QLatin1String(c.fault));
        }
        // Endpoint and Key are written again in every case, so one case's replacement does not
        // reach the next.
        setting(QStringLiteral("Endpoint"),
                c.endpoint ? QLatin1String(c.endpoint) : m_sim.url(QStringLiteral("/eBayImageAPI/imgapi.php")));
        setting(QStringLiteral("Key"), c.key ? QLatin1String(c.key) : Key);
        const ImageHosting::Result up = upload(file);
        EXPECT_EQ(up.message, QLatin1String(c.uploadSays));
        // Port 1 on the local host is used as an address where nothing listens, which gives
        // Network Error like a reset or HTTP 500, while a wrong key or an answer that is not XML
        // gives the Failure messages.
        EXPECT_EQ(remove(kept).message, QLatin1String(c.deleteSays));
        EXPECT_EQ(stored(), 1);
    }
    // The damaged answer came after the host had deleted the picture; deleting again clears the row.
    EXPECT_EQ(fetch(kept).status, 404);
    // The row stays until a delete is answered as done, even after the host has already removed
    // the picture.
    EXPECT_EQ(remove(kept).message, QStringLiteral("Delete Image from Server Success"));
    EXPECT_EQ(stored(), 0);
}

TEST_P(ImageHostingTest, AnUploadTheDatabaseRefusesIsLoggedWithItsAddress) {
    // With the table gone, the upload succeeds on the host but cannot be saved.
    exec(QStringLiteral("drop table sor_tab_Images"));
    const ImageHosting::Result r = upload(picture(100));
    EXPECT_EQ(r.outcome, ImageHosting::Outcome::NotSaved);
    EXPECT_EQ(r.message, QStringLiteral("Upload Image Success,But Save to DataBase Error"));
    ASSERT_FALSE(r.url.isEmpty());
    // Exactly one log line, holding the address, so the hosted picture can still be found.
    ASSERT_EQ(m_log.lines.size(), 1);
    EXPECT_TRUE(m_log.lines[0].contains(r.url)) << str(m_log.lines[0]);
    // With the logged address the picture can still be deleted.
    EXPECT_EQ(fetch(r.url).status, 200);
    EXPECT_EQ(remove(r.url).message, QStringLiteral("Delete Image from Server Success"));
    EXPECT_EQ(fetch(r.url).status, 404);
}

TEST_P(ImageHostingTest, FoldersInNameOrderAndTheirPicturesNewestFirstAndEscaped) {
    // ImageLibrary works on the database alone, with no server.
    ImageLibrary library(m_ctx->dm().database());
    QString error;
    // An address holding a quote and a script tag, to check that the page escapes it.
    const QString hostile = QStringLiteral("http://x.test/a.jpg\"><script>alert(1)</script>");
    const struct {
        const char *url;
        const char *folder;
    } rowsToAdd[] = {
        {"http://x.test/1.jpg", "Shoes"}, {"http://x.test/2.jpg", "Lamps"},
        {"http://x.test/3.jpg", "Shoes"}, {nullptr, "Shoes"},
        {"javascript:alert(1)", "Shoes"},
    };
    for (const auto &row : rowsToAdd) {
        ASSERT_TRUE(library.add({QStringLiteral("/p.jpg"), QStringLiteral("p.jpg"),
                                 row.url ? QLatin1String(row.url) : hostile, QLatin1String(row.folder)},
                                &error))
            << str(error);
    }
    QStringList folders;
    // Folders come back once each, sorted by name.
    ASSERT_TRUE(library.folders(&folders, &error));
    EXPECT_EQ(folders, (QStringList{QStringLiteral("Lamps"), QStringLiteral("Shoes")}));
    QStringList urls;
    ASSERT_TRUE(library.urls(QStringLiteral("Shoes"), &urls, &error));
    // Newest first, as added last to first; every stored address is returned, whatever its scheme.
    EXPECT_EQ(urls, (QStringList{QStringLiteral("javascript:alert(1)"), hostile, QStringLiteral("http://x.test/3.jpg"),
                                 QStringLiteral("http://x.test/1.jpg")}));

    const QString page = ImageLibrary::folderPage(urls);
    EXPECT_TRUE(page.contains(QStringLiteral("background-color:#F4FAEF")));
    EXPECT_TRUE(page.contains(QStringLiteral("<th>图片</th><th>图片网络地址</th>")));
    EXPECT_LT(page.indexOf(QStringLiteral("3.jpg")), page.indexOf(QStringLiteral("1.jpg")));
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"http://x.test/3.jpg\" width=\"80\" height=\"80\"")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));
    EXPECT_TRUE(page.contains(QStringLiteral("a.jpg&quot;&gt;&lt;script&gt;")));
    // Only web addresses become pictures.
    EXPECT_FALSE(page.contains(QStringLiteral("src=\"javascript")));
    EXPECT_EQ(page.count(QStringLiteral("<img ")), 3);
}

// Runs every TEST_P of this fixture once per backend.
INSTANTIATE_FOR_BACKENDS(ImageHostingTest);

} // namespace
