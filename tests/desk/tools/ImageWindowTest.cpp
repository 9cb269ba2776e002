/*
 * Tests the picture window opened from the main menu against the simulated image host. It covers
 * uploads into folders, the refusal when no account is chosen, deletion by address under a server
 * warning, and a picture the database refuses to store. The fixture writes small JPEG-headed files
 * into the program folder, opens the window through its menu action and drives it inside
 * whenShown. It then checks the simulator's journal, the sor_tab_Images rows and the pictures on
 * the embedded page.
 */
#include "../aftersale/DeskFixture.h"
#include "WebTestSupport.h"

#include "main/HtmlView.h"
#include "tools/TfrmImageAPI.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The main window with the seller "huaxia" stored and the picture host of SorvaneSim.
class ImageWindowTest : public DeskFixture {
protected:
    void SetUp() override {
        // If start leaves no main window, SetUp returns early, before writing the config.
        start(scenario(0));
        if (!m_window) {
            return;
        }
        // Points the ImageHost endpoint at the simulator's image script once the main window
        // exists.
        IniFile::write(m_home.home().configFile(), QStringLiteral("ImageHost"), QStringLiteral("Endpoint"),
                       m_sim.url(QStringLiteral("/eBayImageAPI/imgapi.php")));
    }

    // A JPEG's first bytes padded to the size, as a file of the program folder.
    QString picture(const QString &name, qsizetype size = 1000) {
        // The file has exactly size bytes: four header bytes and then size minus four 'q' bytes,
        // for example 4 plus 996 for the default 1000.
        QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
        bytes.append(QByteArray(size - bytes.size(), 'q'));
        m_home.writeFile(name, bytes);
        return m_home.path(name);
    }
    // Opens 图片管理 from the main menu and runs the steps in it, then closes it.
    void inPictureWindow(const std::function<void(TfrmImageAPI *)> &steps) {
        // ran stays false if the menu entry never shows the window, so the EXPECT catches an
        // action that opens nothing.
        bool ran = false;
        whenShown<TfrmImageAPI>([&](TfrmImageAPI *window) {
            steps(window);
            ran = true;
        });
        // The trigger runs the window's modal exec, which returns once whenShown's lambda has run
        // the steps and rejected the window.
        m_window->findChild<QAction *>(QStringLiteral("ImageManage1"))->trigger();
        EXPECT_TRUE(ran);
    }
    // Uploads the file into the folder typed (or "New" as the box offers it); answers the message.
    QString upload(TfrmImageAPI *window, const QString &file, const QString &folder = {}) {
        // Clearing first means the returned text holds only this upload's messages, joined by
        // newlines.
        m_prompter.messages.clear();
        window->findChild<QLineEdit *>(QStringLiteral("RzEdit1"))->setText(file);
        // An empty folder leaves the combo box text as the window set it.
        if (!folder.isEmpty()) {
            window->findChild<QComboBox *>(QStringLiteral("RzComboBox1"))->setCurrentText(folder);
        }
        window->findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->click();
        return m_prompter.messages.join(u'\n');
    }
    static QStringList items(QListWidget *list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            out << list->item(i)->text();
        }
        return out;
    }
    // The picture addresses of the page shown, top to bottom.
    static QStringList pagePictures(TfrmImageAPI *window) {
        // Reads each src attribute as written in the page, not the address the browser resolved
        // from it.
        HtmlView *view = window->findChild<HtmlView *>(QStringLiteral("WebBrowser1"));
        return pageValue(*view, QStringLiteral("Array.from(document.images).map(i => i.getAttribute('src'))"))
            .toStringList();
    }
};

TEST_F(ImageWindowTest, UploadsGoToFolderNewForTheChosenAccountAndShowNewestFirst) {
    chooseAccount();
    inPictureWindow([&](TfrmImageAPI *window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("图片管理"));
        auto *folders = window->findChild<QListWidget *>(QStringLiteral("RzListBox1"));
        auto *box = window->findChild<QComboBox *>(QStringLiteral("RzComboBox1"));
        // The folder box starts on "New", so an upload with no folder typed goes there.
        EXPECT_EQ(box->currentText(), QStringLiteral("New"));
        EXPECT_EQ(upload(window, picture(QStringLiteral("a.jpg"))), QStringLiteral("Upload Image Success"));
        // A successful upload clears the file field.
        EXPECT_TRUE(window->findChild<QLineEdit *>(QStringLiteral("RzEdit1"))->text().isEmpty());
        EXPECT_EQ(upload(window, picture(QStringLiteral("b.jpg"))), QStringLiteral("Upload Image Success"));
        // Two uploads into "New" still give a single folder entry.
        EXPECT_EQ(items(folders), QStringList{QStringLiteral("New")});
        // A typed folder name joins both the folder list and the combo box, after "New".
        EXPECT_EQ(upload(window, picture(QStringLiteral("c.jpg")), QStringLiteral("台灯 Lamps")),
                  QStringLiteral("Upload Image Success"));
        EXPECT_EQ(items(folders), (QStringList{QStringLiteral("New"), QStringLiteral("台灯 Lamps")}));
        EXPECT_EQ(box->itemText(0), QStringLiteral("New"));
        EXPECT_EQ(box->count(), 2);

        folders->setCurrentRow(0);
        emit folders->itemClicked(folders->item(0));
        // Opening "New" must list its two pictures newest first, matching LocalNo in descending
        // order.
        const QStringList newest = column(QStringLiteral("select FullURL from sor_tab_Images where filedir='New' "
                                                         "order by LocalNo desc"));
        ASSERT_EQ(newest.size(), 2);
        EXPECT_EQ(pagePictures(window), newest);
        // The folder page is written to temp0095.htm in the program folder before being shown.
        EXPECT_TRUE(QFile::exists(m_home.path(QStringLiteral("temp0095.htm"))));
    });
    // One request per upload, three in all, and each carries the seller's name in the prefix
    // header.
    const QList<QJsonObject> sent = m_sim.journal(QStringLiteral("ImageUpload"));
    ASSERT_EQ(sent.size(), 3);
    for (const QJsonObject &entry : sent) {
        EXPECT_TRUE(entry.value(QStringLiteral("headers")).toArray().contains(QStringLiteral("OLE-IMG-PREFIX:huaxia")));
    }
}

TEST_F(ImageWindowTest, WithoutAChosenAccountNothingIsUploaded) {
    // With every account selected rather than one, the upload is refused before any request is
    // sent or any row is written.
    m_window->findChild<QComboBox *>(QStringLiteral("AccountList"))->setCurrentText(QStringLiteral("所有帐号"));
    inPictureWindow([&](TfrmImageAPI *window) {
        EXPECT_EQ(upload(window, picture(QStringLiteral("a.jpg"))), QStringLiteral("Please Choose eBay UserID"));
    });
    EXPECT_TRUE(m_sim.journal(QStringLiteral("ImageUpload")).isEmpty());
    EXPECT_TRUE(column(QStringLiteral("select FullURL from sor_tab_Images")).isEmpty());
}

TEST_F(ImageWindowTest, DeleteByAddressWithAWarningEmptiesTheFolder) {
    chooseAccount();
    inPictureWindow([&](TfrmImageAPI *window) {
        ASSERT_EQ(upload(window, picture(QStringLiteral("a.jpg"))), QStringLiteral("Upload Image Success"));
        const QString url = column(QStringLiteral("select FullURL from sor_tab_Images")).value(0);
        // The next ImageDelete call answers with a warning, which the window still reports as a
        // successful delete.
        ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/faults"),
                               QJsonObject{{QStringLiteral("call"), QStringLiteral("ImageDelete")},
                                           {QStringLiteral("kind"), QStringLiteral("warning")}}));
        auto *address = window->findChild<QLineEdit *>(QStringLiteral("RzEdit2"));
        address->setText(url);
        m_prompter.messages.clear();
        window->findChild<QPushButton *>(QStringLiteral("RzBitBtn4"))->click();
        EXPECT_EQ(m_prompter.messages, QStringList{QStringLiteral("Delete Image from Server Success")});
        // After the delete the address box is cleared, and because the only picture is gone, the
        // folder list and the page are both empty.
        EXPECT_TRUE(address->text().isEmpty());
        EXPECT_TRUE(items(window->findChild<QListWidget *>(QStringLiteral("RzListBox1"))).isEmpty());
        EXPECT_TRUE(pagePictures(window).isEmpty());
    });
    // The row is removed from sor_tab_Images as well.
    EXPECT_TRUE(column(QStringLiteral("select FullURL from sor_tab_Images")).isEmpty());
}

TEST_F(ImageWindowTest, APictureTheDatabaseRefusesIsLoggedAndCanBeDeleted) {
    // The trigger aborts every insert into sor_tab_Images, so the upload reaches the server but
    // cannot be recorded.
    exec(QStringLiteral("create trigger full_disk before insert on sor_tab_Images begin "
                        "select raise(abort, 'database or disk is full'); end"));
    chooseAccount();
    inPictureWindow([&](TfrmImageAPI *window) {
        EXPECT_EQ(upload(window, picture(QStringLiteral("a.jpg"))),
                  QStringLiteral("Upload Image Success,But Save to DataBase Error"));
        // Even unrecorded, the uploaded picture's address is put in RzEdit2 and written to the
        // log, so it can still be deleted.
        const QString url = window->findChild<QLineEdit *>(QStringLiteral("RzEdit2"))->text();
        ASSERT_TRUE(url.startsWith(QLatin1String("http"))) << url.toStdString();
        EXPECT_TRUE(logLines().join(u'\n').contains(url));
        m_prompter.messages.clear();
        window->findChild<QPushButton *>(QStringLiteral("RzBitBtn4"))->click();
        EXPECT_EQ(m_prompter.messages, QStringList{QStringLiteral("Delete Image from Server Success")});
    });
    // Exactly one delete request reached the server for the unrecorded picture.
    EXPECT_EQ(m_sim.journal(QStringLiteral("ImageDelete")).size(), 1);
}

} // namespace
