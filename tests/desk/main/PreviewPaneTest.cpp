/*
 * Drives the HTML preview pane of the main window. The fixture writes two 60×40 pictures, one into
 * the home folder and one into a separate temporary folder. addDraft stores a draft and returns
 * its LocalNo. preview builds a single window lazily, reloads the list, selects the record's row,
 * emits clicked the way a mouse click would, and waits for the pane to settle. OpenedLinks takes
 * over the desktop URL handlers, so a test can see which links the pane handed outside. The tests
 * cover pictures from three kinds of source, scripts that never run, links that leave only for
 * http and https, and pages replaced as the selection changes.
 */
#include "SimServer.h"
#include "TestHome.h"
#include "WebTestSupport.h"

#include "main/HtmlView.h"
#include "main/RecordListModel.h"
#include "main/TfrmMainLocalEBay.h"

#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Catches what the desk would open in the browser.
class OpenedLinks : public QObject {
    Q_OBJECT
public:
    // setUrlHandler finds "open" by name at run time. That is why open sits under public slots and
    // the class needs Q_OBJECT and the moc include at the end of the file.
    OpenedLinks() {
        for (const char *scheme : {"http", "https", "file", "javascript"}) {
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
        }
    }
    // URL handlers are global to the process, so they are removed here and cannot catch links in
    // later tests.
    ~OpenedLinks() override {
        for (const char *scheme : {"http", "https", "file", "javascript"}) {
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        }
    }
    QStringList urls;

public slots:
    void open(const QUrl &url) { urls << url.toString(); }
};

class PreviewPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        m_ctx->Session.UserName = QStringLiteral("Admin");
        // One picture beside the program, one in a folder of its own.
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(m_home.path(QStringLiteral("beside.png"))));
        picture.fill(Qt::darkBlue);
        ASSERT_TRUE(picture.save(m_pictures.filePath(QStringLiteral("elsewhere.png"))));
    }

    qint64 addDraft(const QString &title, const QString &description) {
        QSqlQuery q(m_ctx->dm().database());
        q.prepare(QStringLiteral("insert into sor_tab_temp_items(Title,Description) values(:t,:d)"));
        q.bindValue(QStringLiteral(":t"), title);
        q.bindValue(QStringLiteral(":d"), description);
        // The helper returns a value, and gtest's ASSERT macros only work in void functions, so
        // EXPECT is used here.
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // Takes the new row's number as the largest LocalNo in the table.
        EXPECT_TRUE(q.exec(QStringLiteral("select max(LocalNo) from sor_tab_temp_items")) && q.next());
        return q.value(0).toLongLong();
    }

    // Shows the drafts and clicks the record's row, as the seller does.
    HtmlView &preview(qint64 record) {
        // The window is built once per test and reused by every later preview call. Showing it
        // opens the drafts, and waiting for exposure gives the web view a surface to render on.
        if (!m_window) {
            m_window = std::make_unique<TfrmMainLocalEBay>(*m_ctx, m_prompter);
            m_window->resize(1200, 800);
            m_window->show(); // opens the drafts
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        }
        // Reloading picks up drafts added after the window was shown.
        m_window->LoadList();
        auto *list = m_window->findChild<QTreeView *>(QStringLiteral("RzListView1"));
        list->setCurrentIndex(m_window->listModel()->index(m_window->listModel()->rowOf(record), 1));
        // setCurrentIndex does not emit clicked, so the click that loads the preview is emitted by
        // hand.
        emit list->clicked(list->currentIndex());
        HtmlView &pane = *m_window->findChild<HtmlView *>(QStringLiteral("WebBrowser1"));
        settle(pane);
        return pane;
    }

    TestHome m_home;
    QTemporaryDir m_pictures;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
    std::unique_ptr<TfrmMainLocalEBay> m_window;
};

TEST_F(PreviewPaneTest, DescriptionsShowTheirPicturesAndText) {
    SimServer sim;
    // The simulated seller "huaxia" lets hostPicture upload the file and receive a URL under the
    // simulator's root.
    REQUIRE_SIM(sim, SimServer::sellerScenario(QStringLiteral("huaxia"), QStringLiteral("T-huaxia"), 0), QStringList());
    SimServer::configure(m_home.home().configFile(), sim);
    QSqlQuery(m_ctx->dm().database())
        .exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values('huaxia','T-huaxia')"));
    const QString hosted =
        hostPicture(*m_ctx, QStringLiteral("huaxia"), m_pictures.filePath(QStringLiteral("elsewhere.png")));
    ASSERT_TRUE(hosted.startsWith(sim.url(QStringLiteral("/")))) << hosted.toStdString();

    // The three pictures come from the hosted URL, a relative name resolved against the page's
    // location, and a file URL. The heading's &amp; and its Chinese text must come back decoded in
    // innerText.
    const qint64 record = addDraft(
        QStringLiteral("Lamp"),
        QStringLiteral("<h2>Lamp 台灯 &amp; more</h2><img id=\"hosted\" src=\"%1\">"
                       "<img id=\"beside\" src=\"beside.png\"><img id=\"elsewhere\" src=\"%2\">")
            .arg(hosted, QUrl::fromLocalFile(m_pictures.filePath(QStringLiteral("elsewhere.png"))).toString()));
    HtmlView &pane = preview(record);
    EXPECT_EQ(pageValue(pane, QStringLiteral("document.body.innerText")).toString().trimmed(),
              QStringLiteral("Lamp 台灯 & more"));
    for (const char *id : {"hosted", "beside", "elsewhere"}) {
        // Pictures load asynchronously, so each is polled for up to 10 seconds until naturalWidth
        // is 60, the width of the loaded picture.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return pageValue(pane,
                                 QStringLiteral("document.getElementById('%1').naturalWidth").arg(QLatin1String(id)))
                           .toInt() == 60;
            },
            10000))
            << id;
    }
}

TEST_F(PreviewPaneTest, PagesRunNoScriptsAndOpenOnlyWebLinksOutside) {
    // Every script route in the draft (the script tag, onerror and the javascript: link) would set
    // the title to "ran". An empty title afterwards shows that none of them ran.
    const QString mark = QStringLiteral("document.title='ran'");
    const qint64 record =
        addDraft(QStringLiteral("Lamp <script>alert(1)</script>"),
                 QStringLiteral("<p>Lamp</p><script>%1</script><img src=\"missing.png\" onerror=\"%1\">"
                                "<meta http-equiv=\"refresh\" content=\"0;url=https://example.invalid/away\">"
                                "<p><a id=\"web\" href=\"http://example.invalid/item?a=1&amp;b=2\">web</a> "
                                "<a id=\"tab\" href=\"https://example.invalid/tab\" target=\"_blank\">tab</a> "
                                "<a id=\"file\" href=\"file:///etc/hostname\">file</a> "
                                "<a id=\"script\" href=\"javascript:%1\">script</a></p>")
                     .arg(mark));
    OpenedLinks opened;
    HtmlView &pane = preview(record);
    const QString shownAt = pageValue(pane, QStringLiteral("location.href")).toString();
    // The page is shown from a temp001.htm file, not from an in-memory string.
    EXPECT_TRUE(shownAt.endsWith(QLatin1String("/temp001.htm"))) << shownAt.toStdString();
    for (const char *id : {"web", "tab", "file", "script"}) {
        clickElement(pane, QLatin1String(id));
    }
    // Only the http link and the https link with target=_blank reach the handler, with &amp;
    // decoded. The file: and javascript: links are not handed out.
    EXPECT_EQ(opened.urls, (QStringList{QStringLiteral("http://example.invalid/item?a=1&b=2"),
                                        QStringLiteral("https://example.invalid/tab")}));
    EXPECT_EQ(pageValue(pane, QStringLiteral("document.title")).toString(), QString());
    // The location is unchanged after the clicks, so neither the refresh meta tag nor any link
    // moved the pane away.
    EXPECT_EQ(pageValue(pane, QStringLiteral("location.href")).toString(), shownAt);
    EXPECT_TRUE(
        pageValue(pane, QStringLiteral("document.body.innerText")).toString().startsWith(QLatin1String("Lamp")));
}

TEST_F(PreviewPaneTest, AnotherRecordReplacesThePageAndNoneLeavesItBlank) {
    const qint64 first = addDraft(QStringLiteral("First"), QStringLiteral("<p>first 一</p>"));
    const qint64 second = addDraft(QStringLiteral("Second"), QStringLiteral("<p>second 二</p>"));
    // A draft with no description is expected to leave the pane's text empty.
    const qint64 empty = addDraft(QStringLiteral("Empty"), QString());
    preview(first);
    HtmlView &pane = preview(second);
    EXPECT_EQ(pageValue(pane, QStringLiteral("document.body.innerText")).toString(), QStringLiteral("second 二"));
    preview(empty);
    EXPECT_EQ(pageValue(pane, QStringLiteral("document.body.innerText")).toString(), QString());
}

} // namespace

#include "PreviewPaneTest.moc"
