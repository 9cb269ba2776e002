/*
 * Runs the draft commands of the main window: delete, copy, folder create and delete, and search.
 * SetUp stores three drafts whose titles contain %, _, a quote-free script tag and plain text,
 * using each title as its own description. It then shows the window, which opens the drafts. check
 * ticks a record's row through the model's check-state role, and trigger fires a named action. The
 * tests check that confirmation and selection rules hold, and that odd text is stored and searched
 * as plain text.
 */
#include "TestHome.h"

#include "main/NavigationBar.h"
#include "main/RecordListModel.h"
#include "main/TfrmItemSearch.h"
#include "main/TfrmMainLocalEBay.h"

#include <QAction>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

class RecordCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        m_ctx->Session.UserName = QStringLiteral("Admin");
        for (const char *title : {"50% off_now", "Lamp <script>alert(1)</script>", "Scarf"}) {
            QSqlQuery q(m_ctx->dm().database());
            // The one :t placeholder fills both columns.
            q.prepare(QStringLiteral("insert into sor_tab_temp_items(Title,Description) values(:t,:t)"));
            q.bindValue(QStringLiteral(":t"), QString::fromUtf8(title));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        m_window = std::make_unique<TfrmMainLocalEBay>(*m_ctx, m_prompter);
        m_window->show(); // opens the drafts
        ASSERT_EQ(m_window->nodeKind(), -3);
    }

    int drafts() {
        QSqlQuery q(m_ctx->dm().database());
        // Returns -1 when the count query fails, which no expected count can match.
        return q.exec(QStringLiteral("select count(*) from sor_tab_temp_items")) && q.next() ? q.value(0).toInt() : -1;
    }
    void check(qint64 id) {
        RecordListModel *model = m_window->listModel();
        model->setData(model->index(model->rowOf(id), 0), Qt::Checked, Qt::CheckStateRole);
    }
    void trigger(const char *action) { m_window->findChild<QAction *>(QLatin1String(action))->trigger(); }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
    std::unique_ptr<TfrmMainLocalEBay> m_window;
};

TEST_F(RecordCommandsTest, DeleteAsksAndNoKeepsEverything) {
    // Record 2 stays in place after a "no" answer and is gone after a "yes" answer. The same
    // question is asked both times.
    check(2);
    m_prompter.answer = false;
    trigger("Delete");
    EXPECT_EQ(drafts(), 3);
    EXPECT_GE(m_window->listModel()->rowOf(2), 0);
    m_prompter.answer = true;
    trigger("Delete");
    EXPECT_EQ(drafts(), 2);
    EXPECT_EQ(m_window->listModel()->rowOf(2), -1);
    EXPECT_EQ(m_prompter.questions.count(QStringLiteral("你确认要删除选定的记录?")), 2);
}

TEST_F(RecordCommandsTest, CopyNeedsCheckedRows) {
    // With nothing checked, Copy only shows a message.
    trigger("Copy");
    EXPECT_EQ(m_prompter.messages, QStringList{QStringLiteral("请先勾选择要复制的商品")});
    check(1);
    check(3);
    trigger("Copy");
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("复制完毕"));
    // Copying two checked drafts adds two records: 3+2=5.
    EXPECT_EQ(m_window->listModel()->totalCount(), 5);
}

TEST_F(RecordCommandsTest, FoldersWithAnyNameAndSearchTakenLiterally) {
    auto *nav = m_window->findChild<NavigationBar *>(QStringLiteral("RZGTV"));
    ASSERT_TRUE(nav && nav->draftsTopNode());
    // textAnswers supplies the folder name the create command asks for. The quote, %, _ and markup
    // must all be stored exactly as typed.
    m_prompter.textAnswers = {QStringLiteral("O'Brien 100%_ <script>")};
    emit nav->folderCommand(QStringLiteral("create"), *nav->draftsTopNode());
    QSqlQuery q(m_ctx->dm().database());
    ASSERT_TRUE(
        q.exec(QStringLiteral("select MenuID,MenuName from sor_tab_TreeMenu where MenuTag=-3 and menulevel=3")) &&
        q.next());
    const NavNode folder{q.value(0).toInt(), q.value(1).toString(), -3, 12, 20, 3};
    EXPECT_EQ(folder.name, QStringLiteral("O'Brien 100%_ <script>"));
    // finish releases the pending result before the query object is run again.
    q.finish();
    m_prompter.answer = true;
    emit nav->folderCommand(QStringLiteral("delete"), folder);
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from sor_tab_TreeMenu where MenuTag=-3 and menulevel=3")) &&
                q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);

    auto *search = m_window->findChild<TfrmItemSearch *>(QStringLiteral("TfrmItemSearch"));
    // Each search is taken literally. "50%" and "%" each match only the title that contains a real
    // %, so 1 record each. The quoted text matches nothing, so 0.
    emit search->searchRequested(QStringLiteral("50%"), false);
    EXPECT_EQ(m_window->listModel()->totalCount(), 1);
    emit search->searchRequested(QStringLiteral("%"), false);
    EXPECT_EQ(m_window->listModel()->totalCount(), 1);
    emit search->searchRequested(QStringLiteral("' or ''='"), false);
    EXPECT_EQ(m_window->listModel()->totalCount(), 0);
}

} // namespace
