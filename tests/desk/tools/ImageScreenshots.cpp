/*
 * Uploads four painted JPEGs through the picture window to a simulated image host, sorting them
 * into two folders. It then opens the folder holding the three lamp pictures, waits until the
 * embedded page has loaded all three, puts one picture's address in the address box, and saves a
 * screenshot. The image host endpoint and the seller's token are written before the window is
 * built.
 */
#include "SimServer.h"
#include "TestHome.h"
#include "WebTestSupport.h"
#include "WindowShot.h"

#include "main/HtmlView.h"
#include "settings/IniFile.h"
#include "tools/TfrmImageAPI.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A product photo stand-in in the colour given, with its name.
QString paintJpeg(const QString &path, const QColor &colour, const QString &name) {
    // Paints a 240 by 240 picture: a rounded square in the given colour on a pale background, with
    // the name centred below it.
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(QColor(0xf7, 0xf7, 0xf2));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.drawRoundedRect(QRect(50, 30, 140, 140), 30, 30);
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPixelSize(22);
    p.setFont(font);
    p.drawText(QRect(0, 180, 240, 50), Qt::AlignCenter, name);
    p.end();
    // Saving as JPG needs Qt's JPEG image plugin, so a missing plugin shows up here as a failed
    // expectation.
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
}

TEST(ImageScreenshots, PictureWindowWithAFolderShown) {
    SimServer sim;
    REQUIRE_SIM(sim, SimServer::sellerScenario(QStringLiteral("huaxia"), QStringLiteral("T-huaxia"), 0), QStringList());
    TestHome home;
    // Points the ImageHost endpoint in the config file at the simulator; it is written before the
    // context is opened.
    IniFile::write(home.home().configFile(), QStringLiteral("ImageHost"), QStringLiteral("Endpoint"),
                   sim.url(QStringLiteral("/eBayImageAPI/imgapi.php")));
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    // The seller's token is stored so the account named when the window is built has one.
    QSqlQuery(ctx->dm().database())
        .exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values('huaxia','T-huaxia')"));
    RecordingPrompter prompter;
    TfrmImageAPI window(*ctx, prompter, QStringLiteral("huaxia"));
    window.show();
    const struct {
        const char *file;
        QColor colour;
        const char *name;
        const char *folder;
    } pictures[] = {
        {"lamp-red.jpg", QColor(0xd9, 0x4f, 0x3d), "台灯 红", "台灯 Lamps"},
        {"lamp-blue.jpg", QColor(0x3d, 0x7c, 0xd9), "台灯 蓝", "台灯 Lamps"},
        {"scarf.jpg", QColor(0x8e, 0x5b, 0xc9), "丝巾", "Scarves"},
        {"lamp-green.jpg", QColor(0x4c, 0xa8, 0x5a), "台灯 绿", "台灯 Lamps"},
    };
    // For each picture: type its path, pick or type its folder, and upload. A folder name not yet
    // offered becomes a new folder.
    for (const auto &p : pictures) {
        window.findChild<QLineEdit *>(QStringLiteral("RzEdit1"))
            ->setText(paintJpeg(home.path(QLatin1String(p.file)), p.colour, QString::fromUtf8(p.name)));
        window.findChild<QComboBox *>(QStringLiteral("RzComboBox1"))->setCurrentText(QString::fromUtf8(p.folder));
        window.findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->click();
    }
    EXPECT_EQ(prompter.messages, QStringList(4, QStringLiteral("Upload Image Success")));
    auto *folders = window.findChild<QListWidget *>(QStringLiteral("RzListBox1"));
    const QList<QListWidgetItem *> lamps = folders->findItems(QStringLiteral("台灯 Lamps"), Qt::MatchExactly);
    ASSERT_EQ(lamps.size(), 1);
    folders->setCurrentItem(lamps.first());
    // setCurrentItem does not emit itemClicked, which Qt raises only for mouse clicks, so the
    // signal is emitted by hand to open the folder.
    emit folders->itemClicked(lamps.first());
    HtmlView &page = *window.findChild<HtmlView *>(QStringLiteral("WebBrowser1"));
    // Waits up to 20 seconds until the page holds exactly the three lamp pictures and each has
    // finished loading with a non-zero width.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return pageValue(page, QStringLiteral("document.images.length === 3 && Array.from(document.images)"
                                                  ".every(i => i.complete && i.naturalWidth > 0)"))
                .toBool();
        },
        20000));
    // Copies the third picture's src attribute into RzEdit2 so the screenshot shows an address
    // filled in.
    window.findChild<QLineEdit *>(QStringLiteral("RzEdit2"))
        ->setText(pageValue(page, QStringLiteral("document.images[2].getAttribute('src')")).toString());
    shoot(window, QStringLiteral("image-manager.png"));
}

} // namespace
