/*
 * Drives the main window's commands that open the two item editors: toolbar buttons, Ctrl+N, Enter
 * and double click. It checks which editor appears, what title it shows, and that the list
 * reflects the save. The editors are modal, so each action blocks inside the dialog until it
 * closes. To work inside it, inNextModal queues a zero-delay timer before the action; the timer
 * fires inside the dialog's own event loop, does the work there, and rejects the dialog if it is
 * still open. SetUp adds one account row, which the commands that need an account can then select.
 */
#include "EditorTestSupport.h"

#include "main/RecordListModel.h"
#include "main/TfrmMainLocalEBay.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTest>

#include <functional>

namespace {

// Stands in for the browser: remembers the addresses the desk opens.
class Browser : public QObject {
    Q_OBJECT
public:
    // Every address handed to open, in call order, duplicates included.
    QList<QUrl> opened;
public slots:
    // Reached by name: setUrlHandler is given the string "open", and Q_OBJECT together with the
    // moc include at the end of the file makes it invokable that way.
    void open(const QUrl &url) { opened << url; }
};

class ItemCommandsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The same account name is given to the item rows and to CurrentAccount below, and it is
        // what choosing index 1 of AccountList must yield.
        QSqlQuery(m_ctx->dm().database())
            .exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name) values('东方小铺')"));
    }

    // Runs `work` in the next modal window the desk opens, then closes it if `work` did not.
    void inNextModal(std::function<void(QDialog &)> work) {
        // Reset first so an action that opens no dialog leaves it false and the caller's check
        // fails.
        m_modalSeen = false;
        // A zero-delay timer only runs once control is back in an event loop, which here is the
        // loop the modal dialog runs; so it must be queued before the action that opens the
        // dialog.
        QTimer::singleShot(0, [this, work] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no modal window";
                return;
            }
            m_modalSeen = true;
            work(*dialog);
            // Closes a dialog the work left open, so the action that opened it can return instead
            // of blocking the test.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
    }

    void showMain(TfrmMainLocalEBay &window) {
        window.show();
        // Key clicks and focus need an active window; a failed ASSERT here returns only from this
        // helper, and the calling test goes on.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    bool m_modalSeen = false;
};

struct OpenCase {
    const char *name;
    bool items;                                   // the waiting items' list, else the drafts
    std::function<void(TfrmMainLocalEBay &)> how; // what the seller does
    const char *editor;
    const char *title;
};

TEST_F(ItemCommandsTest, NewAndEditOpenTheirEditorAndTheListFollowsTheSave) {
    // button(1) clicks RzToolButton1, used for 新建, and button(2) clicks RzToolButton2, used for
    // 编辑.
    const auto button = [](int slot) {
        return [slot](TfrmMainLocalEBay &w) {
            QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("RzToolButton%1").arg(slot)), Qt::LeftButton);
        };
    };
    // Makes row 0, column 2 current and gives the list focus, so Enter goes to the list; it
    // returns the list for the key and double-click cases.
    const auto select = [](TfrmMainLocalEBay &w) {
        auto *list = w.findChild<QTreeView *>(QStringLiteral("RzListView1"));
        list->setCurrentIndex(w.listModel()->index(0, 2));
        list->setFocus();
        return list;
    };
    // An empty title marks a case that opens an empty new draft; the others expect the title of
    // the row they open.
    const OpenCase cases[] = {
        {"新建", false, button(1), "TfrmTempItemEdit", ""},
        {"Ctrl+N", false, [](TfrmMainLocalEBay &w) { QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier); },
         "TfrmTempItemEdit", ""},
        {"编辑 on a draft", false,
         [&](TfrmMainLocalEBay &w) {
             select(w);
             button(2)(w);
         },
         "TfrmTempItemEdit", "Draft lamp"},
        {"Enter on a draft", false, [&](TfrmMainLocalEBay &w) { QTest::keyClick(select(w), Qt::Key_Return); },
         "TfrmTempItemEdit", "Draft lamp"},
        {"double click on an item", true,
         [&](TfrmMainLocalEBay &w) {
             QTreeView *list = select(w);
             emit list->doubleClicked(list->currentIndex());
         },
         "TfrmEBayItemEdit", "Item lamp"},
    };
    for (const OpenCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied and refilled each round, so row 0 is always the one seeded row
        // and earlier saves cannot leak in.
        exec(QStringLiteral("delete from sor_tab_temp_items"));
        exec(QStringLiteral("delete from sor_tab_items"));
        insert(QStringLiteral("sor_tab_temp_items"), {{QStringLiteral("Title"), QStringLiteral("Draft lamp")}});
        insert(QStringLiteral("sor_tab_items"), {{QStringLiteral("Title"), QStringLiteral("Item lamp")},
                                                 {QStringLiteral("account_name"), QStringLiteral("东方小铺")}});
        m_ctx->CurrentAccount.account_name = QStringLiteral("东方小铺");
        // A fresh main window for each case, destroyed at the end of the round.
        TfrmMainLocalEBay window(*m_ctx, m_prompter);
        showMain(window);
        if (c.items) {
            window.OpenNode(NavNode{13, QStringLiteral("商品"), 1, 2, 3, 2});
        }
        // Counted before the action. For example, with one draft listed, a new draft must leave 2
        // rows and an edit must leave 1.
        const int rows = window.listModel()->rowCount();
        QString opened;
        QString shownTitle;
        inNextModal([&](QDialog &dialog) {
            opened = dialog.objectName();
            // Read before fillRequired overwrites the title.
            shownTitle = dialog.findChild<QLineEdit *>(QStringLiteral("Title"))->text();
            fillRequired(dialog, QStringLiteral("Saved lamp"));
            click(dialog, "RzBitBtn1");
        });
        // Returns only once the editor has closed, so the checks below see the finished save.
        c.how(window);
        EXPECT_TRUE(m_modalSeen);
        EXPECT_EQ(opened, QLatin1String(c.editor));
        EXPECT_EQ(shownTitle, QString::fromUtf8(c.title));
        EXPECT_TRUE(m_prompter.messages.isEmpty()) << m_prompter.messages.join(u'\n').toStdString();
        // A new draft adds a row; an edit changes its row in place.
        EXPECT_EQ(window.listModel()->rowCount(), *c.title ? rows : rows + 1);
        QStringList listed;
        for (int row = 0; row < window.listModel()->rowCount(); ++row) {
            listed << window.listModel()->rowTexts(row).join(u'|');
        }
        // Each row's texts are joined with '|' and the rows with newlines; the saved title must
        // appear somewhere in the list.
        EXPECT_TRUE(listed.join(u'\n').contains(QStringLiteral("Saved lamp"))) << listed.join(u'\n').toStdString();
    }
}

TEST_F(ItemCommandsTest, ADraftNeedsAnAccountAndAnEditASelectedRow) {
    TfrmMainLocalEBay window(*m_ctx, m_prompter);
    showMain(window);
    // A fresh window has no account chosen, so the new-draft command is refused with one message.
    window.RunHint(QStringLiteral("New"), QStringLiteral("新建"));
    EXPECT_EQ(m_prompter.messages, QStringList{QStringLiteral("请选择一个帐号")});

    // Index 1 picks the account added in SetUp, as the last check of CurrentAccount confirms.
    window.findChild<QComboBox *>(QStringLiteral("AccountList"))->setCurrentIndex(1);
    m_prompter.messages.clear();
    // Now an account is chosen but no row is selected, so the edit is refused instead.
    window.RunHint(QStringLiteral("Edit"), QStringLiteral("编辑"));
    EXPECT_EQ(m_prompter.messages, QStringList{QStringLiteral("请先点中指定商品的标题")});
    EXPECT_EQ(m_ctx->CurrentAccount.account_name, QStringLiteral("东方小铺"));
}

TEST_F(ItemCommandsTest, TheEditorsKeysAndHelpLinks) {
    // The expected address is this HomePage value with countrycode.htm appended, so the label's
    // link is built from this setting.
    m_home->writeConfig(QStringLiteral("Links"), QStringLiteral("HomePage"), QStringLiteral("https://shop.example/"));
    Browser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    auto window = editor(true);
    // Emitting linkActivated stands in for a click on the label's link.
    emit child<QLabel>(*window, QStringLiteral("Label36"))->linkActivated(QStringLiteral("#"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://shop.example/countrycode.htm"))});

    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    fillRequired(*window, QStringLiteral("Lamp"));
    // Unlike click, a key press does not wait for the save, so waitForSave blocks until it has
    // ended.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    waitForSave(*window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(count(QStringLiteral("sor_tab_temp_items")), 1);
}

} // namespace

#include "ItemCommandsTest.moc"
