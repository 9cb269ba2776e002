/*
 * Checks the specifics form, which turns a category's recommended names and values into labels,
 * check boxes and choice lists, and reports the seller's choices as name/value pairs.
 * Recommendations are seeded into sor_tab_CategorySpecifics and stored choices are written through
 * ItemSpecificsStore into a draft. BuildSpecificsPage then gets the category and the draft number,
 * with -9 for no draft. Widgets are found through the specificName and specificValue properties
 * the form sets. The download tests run against the simulator and wait for the built signal,
 * because a category with nothing stored is fetched while the window stays live.
 */
#include "SimServer.h"
#include "TestHome.h"

#include "items/ItemSpecificsStore.h"
#include "listing/SpecificsForm.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Found by the printer through the pair's own namespace.
inline void PrintTo(const SpecificPair &pair, std::ostream *os) {
    *os << pair.name.toStdString() << '=' << pair.value.toStdString();
}

namespace {

using Pairs = QList<SpecificPair>;

// Quotes, an ampersand and markup, to check that a value is shown and kept literally.
const QString Tricky = QStringLiteral("Say \"hi\" & <b>bold</b>");
const QString Category = QStringLiteral("11483");

class SpecificsFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        // Site 0 matches the site_id that recommend() writes, so the form finds the seeded rows.
        m_ctx->Session.site_id = QStringLiteral("0");
    }

    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    // Runs one prepared insert per value and rebinds all four fields each time; the tests expect
    // MaxValues 1 to give a choice list and 30 to give check boxes.
    void recommend(const QString &name, const QString &maxValues, const QStringList &values) {
        QSqlQuery q(m_ctx->dm().database());
        q.prepare(QStringLiteral("insert into sor_tab_CategorySpecifics(site_id,CategoryID,RecommendationName,"
                                 "RecommendationValue,MaxValues) values(0,:c,:n,:v,:m)"));
        for (const QString &value : values) {
            q.bindValue(QStringLiteral(":c"), Category);
            q.bindValue(QStringLiteral(":n"), name);
            q.bindValue(QStringLiteral(":v"), value);
            q.bindValue(QStringLiteral(":m"), maxValues);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }

    // A draft whose specifics row holds the pairs.
    qint64 draftWith(const Pairs &pairs) {
        QString error;
        // CollectSpecifics returns the stored row's number, which is above zero on success;
        // otherwise error holds the reason.
        const int row = ItemSpecificsStore::CollectSpecifics(m_ctx->dm().database(), pairs, &error);
        EXPECT_GT(row, 0) << error.toStdString();
        exec(QStringLiteral("insert into sor_tab_temp_items(Title,ItemSpecifics_No) values('draft',%1)").arg(row));
        QSqlQuery q(m_ctx->dm().database());
        // The draft just inserted has the highest LocalNo.
        EXPECT_TRUE(q.exec(QStringLiteral("select max(LocalNo) from sor_tab_temp_items")) && q.next());
        return q.value(0).toLongLong();
    }

    QCheckBox *box(const QString &value) const {
        // Returns the first check box whose specificValue equals value; when none matches, the
        // test is marked failed and null is returned.
        for (QCheckBox *b : m_form.findChildren<QCheckBox *>()) {
            if (b->property("specificValue").toString() == value) {
                return b;
            }
        }
        ADD_FAILURE() << "no check box " << value.toStdString();
        return nullptr;
    }

    QComboBox *list(const QString &name) const {
        // The same search as box(), using the list's specificName property.
        for (QComboBox *c : m_form.findChildren<QComboBox *>()) {
            if (c->property("specificName").toString() == name) {
                return c;
            }
        }
        ADD_FAILURE() << "no list " << name.toStdString();
        return nullptr;
    }

    QStringList labels() const {
        QStringList texts;
        for (const QLabel *label : m_form.findChildren<QLabel *>()) {
            // Only labels without an object name are kept, and in these tests those are the
            // specific names.
            if (label->objectName().isEmpty()) {
                texts << label->text();
            }
        }
        return texts;
    }

    // The declaration order makes the form be destroyed before the context, and the context before
    // the home.
    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    SpecificsForm m_form;
};

// What a reader (and the screen) gets from a widget: its text without shortcut marks.
QString shownText(QWidget *widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

TEST_F(SpecificsFormTest, NamesAndValuesAreTextAndComeBackAsTheyWere) {
    recommend(QStringLiteral("Colour_Main"), QStringLiteral("30"),
              {QStringLiteral("Black"), Tricky, QStringLiteral("H&M"), QStringLiteral("Others1")});
    recommend(QStringLiteral("<i>Brand</i>"), QStringLiteral("1"),
              {QStringLiteral("Acme"), QStringLiteral("A & <B>"), QStringLiteral("Others0")});
    m_form.BuildSpecificsPage(*m_ctx, Category, -9, ItemColumns::Editor::Draft);

    // Brand was recommended second but is listed first, which fits sorting by name ('<' comes
    // before 'C'); its markup stays text.
    EXPECT_EQ(labels(), (QStringList{QStringLiteral("<i>Brand</i>"), QStringLiteral("Colour_Main")}));
    for (const QLabel *label : m_form.findChildren<QLabel *>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
    for (const QString &value : {QStringLiteral("H&M"), Tricky}) {
        // Qt takes a bare & as a shortcut mark and drops it from the shown text, so equality
        // proves the ampersand is displayed literally.
        EXPECT_EQ(shownText(box(value)), value);
    }
    box(QStringLiteral("H&M"))->setChecked(true);
    box(Tricky)->setChecked(true);
    for (QLineEdit *other : m_form.findChildren<QLineEdit *>()) {
        // The colours' free-text field is found by its placeholder, and its value is trimmed when
        // reported.
        if (other->placeholderText() == QStringLiteral("其他")) {
            other->setText(QStringLiteral(" 自定 颜色 "));
        }
    }
    QComboBox *brand = list(QStringLiteral("<i>Brand</i>"));
    brand->setCurrentIndex(brand->findText(QStringLiteral("A & <B>")));
    // Pairs come in label order and, within a name, in recommendation order (Tricky before H&M),
    // with the typed value last.
    EXPECT_EQ(m_form.values(), (Pairs{{"<i>Brand</i>", "A & <B>"},
                                      {"Colour_Main", Tricky},
                                      {"Colour_Main", "H&M"},
                                      {"Colour_Main", "自定 颜色"}}));
    // A value of the seller's own in a list that takes one.
    brand->setEditText(QStringLiteral("Brand_New & Co"));
    EXPECT_EQ(m_form.values().first(), (SpecificPair{"<i>Brand</i>", "Brand_New & Co"}));
}

TEST_F(SpecificsFormTest, StoredValuesAreMarkedAndSevenCheckedKeepFive) {
    const QStringList colours{"c1", "c2", "c3", "c4", "c5", "c6", "c7"};
    recommend(QStringLiteral("Colour"), QStringLiteral("30"), colours);
    recommend(QStringLiteral("Size_Type"), QStringLiteral("1"), {QStringLiteral("Regular"), QStringLiteral("Plus")});
    recommend(QStringLiteral("Fit"), QStringLiteral("1"), {QStringLiteral("Regular"), QStringLiteral("Slim")});
    // Stored out of order, plus a name the category does not recommend.
    const qint64 draft = draftWith({{"Colour", "c6"}, {"Colour", "c2"}, {"Size_Type", "Regular"}, {"Gone", "x"}});

    m_form.BuildSpecificsPage(*m_ctx, Category, draft, ItemColumns::Editor::Draft);
    // The stored checks come back in recommendation order and Gone is dropped; Fit was never
    // stored, so it stays empty.
    EXPECT_EQ(m_form.values(), (Pairs{{"Colour", "c2"}, {"Colour", "c6"}, {"Size_Type", "Regular"}}));
    EXPECT_EQ(list(QStringLiteral("Fit"))->currentText(), QString());

    // -9 marks nothing.
    m_form.BuildSpecificsPage(*m_ctx, Category, -9, ItemColumns::Editor::Draft);
    EXPECT_EQ(m_form.values(), Pairs());

    for (const QString &c : colours) {
        box(c)->setChecked(true);
    }
    // The form reports all seven checked values.
    EXPECT_EQ(m_form.values().size(), 7);
    QString error;
    const int row = ItemSpecificsStore::CollectSpecifics(m_ctx->dm().database(), m_form.values(), &error);
    // Storing keeps only the first five values of a name, c1 to c5.
    EXPECT_EQ(ItemSpecificsStore::pairsOfRow(m_ctx->dm().database(), row, &error),
              (Pairs{{"Colour", "c1"}, {"Colour", "c2"}, {"Colour", "c3"}, {"Colour", "c4"}, {"Colour", "c5"}}));
}

class SpecificsDownloadTest : public SpecificsFormTest {
protected:
    void start() {
        // Starts the simulator with a seller scenario for the account and token inserted below.
        REQUIRE_SIM(m_sim, SimServer::sellerScenario(QStringLiteral("huaxia"), QStringLiteral("T-huaxia"), 0),
                    QStringList());
        // Points the home's config file at the simulator.
        SimServer::configure(m_home.home().configFile(), m_sim);
        exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values('huaxia','T-huaxia')"));
        m_ctx->CurrentAccount.account_name = QStringLiteral("huaxia");
        // Slow enough to see the window live while the answer is on its way.
        ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/settings"), {{QStringLiteral("latencyMs"), 400}}));
    }

    // Counts the GetCategorySpecifics requests the simulator has logged.
    int downloads() const { return int(m_sim.journal(QStringLiteral("GetCategorySpecifics")).size()); }

    // Builds and waits for the form; the download, when there is one, runs behind a live window.
    void build(const QString &category, bool expectDownload) {
        // The spy exists before the build, so a signal sent during the build is counted.
        QSignalSpy built(&m_form, &SpecificsForm::built);
        m_form.BuildSpecificsPage(*m_ctx, category, -9, ItemColumns::Editor::Draft);
        EXPECT_EQ(m_form.isDownloading(), expectDownload);
        if (expectDownload) {
            // A wait cursor is set during the download, and it must be gone after the build, so
            // every set has a matching restore.
            ASSERT_TRUE(QApplication::overrideCursor());
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            bool ticked = false;
            // The 10 ms timer fires only if the event loop runs, which shows the window stays live
            // while the request is out.
            QTimer::singleShot(10, [&] { ticked = true; });
            EXPECT_TRUE(QTest::qWaitFor([&] { return ticked; }, 1000));
            EXPECT_TRUE(m_form.isDownloading()) << "the answer came too soon to see the window live";
        }
        // A build served from the table signals before it returns; a download signals later,
        // within 30 seconds.
        EXPECT_TRUE(built.count() == 1 || built.wait(30000));
        EXPECT_FALSE(m_form.isDownloading());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    SimServer m_sim;
};

TEST_F(SpecificsDownloadTest, TheFirstBuildDownloadsTheCategorysSpecificsOnce) {
    start();
    build(Category, true);
    const QStringList names = labels();
    EXPECT_TRUE(names.contains(QStringLiteral("Brand")) && names.contains(QStringLiteral("Size")))
        << names.join(u',').toStdString();
    // Brand takes one value and the seller's own: an editable list.
    EXPECT_TRUE(list(QStringLiteral("Brand"))->isEditable());
    // H&M is among the downloaded values but is not the first entry.
    EXPECT_GE(list(QStringLiteral("Brand"))->findText(QStringLiteral("H&M")), 1);
    EXPECT_EQ(downloads(), 1);

    // Stored now: later builds read the table.
    build(Category, false);
    EXPECT_EQ(labels(), names);
    EXPECT_EQ(downloads(), 1);
}

TEST_F(SpecificsDownloadTest, ACategoryWithoutSpecificsStaysEmptyAndIsAskedAgain) {
    start();
    // A top category: the marketplace recommends nothing for it.
    for (int round = 1; round <= 2; ++round) {
        // An empty answer stores nothing, so each build asks again: one request after round 1, two
        // after round 2.
        build(QStringLiteral("11450"), true);
        EXPECT_EQ(labels(), QStringList());
        EXPECT_EQ(downloads(), round);
    }
}

} // namespace
