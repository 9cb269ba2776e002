/*
 * Checks how the editor's picture boxes get their pictures. A right-click asks for a URL, and the
 * box's loader fetches it over TLS from a simulated host; the test proves the window's thread is
 * free while the download runs. A left-click opens a file dialog for a local picture. Helpers
 * build small plain images and one large incompressible image, encode them and wrap them as hosted
 * records for the simulator. Another helper polls the simulator's journal through its own blocking
 * client.
 */
#include "EditorTestSupport.h"
#include "SimServer.h"

#include "listing/PictureBox.h"
#include "listing/PictureLoader.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// Encodes the image into memory in the given format, JPG or PNG here, so the bytes can be served
// as a hosted picture.
QByteArray encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage plain(QColor colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Noise does not compress: a picture well over a megabyte.
QImage noise() {
    // The fixed seed 7 makes the pixels identical on every run, so the PNG's size, asserted below
    // to exceed 1 MiB, does not vary.
    QImage image(800, 700, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, random.generate());
        }
    }
    return image;
}

// The picture's bytes travel base64-encoded inside the JSON the simulator starts with; contentType
// is what the host will claim, whatever the bytes are.
QJsonObject hosted(const QString &id, const QByteArray &bytes, const QString &contentType) {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("seller"), QStringLiteral("shop1")},
            {QStringLiteral("format"), QStringLiteral("JPG")},
            {QStringLiteral("contentType"), contentType},
            {QStringLiteral("bytes"), QString::fromLatin1(bytes.toBase64())}};
}

QString pictureUrl(const SimServer &sim, const QString &id) {
    // Each id gets its own path segment, so the journal can later be searched for "/z/<id>/".
    return sim.url(QStringLiteral("/00/s/NjRYNDg=/z/%1/$_57.JPG").arg(id));
}

// Whether the host has been asked for the picture, read without running the window's event loop.
bool hostAsked(const SimServer &sim, const QString &id) {
    // Polls every 20 ms for up to 10 seconds with a blocking client built on the simulator's CA
    // file. It never returns to the event loop, so a true result shows the request was made while
    // this thread sat here.
    QElapsedTimer timer;
    timer.start();
    HttpClient::Options options;
    options.caFile = sim.caFile();
    const HttpClient client(options);
    while (timer.elapsed() < 10000) {
        const QByteArray journal = client.get(sim.url(QStringLiteral("/_sim/journal?call=Page"))).body;
        if (journal.contains(QStringLiteral("/z/%1/").arg(id).toUtf8())) {
            return true;
        }
        QThread::msleep(20);
    }
    return false;
}

TEST_F(EditorTest, PicturesComeFromTheHostOffTheWindowsThread) {
    const QByteArray big = encoded(noise(), "PNG");
    ASSERT_GT(big.size(), 1 << 20);
    const QJsonArray pictures{
        hosted(QStringLiteral("jpeg1"), encoded(plain(Qt::red), "JPG"), QStringLiteral("image/jpeg")),
        hosted(QStringLiteral("png1"), encoded(plain(Qt::blue), "PNG"), QStringLiteral("image/png")),
        hosted(QStringLiteral("big1"), big, QStringLiteral("image/png")),
        hosted(QStringLiteral("page1"), "<html><body>not a picture</body></html>", QStringLiteral("image/jpeg")),
    };
    QTemporaryDir tls;
    SimServer sim;
    REQUIRE_SIM(sim, (QJsonObject{{QStringLiteral("pictures"), pictures}}), {QStringLiteral("--tls"), tls.path()});
    SimServer::configure(m_home->home().configFile(), sim);
    // Answers are capped at one megabyte, so big1, over 1 MiB, is refused while the small pictures
    // pass.
    m_home->writeConfig(QStringLiteral("Network"), QStringLiteral("MaxAnswerMB"), QStringLiteral("1"));

    // Only the two small real pictures are shown; the oversized one, the HTML page labelled as a
    // JPEG and an id the host never had are not.
    const QPair<const char *, bool> cases[] = {
        {"jpeg1", true}, {"png1", true}, {"big1", false}, {"page1", false}, {"missing1", false}};
    for (const auto &[id, shown] : cases) {
        SCOPED_TRACE(id);
        auto window = editor(true);
        auto *box = child<PictureBox>(*window, QStringLiteral("Image2"));
        const QString url = pictureUrl(sim, QLatin1String(id));
        ASSERT_TRUE(url.startsWith(QLatin1String("https://")));
        // The right-click's URL prompt is answered with this URL; the box records the source at
        // once but holds no picture until the download ends.
        m_prompter.textAnswers = {url};
        QTest::mouseClick(box, Qt::RightButton);
        EXPECT_EQ(box->source(), url);
        EXPECT_FALSE(box->hasPicture());
        // The download runs while this thread, the window's, waits here without its event loop.
        EXPECT_TRUE(hostAsked(sim, QLatin1String(id)));
        auto *loader = child<PictureLoader>(*window, QStringLiteral("PictureLoader"));
        // Waits, now running the event loop, up to 20 seconds for the loader to finish; even a
        // failed load keeps the URL as the source.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !loader->busy(); }, 20000));
        EXPECT_EQ(box->hasPicture(), shown);
        EXPECT_EQ(box->source(), url);
    }
}

TEST_F(EditorTest, ALeftClickPicksALocalPicture) {
    // The file name mixes Chinese characters, a space and an apostrophe.
    const QString file = m_home->path(QStringLiteral("红茶 it's.jpg"));
    ASSERT_TRUE(plain(Qt::green).save(file, "JPG"));
    auto window = editor(true);
    auto *box = child<PictureBox>(*window, QStringLiteral("Image4"));
    QStringList filters;
    // The click blocks inside the dialog's own loop, so a zero-delay timer handles the dialog once
    // it is the active modal widget: it records the filters, selects the file and accepts.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        filters = dialog->nameFilters();
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(filters.value(0), QStringLiteral("All (*.jpg *.jpeg *.gif)"));
    // The source is stored with the platform's native separators.
    EXPECT_EQ(box->source(), QDir::toNativeSeparators(file));
    EXPECT_TRUE(box->hasPicture());
}

} // namespace
