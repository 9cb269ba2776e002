/*
 * Takes screenshots of listing windows filled with realistic content. One shows the specifics form
 * of a clothing category with stored choices; the others show the description editor and the
 * preview pane with a description whose picture is hosted by the simulated marketplace. Each test
 * seeds its data, shows the window at a fixed size and, where there is a web view, waits for its
 * pictures. It then hands the window to shoot() with a file name. The web tests also check that a
 * script inside the description does not run.
 */
#include "SimServer.h"
#include "TestHome.h"
#include "WebTestSupport.h"
#include "WindowShot.h"

#include "items/ItemSpecificsStore.h"
#include "listing/DescriptionEditor.h"
#include "listing/SpecificsForm.h"
#include "main/HtmlView.h"
#include "main/RecordListModel.h"
#include "main/TfrmMainLocalEBay.h"

#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// A product photo stand-in: a lamp on a light background, with its name. Returns the file.
QString paintPicture(const QString &path) {
    // 320×220, the size the description's img tag declares.
    QImage image(320, 220, QImage::Format_RGB32);
    image.fill(QColor(0xf2, 0xf6, 0xfa));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xf5, 0xb0, 0x41));
    p.drawEllipse(QRect(110, 30, 100, 70));
    p.setBrush(QColor(0x44, 0x55, 0x66));
    p.drawRect(QRect(154, 100, 12, 80));
    p.drawRect(QRect(120, 180, 80, 12));
    p.setPen(Qt::black);
    p.drawText(QRect(0, 195, 320, 25), Qt::AlignCenter, QStringLiteral("LED Desk Lamp 台灯"));
    p.end();
    // A failed save is reported, but the path is still returned.
    EXPECT_TRUE(image.save(path));
    return path;
}

// Holds a heading, the picture, formatted text, a list and a script that would set the title to
// 'ran'; the editor test expects the title to stay empty.
QString description(const QString &picture) {
    return QStringLiteral("<h2 style=\"color:#2a5d8f\">LED Desk Lamp 台灯 &amp; USB charger</h2>"
                          "<p><img src=\"%1\" width=\"320\" height=\"220\"></p>"
                          "<p><b>Fast shipping</b> from Shenzhen, <i>30-day returns</i>.</p>"
                          "<ol><li>3 brightness levels</li><li>Touch switch 触摸开关</li></ol>"
                          "<script>document.title='ran'</script>")
        .arg(picture);
}

// Waits until every picture of the page has come in.
void waitForPictures(HtmlView &view) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // A broken image counts as complete with a natural width of 0, so both conditions are
            // needed.
            return pageValue(view,
                             QStringLiteral("Array.from(document.images).every(i => i.complete && i.naturalWidth > 0)"))
                .toBool();
        },
        20000));
    // Waits half a second more after the pictures arrive, before the shot is taken.
    QTest::qWait(500);
}

TEST(Screenshots, SpecificsFormOfACategory) {
    TestHome home;
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    ctx->Session.site_id = QStringLiteral("0");
    QSqlQuery q(ctx->dm().database());
    // Positional placeholders: each exec takes the three values bound just before it.
    q.prepare(QStringLiteral("insert into sor_tab_CategorySpecifics(site_id,CategoryID,RecommendationName,"
                             "RecommendationValue,MaxValues) values(0,'11483',?,?,?)"));
    const auto recommend = [&](const QString &name, const QString &max, const QStringList &values) {
        for (const QString &v : values) {
            q.addBindValue(name);
            q.addBindValue(v);
            q.addBindValue(max);
            ASSERT_TRUE(q.exec());
        }
    };
    // MaxValues 1 gives a single-choice list and 30 gives a set of check boxes.
    recommend(QStringLiteral("Brand"), QStringLiteral("1"), {"Unbranded", "Levi's", "Wrangler", "H&M", "Others0"});
    recommend(QStringLiteral("Size"), QStringLiteral("1"), {"XS", "S", "M", "L", "XL", "Others1"});
    recommend(QStringLiteral("Size_Type"), QStringLiteral("1"), {"Regular", "Petite", "Plus", "Big & Tall"});
    recommend(QStringLiteral("Color"), QStringLiteral("30"),
              {"Black", "Blue", "White", "Red", "Multicolor", "Beige", "<b>Navy</b> & \"Sky\"", "Others3"});
    recommend(QStringLiteral("Material 材质"), QStringLiteral("30"), {"Cotton", "Denim", "Polyester", "丝绸 Silk"});
    QString error;
    // The stored choices include Indigo, which is not recommended, and a value with quotes and
    // markup.
    const int row = ItemSpecificsStore::CollectSpecifics(ctx->dm().database(),
                                                         {{"Brand", "Levi's"},
                                                          {"Color", "Blue"},
                                                          {"Color", "<b>Navy</b> & \"Sky\""},
                                                          {"Color", "Indigo"},
                                                          {"Size_Type", "Big & Tall"}},
                                                         &error);
    // The query is reused, and this text replaces the prepared insert.
    ASSERT_TRUE(
        q.exec(QStringLiteral("insert into sor_tab_temp_items(Title,ItemSpecifics_No) values('Jeans',%1)").arg(row)));
    ASSERT_TRUE(q.exec(QStringLiteral("select max(LocalNo) from sor_tab_temp_items")) && q.next());

    SpecificsForm form;
    form.setWindowTitle(QStringLiteral("属性"));
    form.resize(760, 420);
    // The highest LocalNo is the draft just inserted, so its stored choices are marked.
    form.BuildSpecificsPage(*ctx, QStringLiteral("11483"), q.value(0).toLongLong(), ItemColumns::Editor::Draft);
    form.show();
    shoot(form, QStringLiteral("specifics-form.png"));
}

// The marketplace hosts the listing's picture, as a description would show it.
class WebShots : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_SIM(m_sim, SimServer::sellerScenario(QStringLiteral("huaxia"), QStringLiteral("T-huaxia"), 0),
                    QStringList());
        // The config file is pointed at the simulator before the context is opened from it.
        SimServer::configure(m_home.home().configFile(), m_sim);
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        m_ctx->Session.UserName = QStringLiteral("Admin");
        QSqlQuery(m_ctx->dm().database())
            .exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values('huaxia','T-huaxia')"));
        // Uploads the painted picture for the account; an empty result means hosting failed.
        m_picture =
            hostPicture(*m_ctx, QStringLiteral("huaxia"), paintPicture(m_home.path(QStringLiteral("lamp.png"))));
        ASSERT_FALSE(m_picture.isEmpty());
    }

    // Declared first, so the simulator is destroyed last, after the context that talks to it.
    SimServer m_sim;
    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    QString m_picture;
};

TEST_F(WebShots, DescriptionEditorInDesignView) {
    RecordingPrompter prompter;
    DescriptionEditor editor(prompter);
    editor.setWindowTitle(QStringLiteral("描述"));
    editor.resize(1000, 620);
    editor.show();
    editor.setHtml(description(m_picture));
    editor.showDesign();
    HtmlView &page = *editor.findChild<HtmlView *>(QStringLiteral("WebEdit1"));
    waitForPictures(page);
    // An empty title shows that the description's script did not run.
    EXPECT_EQ(pageValue(page, QStringLiteral("document.title")).toString(), QString());
    shoot(editor, QStringLiteral("description-editor-design.png"));
}

TEST_F(WebShots, PreviewPaneShowsADescriptionWithItsPicture) {
    QSqlQuery q(m_ctx->dm().database());
    q.prepare(QStringLiteral("insert into sor_tab_temp_items(Title,SKU,StartPrice,Quantity,Site,Description) "
                             "values(?,?,'19.99','10','US',?)"));
    q.addBindValue(QStringLiteral("LED Desk Lamp 台灯 USB Rechargeable"));
    q.addBindValue(QStringLiteral("LAMP-01"));
    q.addBindValue(description(m_picture));
    ASSERT_TRUE(q.exec());

    RecordingPrompter prompter;
    TfrmMainLocalEBay window(*m_ctx, prompter);
    window.resize(1300, 860);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *list = window.findChild<QTreeView *>(QStringLiteral("RzListView1"));
    // setCurrentIndex does not emit clicked, so the signal is sent by hand to load the first
    // item's preview.
    list->setCurrentIndex(window.listModel()->index(0, 1));
    emit list->clicked(list->currentIndex());
    HtmlView &pane = *window.findChild<HtmlView *>(QStringLiteral("WebBrowser1"));
    waitForPictures(pane);
    shoot(window, QStringLiteral("preview-pane-description.png"));
}

} // namespace
