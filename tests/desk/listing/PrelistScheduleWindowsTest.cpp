/*
 * Exercises the pre-listing window, which turns checked drafts into one item per checked account,
 * and the scheduling window for single items and batches. The fixture adds helpers that insert
 * drafts or items and return the newest LocalNo. Others read an item's ScheduleTime, open a main
 * window on a top navigation node and check a record in its list. Records are checked in the list
 * before a hint runs, since these hints only prompt when nothing is checked. The schedule tests
 * also change ScheduleTime behind an open window, to show that a save does not overwrite a
 * schedule changed meanwhile.
 */
#include "PrepFixture.h"

#include "listing/TfrmPreAddItemLists.h"
#include "listing/TfrmTimeItem.h"
#include "main/RecordListModel.h"
#include "main/TfrmMainLocalEBay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeView>

namespace {

class PrelistScheduleWindowsTest : public PrepFixture {
protected:
    // Inserts a draft and returns its LocalNo, read back as the highest one, which relies on
    // drafts being added one at a time.
    qint64 draft(const QString &title) {
        exec(QStringLiteral("insert into sor_tab_temp_items(Title,ListingType,Shipping_ID) values('%1','Chinese',1)")
                 .arg(title));
        return value(QStringLiteral("select max(LocalNo) from sor_tab_temp_items")).toLongLong();
    }
    // Inserts a huaxia item through bound values, so titles with quotes or brackets are stored
    // verbatim. A null schedule binds a null string, which leaves ScheduleTime NULL, the
    // never-scheduled state.
    qint64 item(const QString &title, const QString &schedule = QString()) {
        QSqlQuery q(m_ctx->dm().database());
        q.prepare(QStringLiteral("insert into sor_tab_items(Title,account_name,ScheduleTime) values(:t,'huaxia',:s)"));
        q.bindValue(QStringLiteral(":t"), title);
        q.bindValue(QStringLiteral(":s"),
                    schedule.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(schedule));
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return value(QStringLiteral("select max(LocalNo) from sor_tab_items")).toLongLong();
    }
    QString scheduleOf(qint64 localNo) {
        return value(QStringLiteral("select ScheduleTime from sor_tab_items where LocalNo=%1").arg(localNo));
    }
    // Builds and shows the main window, fills its account list, then opens the top node of the
    // given kind; the tests pass -3 to list drafts and 1 to list items without a schedule.
    std::unique_ptr<TfrmMainLocalEBay> mainWindow(int kind) {
        auto window = std::make_unique<TfrmMainLocalEBay>(*m_ctx, m_prompter);
        window->show();
        window->refillAccountList();
        // A top node (level 2): it lists the records that are filed in none of its folders.
        window->OpenNode(NavNode{1000 + kind, QStringLiteral("kind"), kind, 0, 0, 2});
        return window;
    }
    // Ticks the record's row in the model's first column. The ASSERT returns only from this
    // helper, so a missing row fails the test while the caller carries on.
    static void check(TfrmMainLocalEBay &window, qint64 localNo) {
        RecordListModel *model = window.listModel();
        ASSERT_GE(model->rowOf(localNo), 0) << localNo;
        model->setData(model->index(model->rowOf(localNo), 0), Qt::Checked, Qt::CheckStateRole);
    }
};

TEST_F(PrelistScheduleWindowsTest, CheckedDraftsBecomeOneItemPerCheckedAccount) {
    // Together with the fixture's huaxia these make three accounts; the doubled quote is SQL
    // escaping for o'neill.
    exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values('o''neill','t')"));
    exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values('third','t')"));
    const QList<qint64> drafts{draft(QStringLiteral("Lamp")), draft(QStringLiteral("Mug")),
                               draft(QStringLiteral("Vase"))};
    auto window = mainWindow(-3);
    // Run before anything is checked, the hint only prompts.
    window->RunHint(QStringLiteral("PREADDITEMS"), QStringLiteral("准备上传"));
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("请先勾选择商品"));
    for (qint64 d : drafts) {
        check(*window, d);
    }
    // With no account checked, RzBitBtn1 leaves the window open and adds no message; once huaxia
    // and o'neill are checked, it saves.
    whenModal<TfrmPreAddItemLists>([this](TfrmPreAddItemLists *prelist) {
        QListWidget *accounts = prelist->accountList();
        ASSERT_EQ(accounts->count(), 3);
        EXPECT_EQ(accounts->item(0)->text(), QStringLiteral("huaxia"));
        // No account checked: nothing happens.
        const int said = int(m_prompter.messages.size());
        child<QPushButton>(*prelist, QStringLiteral("RzBitBtn1"))->click();
        EXPECT_TRUE(prelist->isVisible());
        EXPECT_EQ(m_prompter.messages.size(), said);
        accounts->item(0)->setCheckState(Qt::Checked);
        accounts->item(1)->setCheckState(Qt::Checked);
        child<QPushButton>(*prelist, QStringLiteral("RzBitBtn1"))->click();
    });
    window->RunHint(QStringLiteral("PREADDITEMS"), QStringLiteral("准备上传"));
    // Three drafts times two checked accounts gives the 6 items the message counts.
    EXPECT_EQ(m_prompter.messages.last(),
              QStringLiteral("保存完毕，共生成 6 个商品，请到[等待上传区]查看,并上传刊登发布"));
    // Each new item keeps its draft's LocalNo in templocalno and carries the account and the user
    // Admin.
    EXPECT_EQ(
        column(QStringLiteral("select templocalno||'/'||account_name||'/'||username from sor_tab_items "
                              "order by LocalNo")),
        // In the list's order, the newest draft first; each draft once per account.
        (QStringList{
            QStringLiteral("%1/huaxia/Admin").arg(drafts[2]), QStringLiteral("%1/o'neill/Admin").arg(drafts[2]),
            QStringLiteral("%1/huaxia/Admin").arg(drafts[1]), QStringLiteral("%1/o'neill/Admin").arg(drafts[1]),
            QStringLiteral("%1/huaxia/Admin").arg(drafts[0]), QStringLiteral("%1/o'neill/Admin").arg(drafts[0])}));
    // The prompter will answer yes to any question the close asks.
    m_prompter.answer = true;
    window->close();
}

TEST_F(PrelistScheduleWindowsTest, AWeeklyScheduleKeepsItsLastRunAndCanBeClearedOrLeftWithoutDays) {
    // The value has four @-separated parts: days, time, end date and the last run that the saves
    // must keep. Its days part is 0 followed by days 1 and 3.
    const QString weekly = QStringLiteral("0,1,3@08:15:00@2030-06-30@2024-03-04");
    const qint64 n = item(QStringLiteral("Lamp <blue> & 'red'"), weekly);
    {
        TfrmTimeItem window(*m_ctx, m_prompter, TfrmTimeItem::Mode::Single, {n});
        ASSERT_TRUE(window.loaded());
        // The title label shows the stored title verbatim, markup characters included.
        EXPECT_EQ(child<QLabel>(window, QStringLiteral("Label1"))->text(),
                  QStringLiteral("商品标题：Lamp <blue> & 'red'"));
        EXPECT_TRUE(child<QCheckBox>(window, QStringLiteral("cbSchedule"))->isChecked());
        EXPECT_TRUE(child<QRadioButton>(window, QStringLiteral("rb2"))->isChecked());
        QStringList days;
        for (int d = 1; d <= 7; ++d) {
            days << (child<QCheckBox>(window, QStringLiteral("cb%1").arg(d))->isChecked() ? QStringLiteral("x")
                                                                                          : QStringLiteral("-"));
        }
        // cb1 to cb7 follow the day numbers, so days 1 and 3 in the value give x-x----.
        EXPECT_EQ(days.join(QString()), QStringLiteral("x-x----"));
        EXPECT_EQ(child<QTimeEdit>(window, QStringLiteral("time1"))->time(), QTime(8, 15));
        EXPECT_EQ(child<QDateEdit>(window, QStringLiteral("enddate"))->date(), QDate(2030, 6, 30));
        // The spacing option is for batches and stays hidden for a single item.
        EXPECT_FALSE(child<QCheckBox>(window, QStringLiteral("cbapart"))->isVisibleTo(&window));
        child<QCheckBox>(window, QStringLiteral("cb5"))->setChecked(true);
        child<QPushButton>(window, QStringLiteral("RzBitBtn1"))->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    // Checking cb5 appends 5 to the days; time, end date and last run are kept.
    EXPECT_EQ(scheduleOf(n), QStringLiteral("0,1,3,5@08:15:00@2030-06-30@2024-03-04"));
    {
        TfrmTimeItem window(*m_ctx, m_prompter, TfrmTimeItem::Mode::Single, {n});
        for (int d : {1, 3, 5}) {
            child<QCheckBox>(window, QStringLiteral("cb%1").arg(d))->setChecked(false);
        }
        // With every day unchecked, the next-run label reports that it will not list again, yet
        // the save still stores the value with only the leading 0.
        EXPECT_EQ(child<QLabel>(window, QStringLiteral("NextRun"))->text(), QStringLiteral("按这个设置不会再刊登"));
        child<QPushButton>(window, QStringLiteral("RzBitBtn1"))->click();
    }
    EXPECT_EQ(scheduleOf(n), QStringLiteral("0@08:15:00@2030-06-30@2024-03-04"));
    {
        TfrmTimeItem window(*m_ctx, m_prompter, TfrmTimeItem::Mode::Single, {n});
        child<QCheckBox>(window, QStringLiteral("cbSchedule"))->setChecked(false);
        EXPECT_FALSE(child<QGroupBox>(window, QStringLiteral("GroupBox1"))->isEnabled());
        child<QPushButton>(window, QStringLiteral("RzBitBtn1"))->click();
    }
    // Unchecking cbSchedule disables the settings, and the save clears ScheduleTime.
    EXPECT_EQ(scheduleOf(n), QString());
    {
        // A never-scheduled item shows the box unchecked; a new weekly value has never run.
        const qint64 fresh = item(QStringLiteral("Mug"));
        TfrmTimeItem window(*m_ctx, m_prompter, TfrmTimeItem::Mode::Single, {fresh});
        EXPECT_FALSE(child<QCheckBox>(window, QStringLiteral("cbSchedule"))->isChecked());
        EXPECT_FALSE(child<QGroupBox>(window, QStringLiteral("GroupBox1"))->isEnabled());
        child<QCheckBox>(window, QStringLiteral("cbSchedule"))->setChecked(true);
        child<QRadioButton>(window, QStringLiteral("rb2"))->setChecked(true);
        child<QCheckBox>(window, QStringLiteral("cb7"))->setChecked(true);
        child<QPushButton>(window, QStringLiteral("RzBitBtn1"))->click();
        // A new weekly value gets the window's default time, end date and last run, and checking
        // cb7 gives days 0,7.
        EXPECT_EQ(scheduleOf(fresh), QStringLiteral("0,7@08:00:00@2099-12-18@2001-12-12"));
    }
}

TEST_F(PrelistScheduleWindowsTest, AScheduleTheServiceChangedMeanwhileIsNotOverwritten) {
    const qint64 n = item(QStringLiteral("Lamp"), QStringLiteral("0,1@08:00:00@2099-12-18@2001-12-12"));
    TfrmTimeItem window(*m_ctx, m_prompter, TfrmTimeItem::Mode::Single, {n});
    // The window has already read the schedule; the update below plays the service moving the last
    // run while the window is open.
    child<QCheckBox>(window, QStringLiteral("cb2"))->setChecked(true);
    // The service makes today's copy and moves the last run.
    exec(QStringLiteral("update sor_tab_items set ScheduleTime='0,1@08:00:00@2099-12-18@2024-03-11' where LocalNo=%1")
             .arg(n));
    // The save sees that the stored value differs from what was loaded, so it refuses with a
    // prompt and leaves both the service's value and a non-accepted result.
    child<QPushButton>(window, QStringLiteral("RzBitBtn1"))->click();
    EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("定时在你打开这个窗口以后已经被改变")))
        << m_prompter.messages.last().toStdString();
    EXPECT_EQ(scheduleOf(n), QStringLiteral("0,1@08:00:00@2099-12-18@2024-03-11"));
    EXPECT_NE(window.result(), QDialog::Accepted);
    // The window now shows what the item holds, and the next save keeps the service's last run.
    EXPECT_FALSE(child<QCheckBox>(window, QStringLiteral("cb2"))->isChecked());
    child<QCheckBox>(window, QStringLiteral("cb2"))->setChecked(true);
    child<QPushButton>(window, QStringLiteral("RzBitBtn1"))->click();
    // cb2 joins the service's days, and the service's new last run is kept.
    EXPECT_EQ(scheduleOf(n), QStringLiteral("0,1,2@08:00:00@2099-12-18@2024-03-11"));

    // Another desk scheduled it once while days were being chosen: no day stays checked.
    const qint64 other = item(QStringLiteral("Mug"));
    TfrmTimeItem second(*m_ctx, m_prompter, TfrmTimeItem::Mode::Single, {other});
    child<QCheckBox>(second, QStringLiteral("cbSchedule"))->setChecked(true);
    child<QRadioButton>(second, QStringLiteral("rb2"))->setChecked(true);
    child<QCheckBox>(second, QStringLiteral("cb4"))->setChecked(true);
    // A one-off schedule is a plain date and time. Written while the second window is open, it
    // wins over the unsaved weekly choice, and the window reloads it into rb1 and dt2.
    exec(QStringLiteral("update sor_tab_items set ScheduleTime='2024-03-12 09:30:00' where LocalNo=%1").arg(other));
    child<QPushButton>(second, QStringLiteral("RzBitBtn1"))->click();
    EXPECT_EQ(scheduleOf(other), QStringLiteral("2024-03-12 09:30:00"));
    EXPECT_TRUE(child<QRadioButton>(second, QStringLiteral("rb1"))->isChecked());
    EXPECT_EQ(child<QTimeEdit>(second, QStringLiteral("dt2"))->time(), QTime(9, 30));
    EXPECT_FALSE(child<QCheckBox>(second, QStringLiteral("cb4"))->isChecked());
}

TEST_F(PrelistScheduleWindowsTest, ABatchIsSpacedFromItsFirstTimeOrRefusedWithABadSpacing) {
    QList<qint64> items;
    for (int i = 0; i < 4; ++i) {
        items << item(QStringLiteral("Item %1").arg(i));
    }
    // Kind 1 lists the four new items, none of them scheduled yet.
    auto main = mainWindow(1);
    main->RunHint(QStringLiteral("TimeItem"), QStringLiteral("定时刊登"));
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("请先勾选择指定的记录"));
    for (qint64 n : items) {
        check(*main, n);
    }
    // For a batch, scheduling is forced on and limited to one-off times, and the spacing defaults
    // to 30 minutes.
    whenModal<TfrmTimeItem>([this](TfrmTimeItem *window) {
        EXPECT_EQ(child<QLabel>(*window, QStringLiteral("Label1"))->text(), QStringLiteral("批量设置定时刊登"));
        EXPECT_TRUE(child<QCheckBox>(*window, QStringLiteral("cbSchedule"))->isChecked());
        EXPECT_FALSE(child<QCheckBox>(*window, QStringLiteral("cbSchedule"))->isEnabled());
        EXPECT_TRUE(child<QRadioButton>(*window, QStringLiteral("rb1"))->isChecked());
        EXPECT_FALSE(child<QRadioButton>(*window, QStringLiteral("rb2"))->isEnabled());
        EXPECT_TRUE(child<QCheckBox>(*window, QStringLiteral("cbapart"))->isVisible());
        EXPECT_EQ(child<QLineEdit>(*window, QStringLiteral("editapart"))->text(), QStringLiteral("30"));
        EXPECT_EQ(child<QComboBox>(*window, QStringLiteral("timeunit"))->currentText(), QStringLiteral("minutes"));
        child<QDateEdit>(*window, QStringLiteral("dt1"))->setDate(QDate(2024, 3, 11));
        child<QTimeEdit>(*window, QStringLiteral("dt2"))->setTime(QTime(10, 0));
        child<QCheckBox>(*window, QStringLiteral("cbapart"))->setChecked(true);
        // A spacing of 3x is refused with a prompt and the window stays open; 30 is then accepted.
        child<QLineEdit>(*window, QStringLiteral("editapart"))->setText(QStringLiteral("3x"));
        child<QPushButton>(*window, QStringLiteral("RzBitBtn1"))->click();
        EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("时间间隔输入错误"));
        EXPECT_TRUE(window->isVisible());
        child<QLineEdit>(*window, QStringLiteral("editapart"))->setText(QStringLiteral("30"));
        child<QPushButton>(*window, QStringLiteral("RzBitBtn1"))->click();
    });
    main->RunHint(QStringLiteral("TimeItem"), QStringLiteral("定时刊登"));
    // The k-th item of the list (newest first) is k spacings after the first.
    QStringList times;
    // The items were inserted oldest first, so walking them backwards gives the list's order:
    // 10:00 for the first, then 30 minutes apart up to 11:30.
    for (auto n = items.crbegin(); n != items.crend(); ++n) {
        times << scheduleOf(*n);
    }
    EXPECT_EQ(times, (QStringList{"2024-03-11 10:00:00", "2024-03-11 10:30:00", "2024-03-11 11:00:00",
                                  "2024-03-11 11:30:00"}));
    // The scheduled items left the list of those waiting without a time.
    EXPECT_EQ(main->listModel()->totalCount(), 0);

    // Opens a level-3 node of scheduled records. TimeItem2 needs a clicked title rather than
    // checked rows, so with none it prompts.
    main->OpenNode(NavNode{2101, QStringLiteral("scheduled"), 101, 0, 0, 3});
    main->RunHint(QStringLiteral("TimeItem2"), QStringLiteral("定时刊登"));
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("请先点中指定商品的标题"));
    // Any question the close asks is answered yes, as in the pre-listing test.
    m_prompter.answer = true;
    main->close();
}

} // namespace
