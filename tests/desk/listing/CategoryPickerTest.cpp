/*
 * Exercises the two category pickers against the simulator. TfrmCategories shows the stored
 * category tree as one list per level (levelList) plus a type-to-search list, FoundCategories.
 * TfrmStoreCategory downloads and lists the store categories of the current account. The tree
 * reaches the database through ReferenceDownload or through the picker's own RzBitBtn1 download. A
 * pick ends up in the shared context (PickedCategoryID or PickedStoreCategoryID), and the tests
 * read it back after RzBitBtn2, RzBitBtn3 or a double click. choose() and pathOf() let a test walk
 * the tree level by level using ids read from the database. Refused, stalled and cancelled
 * downloads are set up with fail() or the simulator's /_sim/faults endpoint.
 */
#include "PrepFixture.h"

#include "engine/CallEngine.h"
#include "listing/ReferenceDownload.h"
#include "listing/TfrmCategories.h"
#include "listing/TfrmStoreCategory.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <tuple>

namespace {

class CategoryPickerTest : public PrepFixture {
protected:
    // Chooses the entry of the category in the list of its level, as a click does.
    static void choose(TfrmCategories &picker, int level, const QString &id) {
        // Items are matched on their Qt::UserRole data, the bare id, because their text has the
        // "(id)Name" form. The row is made current and itemClicked is then emitted, as a real
        // click gives both.
        QListWidget *list = picker.levelList(level);
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(Qt::UserRole).toString() == id) {
                list->setCurrentRow(i);
                emit list->itemClicked(list->item(i));
                return;
            }
        }
        // A missing id fails the test without stopping it, and the picker stays as it was.
        ADD_FAILURE() << "category " << id.toStdString() << " is not in list " << level;
    }
    // The category and its parents, level 1 first.
    QStringList pathOf(const QString &id) {
        // Walks up through CategoryParentID, always querying the topmost id found so far and
        // prepending its parent. For 11483 the test expects three ids with 11450 first. The walk
        // stops on an empty parent or on a row that names itself as parent, as the seeded "Old
        // tree" row does.
        QStringList path{id};
        for (;;) {
            const QString parent = value(
                QStringLiteral("select CategoryParentID from sor_tab_categories where site_id=0 and CategoryID='%1'")
                    .arg(path.first()));
            if (parent.isEmpty() || parent == path.first()) {
                return path;
            }
            path.prepend(parent);
        }
    }
};

// One long scenario: download the whole tree with progress, then pick through level lists of
// different depths, then find categories by typing.
TEST_F(CategoryPickerTest, TheWholeTreeDownloadsWithProgressAndIsPickedAtAnyLevelOrFoundByTyping) {
    if (!startSim()) {
        GTEST_SKIP() << "no simulator";
    }
    QWidget window;
    ReferenceDownload download(*m_ctx);
    // Collects each progress signal as (done, total, call name) to compare the whole sequence
    // later.
    QList<std::tuple<int, int, QString>> steps;
    QObject::connect(&download, &ReferenceDownload::progress, [&](int done, int total, const QString &call) {
        steps.append({done, total, call});
    });
    const ReferenceDownload::Outcome outcome =
        download.run(&window, {QStringLiteral("GetCategories"), QStringLiteral("GetCategory2CS")});
    ASSERT_TRUE(outcome.ok()) << outcome.problems.join(u'\n').toStdString();
    QTest::qWait(20); // the last progress report
    // Two calls give three reports. Before each call there is one report with the done count and
    // that call's name, and at the end one report with done equal to total and an empty name.
    EXPECT_EQ(steps,
              (QList<std::tuple<int, int, QString>>{
                  {0, 2, QStringLiteral("GetCategories")}, {1, 2, QStringLiteral("GetCategory2CS")}, {2, 2, {}}}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from sor_tab_categories where site_id=0")),
              QStringLiteral("18000"));
    // A non-empty AttributeSetID on the Jeans row shows that the second call added its data to the
    // rows from the first.
    EXPECT_NE(value(QStringLiteral("select AttributeSetID from sor_tab_categories where CategoryID='11483'")),
              QString());

    // A sentinel value shows whether a later RzBitBtn2 overwrites the pick or leaves it. Each
    // picker lives in its own block, so it is destroyed before the next one opens.
    m_ctx->PickedCategoryID = QStringLiteral("before");
    {
        TfrmCategories picker(*m_ctx, m_prompter);
        EXPECT_EQ(picker.levelList(1)->count(), 34);
        // 选择 with nothing chosen keeps what was picked before.
        child<QPushButton>(picker, QStringLiteral("RzBitBtn2"))->click();
        EXPECT_EQ(m_ctx->PickedCategoryID, QStringLiteral("before"));
    }
    {
        TfrmCategories picker(*m_ctx, m_prompter);
        choose(picker, 1, QStringLiteral("11450"));
        // The level-2 id is not written in the test; pathOf supplies the middle element of the
        // path to 11483.
        choose(picker, 2, pathOf(QStringLiteral("11483"))[1]);
        choose(picker, 3, QStringLiteral("11483"));
        EXPECT_EQ(picker.levelList(3)->currentItem()->text(), QStringLiteral("(11483)Jeans"));
        child<QPushButton>(picker, QStringLiteral("RzBitBtn2"))->click();
        EXPECT_EQ(m_ctx->PickedCategoryID, QStringLiteral("11483"));
    }
    // The smallest level-6 id gives one fixed, deepest category. Its path must hold six ids for
    // the level loop below.
    const QString deepest = value(QStringLiteral("select min(CategoryID) from sor_tab_categories where site_id=0 and "
                                                 "CategoryLevel='6'"));
    const QStringList path = pathOf(deepest);
    ASSERT_EQ(path.size(), 6);
    {
        TfrmCategories picker(*m_ctx, m_prompter);
        for (int level = 1; level <= 6; ++level) {
            choose(picker, level, path[level - 1]);
        }
        // A different choice at level 3 empties the lists right of it, and 选择 answers it.
        const QString sibling =
            picker.levelList(3)->item(picker.levelList(3)->currentRow() == 0 ? 1 : 0)->data(Qt::UserRole).toString();
        choose(picker, 3, sibling);
        EXPECT_EQ(picker.levelList(5)->count(), 0);
        EXPECT_EQ(picker.levelList(6)->count(), 0);
        child<QPushButton>(picker, QStringLiteral("RzBitBtn2"))->click();
        EXPECT_EQ(m_ctx->PickedCategoryID, sibling);
    }
    {
        TfrmCategories picker(*m_ctx, m_prompter);
        for (int level = 1; level <= 6; ++level) {
            choose(picker, level, path[level - 1]);
        }
        child<QPushButton>(picker, QStringLiteral("RzBitBtn2"))->click();
        EXPECT_EQ(m_ctx->PickedCategoryID, deepest);
    }
    {
        TfrmCategories picker(*m_ctx, m_prompter);
        auto *found = child<QListWidget>(picker, QStringLiteral("FoundCategories"));
        // The mixed case "jEAns" still finds Jeans. Results appear after typing, not at once,
        // hence the wait. Found entries show the full path with " > " between the names.
        QTest::keyClicks(child<QLineEdit>(picker, QStringLiteral("CategorySearch")), QStringLiteral("jEAns"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return found->count() > 0; }, 5000));
        const QList<QListWidgetItem *> jeans = found->findItems(QStringLiteral("(11483)"), Qt::MatchStartsWith);
        ASSERT_EQ(jeans.size(), 1);
        EXPECT_EQ(jeans.first()->text(),
                  QStringLiteral("(11483)Clothing, Shoes & Accessories > Men's Clothing > Jeans"));
        // Making a found entry current selects it in every level list down to its level.
        found->setCurrentItem(jeans.first());
        // The lists open down to it.
        EXPECT_EQ(picker.levelList(1)->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("11450"));
        EXPECT_EQ(picker.levelList(3)->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("11483"));
        child<QPushButton>(picker, QStringLiteral("RzBitBtn2"))->click();
        EXPECT_EQ(m_ctx->PickedCategoryID, QStringLiteral("11483"));

        // A number finds its category; a text found nowhere says so.
        QLineEdit *search = child<QLineEdit>(picker, QStringLiteral("CategorySearch"));
        // Typing an id finds exactly that category, whose entry begins with "(" and the id.
        search->setText(deepest);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return found->count() == 1 && found->item(0)->text().startsWith(u'(' + deepest); }, 5000));
        // The text contains % and _. The test expects only the single not-found entry.
        search->setText(QStringLiteral("no such thing %_"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return found->count() == 1 && found->item(0)->text().startsWith(QStringLiteral("没有找到")); },
            5000));
        // 取消 empties the pick.
        child<QPushButton>(picker, QStringLiteral("RzBitBtn3"))->click();
        EXPECT_EQ(m_ctx->PickedCategoryID, QString());
    }
}

// The seeded "Old tree" row gives a known one-entry level 1, so the test can tell whether a failed
// download replaced the stored tree.
TEST_F(CategoryPickerTest, TheButtonAsksFirstAndReportsOKOnlyWhenBothCallsSucceeded) {
    if (!startSim()) {
        GTEST_SKIP() << "no simulator";
    }
    exec(
        QStringLiteral("insert into sor_tab_categories(site_id,CategoryID,CategoryLevel,CategoryName,CategoryParentID) "
                       "values(0,'1','1','Old tree','1')"));
    TfrmCategories picker(*m_ctx, m_prompter);
    auto *button = child<QPushButton>(picker, QStringLiteral("RzBitBtn1"));
    // Declining the question must stop before any request, which the empty GetCategories journal
    // confirms.
    m_prompter.answer = false;
    button->click();
    EXPECT_EQ(m_prompter.questions.last(),
              QStringLiteral("Download eBay Categories ,it may take 30-60 minutes. Do you really download?"));
    EXPECT_TRUE(m_sim.journal(QStringLiteral("GetCategories")).isEmpty());

    m_prompter.answer = true;
    // GetCategories is refused. The failure message follows, GetCategory2CS is never called, and
    // the one stored row remains.
    fail(QStringLiteral("GetCategories"), QStringLiteral("failure"));
    button->click();
    EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("下载失败：eBay 拒绝了请求。")))
        << m_prompter.messages.last().toStdString();
    EXPECT_TRUE(m_sim.journal(QStringLiteral("GetCategory2CS")).isEmpty()) << "no second call after a failed first";
    EXPECT_EQ(picker.levelList(1)->count(), 1) << "the stored tree stays";

    // The test expects this retry to succeed and to reload level 1 from the new tree.
    button->click();
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("Download eBay Categories OK"));
    EXPECT_EQ(picker.levelList(1)->count(), 34);

    // Without an account nothing is asked.
    m_ctx->CurrentAccount.account_name.clear();
    // The question count is taken now, so the check below shows that no new question was asked.
    const int questions = int(m_prompter.questions.size());
    button->click();
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("请选择一个帐号"));
    EXPECT_EQ(m_prompter.questions.size(), questions);
}

// Cancel in the progress dialog ends a download that waits on a stalled marketplace: no second
// call, the stored tree stays, and the seller is told it was cancelled, not that the network failed.
TEST_F(CategoryPickerTest, CancelEndsAStalledDownloadAndKeepsTheStoredTree) {
    // A stalled GetCategories leaves the download waiting until the dialog's cancel ends it.
    if (!startSim()) {
        GTEST_SKIP() << "no simulator";
    }
    // With a 60-second network timeout the stalled call cannot end through a timeout during the
    // test. A network-error message would therefore mean the cancel was not what ended the
    // download.
    IniFile::write(m_home.home().configFile(), QStringLiteral("Network"), QStringLiteral("Timeout"),
                   QStringLiteral("60"));
    exec(
        QStringLiteral("insert into sor_tab_categories(site_id,CategoryID,CategoryLevel,CategoryName,CategoryParentID) "
                       "values(0,'1','1','Old tree','1')"));
    ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/faults"),
                           QJsonObject{{QStringLiteral("call"), QStringLiteral("GetCategories")},
                                       {QStringLiteral("kind"), QStringLiteral("stall")}}));
    // The stored one-row tree is the state the cancel must leave untouched.
    TfrmCategories picker(*m_ctx, m_prompter);
    m_prompter.answer = true;
    bool cancelled = false;
    // The download runs inside the click() call below, so the cancel has to come from this timer.
    // It polls every 100 ms until the DownloadProgress dialog exists and the simulator has logged
    // the GetCategories request, so the download is really waiting on the stall. It then clicks
    // the dialog's first push button.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = picker.findChild<QProgressDialog *>(QStringLiteral("DownloadProgress"));
        if (!dialog || m_sim.journal(QStringLiteral("GetCategories")).isEmpty()) {
            return;
        }
        poll.stop();
        auto *cancel = dialog->findChild<QPushButton *>();
        // A failed ASSERT here returns only from the lambda, not from the test.
        ASSERT_TRUE(cancel);
        cancel->click();
        cancelled = true;
    });
    poll.start(100);
    child<QPushButton>(picker, QStringLiteral("RzBitBtn1"))->click();
    // The flag shows that the cancel happened while the click was still running.
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("下载已取消。")))
        << m_prompter.messages.last().toStdString();
    EXPECT_TRUE(m_sim.journal(QStringLiteral("GetCategory2CS")).isEmpty());
    EXPECT_EQ(picker.levelList(1)->count(), 1);
    // One row in the whole table shows that the cancelled download wrote nothing.
    EXPECT_EQ(value(QStringLiteral("select count(*) from sor_tab_categories")), QStringLiteral("1"));
}

TEST_F(CategoryPickerTest, StoreCategoriesAreDownloadedForAnAccountAndPicked) {
    // The store data deliberately lists Glass (7) before Porcelain (6) and uses a name with angle
    // brackets.
    const QJsonObject store{
        {QStringLiteral("name"), QStringLiteral("Huaxia & Co")},
        {QStringLiteral("categories"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("name"), QStringLiteral("Tea <Sets>")}},
                    QJsonObject{{QStringLiteral("id"), 5},
                                {QStringLiteral("name"), QStringLiteral("Cups")},
                                {QStringLiteral("children"),
                                 QJsonArray{QJsonObject{{QStringLiteral("id"), 7},
                                                        {QStringLiteral("name"), QStringLiteral("Glass")}},
                                            QJsonObject{{QStringLiteral("id"), 6},
                                                        {QStringLiteral("name"), QStringLiteral("Porcelain")}}}}}}}};
    // startSim takes simulator settings; here it gets the store data.
    if (!startSim({{QStringLiteral("store"), store}})) {
        GTEST_SKIP() << "no simulator";
    }
    // With no account the download is refused before any GetStore call.
    m_ctx->CurrentAccount.account_name.clear();
    TfrmStoreCategory picker(*m_ctx, m_prompter);
    auto *list = child<QListWidget>(picker, QStringLiteral("Lb1"));
    auto *download = child<QPushButton>(picker, QStringLiteral("RzBitBtn1"));
    download->click();
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("请选择一个帐号"));
    EXPECT_TRUE(m_sim.journal(QStringLiteral("GetStore")).isEmpty());

    m_ctx->CurrentAccount.account_name = QStringLiteral("huaxia");
    download->click();
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("Get Store Categories OK"));
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) {
        shown << list->item(i)->text();
    }
    // Children are indented by eight spaces under their parent. They appear as 6 then 7, the
    // reverse of their order in the data, so the list follows id order here. Names are shown as
    // raw text.
    EXPECT_EQ(shown, (QStringList{"(2)Tea <Sets>", "(5)Cups", "        (6)Porcelain", "        (7)Glass"}));

    // 选择 with nothing chosen stays open; a double click picks.
    m_ctx->PickedStoreCategoryID = QStringLiteral("before");
    child<QPushButton>(picker, QStringLiteral("RzBitBtn2"))->click();
    EXPECT_EQ(m_ctx->PickedStoreCategoryID, QStringLiteral("before"));
    // Row 2 is Porcelain, so the double click picks id 6 without RzBitBtn2.
    list->setCurrentRow(2);
    emit list->itemDoubleClicked(list->item(2));
    EXPECT_EQ(m_ctx->PickedStoreCategoryID, QStringLiteral("6"));
}

// With no store configured in the simulator, the refusal message carries both the failure prefix
// and the marketplace's own reason.
TEST_F(CategoryPickerTest, AStoreThatCannotBeHadIsReportedNotOK) {
    if (!startSim()) {
        GTEST_SKIP() << "no simulator";
    }
    TfrmStoreCategory picker(*m_ctx, m_prompter);
    child<QPushButton>(picker, QStringLiteral("RzBitBtn1"))->click();
    EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("下载失败：eBay 拒绝了请求。\nFailure:,")))
        << m_prompter.messages.last().toStdString();
    EXPECT_TRUE(m_prompter.messages.last().contains(QStringLiteral("does not have an eBay Store")));
}

} // namespace
