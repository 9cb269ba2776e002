/*
 * Drives the customer-file window, the promotional-mail picker that reuses it, and the summary
 * report reached from the main menu. Each test runs against a fresh database context that SetUp
 * seeds with four customers and three order rows. The fixture's helpers run raw SQL, find named
 * child widgets and read grid columns. The RecordingPrompter's answer field is set before each
 * confirmation, and its recorded questions and messages are compared afterwards. whenShown
 * schedules work on the next modal window, so a test can drive a blocking exec() and then close
 * it.
 */
#include "TestHome.h"

#include "aftersale/TfrmWritePUBADEMAIL.h"
#include "main/TfrmMainLocalEBay.h"
#include "mail/MailAccount.h"
#include "tools/TfrmCustomersInfo.h"
#include "tools/Tfrmsummaryreport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Joins the file name onto the SORVANE_SHEETS_DIR directory, a string given to the compiler, so
// the spreadsheets are found wherever the test binary runs.
QString fixture(const char *name) {
    return QDir(QStringLiteral(SORVANE_SHEETS_DIR)).filePath(QLatin1String(name));
}

class CustomerWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        m_ctx->Session.UserName = QStringLiteral("Admin");
        // The ids are chosen for the search: two end in "_99", and "tomx99" has "x99" where a "_"
        // wildcard would match one character, so it must not be found. The customer with an empty
        // e-mail serves the picker test.
        exec("insert into sor_tab_CustomersInfo(UserID,Name1,Email) values('tom_99','Tom','tom@example.com'),"
             "('tomx99','X','x@example.com'),('jo_99','Jo',''),('zed','Zed','zed@example.com')");
        // Two orders belong to a customer already on file and one belongs to a buyer not yet
        // there, so importing from the orders adds exactly one customer.
        exec("insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,UserID,Name1,Email,SKU,Title,"
             "CreatedDate,account_name) values('1','1','tom_99','Tom','tom@example.com','S-1','Lamp',"
             "'2026-11-02T10:00:00.000Z','shop1'),('2','1','tom_99','Tom','tom@example.com','S-2','Mug',"
             "'2026-11-03T10:00:00.000Z','shop1'),('3','1','amy','Amy','amy@example.com','S-1','Lamp',"
             "'2026-11-03T11:00:00.000Z','shop1')");
    }
    void exec(const char *sql) {
        QSqlQuery q(m_ctx->dm().database());
        // The stream adds the driver's error text and the statement to the failure report. Because
        // this is an ASSERT inside a helper, it returns only from exec, not from the test.
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString() << sql;
    }
    template <typename T> static T *child(QWidget &w, const char *name) {
        T *c = w.findChild<T *>(QLatin1String(name));
        // EXPECT rather than ASSERT lets the helper return a value; a widget that is not found is
        // reported by its name and null is returned.
        EXPECT_TRUE(c) << name;
        return c;
    }
    static QStringList column(QTableWidget *grid, int c) {
        QStringList values;
        for (int r = 0; r < grid->rowCount(); ++r) {
            // Collects the column from the top row down, so a comparison with a list also checks
            // the order of the rows.
            values << grid->item(r, c)->text();
        }
        return values;
    }
    // The status bar named sb1 carries the count message that the tests compare after each change.
    static QString status(QWidget &w) { return child<QStatusBar>(w, "sb1")->currentMessage(); }

    // Members are destroyed in reverse order, so m_home outlives the context opened from it.
    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

// Runs the action on the window the next modal exec() shows, and closes it if still open.
template <typename Window> void whenShown(std::function<void(Window *)> action) {
    // A zero-delay timer runs only once the event loop turns, which happens inside the modal
    // exec() that the caller starts next. The action is therefore captured by value, because
    // whenShown returns before it runs.
    QTimer::singleShot(0, [action] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        ASSERT_TRUE(window) << "no such window is shown";
        action(window);
        // The action may already have closed the window, for example by accepting a pick; reject
        // is only called on a window that is still open.
        if (window->isVisible()) {
            window->reject();
        }
    });
}

// The search by the end of the id (its "_" literal), the purchases of the current customer, the
// customers from the orders (twice: nobody new), a workbook, and delete after the question.
TEST_F(CustomerWindowsTest, TheCustomerFile) {
    // Manage mode opens the file for editing, not for picking; the status line starts with the
    // four seeded customers.
    TfrmCustomersInfo window(*m_ctx, m_prompter, TfrmCustomersInfo::Manage);
    auto *customers = child<QTableWidget>(window, "RzDBGrid1");
    auto *purchases = child<QTableWidget>(window, "RzDBGrid2");
    EXPECT_EQ(status(window), QStringLiteral("客户资料记录数:4"));

    // "_99" must match the literal underscore: only jo_99 and tom_99 come back, sorted by id, and
    // tomx99 is left out.
    child<QLineEdit>(window, "RzEdit1")->setText(QStringLiteral("_99"));
    child<QPushButton>(window, "RzBitBtn3")->click();
    EXPECT_EQ(column(customers, 0), (QStringList{"jo_99", "tom_99"}));
    EXPECT_EQ(status(window), QStringLiteral("客户资料记录数:2"));
    // Right after a search no customer is current, so the purchases grid is empty until a row is
    // chosen.
    EXPECT_EQ(purchases->rowCount(), 0);
    // Row 1 is tom_99, so the purchases grid lists that customer's two order titles in column 3.
    customers->setCurrentCell(1, 0);
    EXPECT_EQ(column(purchases, 3), (QStringList{"Lamp", "Mug"}));

    child<QLineEdit>(window, "RzEdit1")->clear();
    // Three clicks ask three times. The declined first click imports nothing, the second adds the
    // one new buyer, and the third finds nobody new. That gives three questions but only two
    // result messages.
    m_prompter.answer = false;
    child<QPushButton>(window, "RzBitBtn1")->click();
    m_prompter.answer = true;
    child<QPushButton>(window, "RzBitBtn1")->click();
    child<QPushButton>(window, "RzBitBtn1")->click();
    EXPECT_EQ(m_prompter.questions, (QStringList{"你确认导入？", "你确认导入？", "你确认导入？"}));
    EXPECT_EQ(m_prompter.messages, (QStringList{"导入完毕\n新增 1 个客户。", "导入完毕\n新增 0 个客户。"}));
    EXPECT_EQ(column(customers, 0), (QStringList{"amy", "jo_99", "tom_99", "tomx99", "zed"}));

    m_prompter.messages.clear();
    // The file with a wrong heading is refused with a format message, and the good file then
    // imports its four rows. The status count goes from five to seven.
    window.importCustomers(fixture("customers-bad-heading.xls"));
    window.importCustomers(fixture("customers.xls"));
    ASSERT_EQ(m_prompter.messages.size(), 2);
    EXPECT_TRUE(m_prompter.messages[0].startsWith(QStringLiteral("文件格式错误")))
        << m_prompter.messages[0].toStdString();
    EXPECT_TRUE(m_prompter.messages[1].startsWith(QStringLiteral("导入完毕\n已导入 4 行")))
        << m_prompter.messages[1].toStdString();
    EXPECT_EQ(status(window), QStringLiteral("客户资料记录数:7"));

    // The first row's id is kept so the test can check that a declined delete leaves it and an
    // accepted one removes it, dropping the count from seven to six.
    customers->setCurrentCell(0, 0);
    const QString first = customers->item(0, 0)->text();
    m_prompter.answer = false;
    child<QPushButton>(window, "RzBitBtn4")->click();
    EXPECT_EQ(customers->item(0, 0)->text(), first);
    m_prompter.answer = true;
    child<QPushButton>(window, "RzBitBtn4")->click();
    EXPECT_EQ(m_prompter.questions.last(), QStringLiteral("你确认要删除选中的记录？"));
    EXPECT_EQ(status(window), QStringLiteral("客户资料记录数:6"));
    EXPECT_FALSE(column(customers, 0).contains(first));
}

// 选择 in the promotional mail: the picked customer's e-mail joins the recipients after a ",";
// closing the picker, or a customer without an e-mail, changes nothing.
TEST_F(CustomerWindowsTest, PickingAppendsTheEmail) {
    // A mail account is stored before the mail window is built in each case below.
    ASSERT_TRUE(
        MailAccountStore(m_ctx->dm().database()).save({"shop1", "shop@example.com", "pw", "", "", "127.0.0.1", "465"}));
    // Each case gives the recipients text before the pick, the user id to pick, and the expected
    // text after the picker closes.
    const struct {
        const char *name;
        QString before;
        QString userId; // empty: the picker is closed
        QString after;
    } cases[] = {
        {"empty field", "", "tom_99", "tom@example.com"},
        {"one address there", "a@example.com", "zed", "a@example.com,zed@example.com"},
        {"closed", "a@example.com", "", "a@example.com"},
        {"no e-mail", "a@example.com", "jo_99", "a@example.com"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh mail window per case keeps one case's recipients from carrying into the next.
        TfrmWritePUBADEMAIL mail(*m_ctx, m_prompter, {});
        auto *recipients = child<QLineEdit>(mail, "Edit1");
        recipients->setText(c.before);
        // The id is copied into a local so the lambda, which runs later from the timer, holds its
        // own value.
        const QString userId = c.userId;
        // The picker row whose id matches is made current and double-clicked. An empty id matches
        // no row, so the picker stays open and whenShown rejects it.
        whenShown<TfrmCustomersInfo>([userId](TfrmCustomersInfo *picker) {
            auto *grid = picker->findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"));
            for (int r = 0; r < grid->rowCount(); ++r) {
                if (grid->item(r, 0)->text() == userId) {
                    grid->setCurrentCell(r, 0);
                    picker->RzDBGrid1DblClick();
                }
            }
        });
        // RzURLLabel1 opens the picker modally; click returns only after whenShown has run and the
        // picker has closed.
        child<QPushButton>(mail, "RzURLLabel1")->click();
        EXPECT_EQ(recipients->text(), c.after);
    }
    // The no-e-mail case is the last in the table, so its message is the last one recorded.
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("这个客户没有EMail地址"));

    // Managing the file, a double click picks nothing and the window stays open.
    TfrmCustomersInfo manage(*m_ctx, m_prompter, TfrmCustomersInfo::Manage);
    // In Manage mode the double click neither closes the shown window nor records an e-mail.
    manage.show();
    manage.RzDBGrid1DblClick();
    EXPECT_TRUE(manage.isVisible());
    EXPECT_TRUE(manage.pickedEmail().isEmpty());
}

// The report's charts are bound to the figures; a figure that cannot be read gives a message
// from the menu entry and no window.
TEST_F(CustomerWindowsTest, TheSummaryReportDrawsAllOrNothing) {
    // Three items: two with status 1 in shop1 on the US site, and one with status 0 in shop2 on
    // the UK site.
    exec("insert into sor_tab_items(EbayStatus,account_name,Site,SKU) values(1,'shop1','US','S-1'),"
         "(1,'shop1','US','S-1'),(0,'shop2','UK','S-2')");
    {
        const auto report = Tfrmsummaryreport::create(*m_ctx, m_prompter);
        ASSERT_TRUE(report);
        // series().value(0) gives null when the chart has no series, so the qobject_cast also
        // yields null and the ASSERT stops the test.
        auto *pie = qobject_cast<QPieSeries *>(child<QChartView>(*report, "Chart1")->chart()->series().value(0));
        ASSERT_TRUE(pie);
        QStringList slices;
        for (QPieSlice *slice : pie->slices()) {
            slices << slice->label();
        }
        // Each slice label pairs a status with its count: one item at 0 and two at 1.
        EXPECT_EQ(slices, (QStringList{"0: 1", "1: 2"}));
        auto *bars = qobject_cast<QBarSeries *>(child<QChartView>(*report, "Chart2")->chart()->series().value(0));
        ASSERT_TRUE(bars);
        ASSERT_EQ(bars->barSets().size(), 1);
        // A single bar set holds two values, two and then one, in that order.
        EXPECT_EQ(bars->barSets()[0]->at(0), 2);
        EXPECT_EQ(bars->barSets()[0]->at(1), 1);
        auto *line = qobject_cast<QLineSeries *>(child<QChartView>(*report, "Chart3")->chart()->series().value(0));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->points(), (QList<QPointF>{{0, 1}, {1, 2}}));
        EXPECT_EQ(column(child<QTableWidget>(*report, "RzDBGrid1"), 3), (QStringList{"2", "1"}));
    }
    TfrmMainLocalEBay main(*m_ctx, m_prompter);
    // The empty action lets whenShown simply close the report; no messages means the figures were
    // read.
    whenShown<Tfrmsummaryreport>([](Tfrmsummaryreport *) {});
    main.findChild<QAction *>(QStringLiteral("N5"))->trigger();
    EXPECT_TRUE(m_prompter.messages.isEmpty()) << m_prompter.messages.join(u'\n').toStdString();

    // With the orders table gone the report cannot read its figures, so the menu entry must show a
    // message instead of a window.
    exec("drop table sor_tab_GetSellerTransactions");
    bool shown = false;
    // If any modal window appears, the timer notes it and closes it, so the test fails rather than
    // hanging.
    QTimer::singleShot(0, [&shown] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            shown = true;
            w->close();
        }
    });
    main.findChild<QAction *>(QStringLiteral("N5"))->trigger();
    // Runs the pending timer in case the trigger opened no event loop of its own.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_TRUE(m_prompter.messages[0].startsWith(QStringLiteral("总揽报表读取数据失败：")))
        << m_prompter.messages[0].toStdString();
}

} // namespace
