/*
 * Tests the after-sale dialogs for message templates, buyer replies, batch messages, order notes
 * and second-chance offers, plus the detail window's reply button and which command hints are
 * available. The fixture opens a fresh context as user "Admin" and seeds one unanswered member
 * message (LocalNo 5) and three seller transactions (LocalNo 11 to 13) for account shop1. Each
 * test builds its windows on that context and a RecordingPrompter. It drives the widgets by their
 * object names, then checks the database through column() and what the prompter recorded.
 */
#include "TestHome.h"

#include "aftersale/TemplatePicker.h"
#include "aftersale/TfrmMessagesTemplate.h"
#include "aftersale/TfrmReplyMessage.h"
#include "aftersale/TfrmSecondChanceOffer.h"
#include "aftersale/TfrmWriteComment.h"
#include "aftersale/TfrmWriteMessage.h"
#include "lists/PreviewPages.h"
#include "main/CommandBar.h"
#include "main/TfrmPreviewDetail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class AfterSaleWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        m_ctx->Session.UserName = QStringLiteral("Admin");
        exec(
            QStringLiteral("insert into sor_tab_GetMemberMessages(LocalNo,ItemID,MessageID,SenderID,Subject,Title,Body,"
                           "MessageStatus,account_name) values(5,'110001','M5','zoe','Size?','Jeans','Is it M?',"
                           "'Unanswered','shop1')"));
        // Each string fills LocalNo, ItemID, TransactionID, UserID and Title; the second row
        // carries a non-ASCII buyer id so that placeholder substitution is exercised with CJK
        // text.
        for (const char *row : {"11,'110001','T11','anna','Jeans'", "12,'110002','T12','王小明','Teapot'",
                                "13,'110003','T13','bo','Lamp'"}) {
            // The template's %1 takes the five leading values, and the account and Email columns
            // are fixed, so every order belongs to shop1 and shares one email address.
            exec(QStringLiteral("insert into sor_tab_GetSellerTransactions(LocalNo,ItemID,TransactionID,UserID,Title,"
                                "account_name,Email) values(%1,'shop1','b@example.com')")
                     .arg(QString::fromUtf8(row)));
        }
    }
    // ASSERT inside a void helper aborts only this helper, not the calling test, so callers keep
    // going after a failed statement.
    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    // Collects the first column of every result row as text, in query order; a failed query is
    // reported but yields an empty list rather than stopping the test.
    QStringList column(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList values;
        while (q.next()) {
            values << q.value(0).toString();
        }
        return values;
    }
    // Looks a widget up by object name and records a failure naming it when absent; the caller
    // then gets null, so later dereferences still crash the test.
    template <typename T> static T *child(QWidget &w, const char *name) {
        T *c = w.findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(c) << name;
        return c;
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

TEST_F(AfterSaleWindowsTest, TemplatesAreSavedEditedAndDeleted) {
    TfrmMessagesTemplate window(*m_ctx, m_prompter);
    auto *name = child<QComboBox>(window, "tempname");
    auto *subject = child<QLineEdit>(window, "tempsubject");
    auto *body = child<QPlainTextEdit>(window, "tempbody");
    auto *grid = child<QTableWidget>(window, "RzDBGrid1");
    auto *save = child<QPushButton>(window, "RzBitBtn1");
    // The name box comes prefilled with seven template names, with "Shipping Notification" at
    // index 2.
    EXPECT_EQ(name->count(), 7);
    EXPECT_EQ(name->itemText(2), QStringLiteral("Shipping Notification"));

    name->setEditText(QStringLiteral("Shipping Notification"));
    subject->setText(QStringLiteral("Shipped"));
    // Saving with an empty body must be refused with a message and must add no grid row.
    save->click(); // no body
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("不能为空"));
    EXPECT_EQ(grid->rowCount(), 0);
    body->setPlainText(QStringLiteral("Dear [[userid]], it's on its way"));
    save->click();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_TRUE(subject->text().isEmpty()); // the boxes are cleared for the next one

    // Emitting cellClicked by hand is what loads the selected template back into the edit boxes;
    // setting the current cell alone does not fire the signal.
    grid->setCurrentCell(0, 1);
    emit grid->cellClicked(0, 1);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("Dear [[userid]], it's on its way"));
    subject->setText(QStringLiteral("Shipped & tracked"));
    // Saving under an existing name updates that row in place, so the table still holds exactly
    // one template, now with the new subject.
    save->click();
    EXPECT_EQ(column(QStringLiteral("select tempname||'|'||tempsubject from sor_tab_MessagesTemplate")),
              QStringList{QStringLiteral("Shipping Notification|Shipped & tracked")});

    grid->setCurrentCell(0, 1);
    // The prompter's answer decides the delete confirmation: false keeps the row, true removes it.
    // The toolbar's third action is the delete command.
    m_prompter.answer = false;
    window.findChild<QToolBar *>()->actions().at(2)->trigger(); // 删除
    EXPECT_EQ(grid->rowCount(), 1);
    m_prompter.answer = true;
    window.findChild<QToolBar *>()->actions().at(2)->trigger();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(m_prompter.questions.last(), QStringLiteral("你确认要删除选中的记录?"));

    EXPECT_TRUE(TfrmMessagesTemplate::nameHelp().startsWith(
        QStringLiteral("名称：PurchaseItem,说明：买家购买物品，给买家发通知")));
    EXPECT_TRUE(TfrmMessagesTemplate::placeholderHelp().startsWith(
        QStringLiteral(" 参数名称和含义\n[[salesrecordnum]]:销售号")));
}

TEST_F(AfterSaleWindowsTest, TheReplyWindowQuotesTheBuyerAndCountsBytes) {
    // Opened on member message 5, the reply window shows the sender in a read-only box and quotes
    // subject, title and body, each followed by a blank line, above a 126-dash rule.
    TfrmReplyMessage reply(*m_ctx, m_prompter, 0, 5);
    EXPECT_EQ(child<QLineEdit>(reply, "Edit1")->text(), QStringLiteral("zoe"));
    EXPECT_TRUE(child<QLineEdit>(reply, "Edit1")->isReadOnly());
    auto *body = child<QPlainTextEdit>(reply, "Memo1");
    EXPECT_EQ(body->toPlainText(), QStringLiteral("Size?\n\nJeans\n\nIs it M?\n") + QString(126, u'-'));
    // The whole quoted text starts selected, so typing replaces it.
    EXPECT_EQ(body->textCursor().selectedText().size(), body->toPlainText().size());

    // The 4000 limit is counted at two bytes for this character, so 2001 of them (4002) is refused
    // while 2000 (exactly 4000) passes.
    body->setPlainText(QString(2001, QChar(0x597D))); // 4002 bytes
    child<QPushButton>(reply, "RzBitBtn1")->click();
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("Message body max length can not over 4000"));
    EXPECT_EQ(column(QStringLiteral("select count(*) from sor_tab_ReplyMessages")), QStringList{"0"});
    body->setPlainText(QString(2000, QChar(0x597D)));
    child<QPushButton>(reply, "RzBitBtn1")->click();
    // An accepted reply both stages a row in sor_tab_ReplyMessages and marks the original message
    // Answered.
    EXPECT_EQ(reply.result(), QDialog::Accepted);
    EXPECT_EQ(column(QStringLiteral("select MessageStatus from sor_tab_GetMemberMessages")), QStringList{"Answered"});

    // Opened again from the replies list, the unsent reply is changed where it is.
    TfrmReplyMessage again(*m_ctx, m_prompter, 1, reply.stagedReply());
    EXPECT_EQ(child<QPlainTextEdit>(again, "Memo1")->toPlainText(), QString(2000, QChar(0x597D)));
    child<QPlainTextEdit>(again, "Memo1")->setPlainText(QStringLiteral("M fits & more"));
    child<QPushButton>(again, "RzBitBtn1")->click();
    EXPECT_EQ(column(QStringLiteral("select Body from sor_tab_ReplyMessages")), QStringList{"M fits & more"});
}

TEST_F(AfterSaleWindowsTest, TheMessageWindowQueuesOnePerOrderAndSaysHowMany) {
    exec(QStringLiteral("insert into sor_tab_MessagesTemplate(tempname,tempsubject,tempbody) values"
                        "('Payment Reminder','Please pay','Hi [[userid]], [[title]] waits')"));
    {
        // The first window runs with no mail account configured. The inner block destroys it
        // before the account row is inserted.
        TfrmWriteMessage write(*m_ctx, m_prompter, {11, 12, 13});
        EXPECT_TRUE(child<QCheckBox>(write, "CheckBox1")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(write, "CheckBox2")->isChecked());
        child<QCheckBox>(write, "CheckBox2")->setChecked(true);
        child<QPushButton>(write, "RzBitBtn1")->click();
        EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("你还没有配置邮箱帐户"));
        // Without a mail account, ticking the email box blocks the whole save, so no site messages
        // are queued either.
        EXPECT_EQ(column(QStringLiteral("select count(*) from sor_tab_NewMessages")), QStringList{"0"});
    }
    exec(QStringLiteral("insert into sor_tab_mailAccount(EmailAccount) values('shop@example.com')"));
    TfrmWriteMessage write(*m_ctx, m_prompter, {11, 12, 13});
    auto *body = child<QPlainTextEdit>(write, "Memo1");
    body->setPlainText(QStringLiteral("Thanks!"));
    QComboBox *templates = write.findChild<TemplatePicker *>()->box();
    // Picker entries read "id:name"; activating one prepends the template body, followed by a
    // newline, to the text already typed and copies its subject.
    ASSERT_EQ(templates->itemText(0), QStringLiteral("1:Payment Reminder"));
    emit templates->activated(0);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("Hi [[userid]], [[title]] waits\nThanks!"));
    EXPECT_EQ(child<QLineEdit>(write, "Edit1")->text(), QStringLiteral("Please pay"));
    child<QCheckBox>(write, "CheckBox2")->setChecked(true);
    child<QPushButton>(write, "RzBitBtn1")->click();
    EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("保存完毕：3 条ebay消息，3 封电子邮件。")))
        << m_prompter.messages.last().toStdString();
    // The placeholders [[userid]] and [[title]] are filled per order from that transaction's
    // UserID and Title, giving one queued message for each of the three orders.
    EXPECT_EQ(column(QStringLiteral("select Body from sor_tab_NewMessages order by LocalNo")),
              (QStringList{QStringLiteral("Hi anna, Jeans waits\nThanks!"),
                           QStringLiteral("Hi 王小明, Teapot waits\nThanks!"),
                           QStringLiteral("Hi bo, Lamp waits\nThanks!")}));
    // With the email box ticked each order also gets one outbox mail, which matches the "3 封电子邮件"
    // count in the summary.
    EXPECT_EQ(column(QStringLiteral("select count(*) from sor_tab_mailOutbox")), QStringList{"3"});
}

TEST_F(AfterSaleWindowsTest, NotesSecondChanceAndTheDetailWindowsReply) {
    exec(QStringLiteral(
        "update sor_tab_GetSellerTransactions set CommentType='丢货',commentText='old' where LocalNo=11"));
    {
        // The note window preloads the order's stored comment type.
        TfrmWriteComment note(*m_ctx, m_prompter, 11);
        EXPECT_EQ(child<QComboBox>(note, "ComboBox1")->currentText(), QStringLiteral("丢货"));
        child<QComboBox>(note, "ComboBox1")->setEditText(QStringLiteral("缺货"));
        child<QLineEdit>(note, "Edit1")->setText(QStringLiteral(" Out of stock, it's 'late' "));
        child<QPushButton>(note, "RzBitBtn1")->click();
        EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("Save OK"));
    }
    // The saved text is trimmed at both ends while its single quotes survive intact, so the quotes
    // are stored literally.
    EXPECT_EQ(column(QStringLiteral("select CommentType||'|'||commentText from sor_tab_GetSellerTransactions "
                                    "where LocalNo=11")),
              QStringList{QStringLiteral("缺货|Out of stock, it's 'late'")});

    exec(QStringLiteral("insert into sor_tab_items(LocalNo,Title,eBayItemID) values(7,'Lamp <Jade>','110007')"));
    TfrmSecondChanceOffer offer(*m_ctx, m_prompter, 7);
    // The item title is shown as plain text, angle brackets included.
    EXPECT_EQ(child<QLineEdit>(offer, "Edit1")->text(), QStringLiteral("Lamp <Jade>"));
    EXPECT_TRUE(
        child<QPlainTextEdit>(offer, "Memo1")->toPlainText().startsWith(QStringLiteral("Hi,I just got another")));
    child<QPushButton>(offer, "RzBitBtn1")->click();
    EXPECT_TRUE(m_prompter.messages.last().contains(QStringLiteral("还不能发送")))
        << m_prompter.messages.last().toStdString();

    // The detail window answers a buyer's message in the reply window.
    PreviewPages pages(m_ctx->dm().database());
    // The reply button stays disabled until a reply action is installed, and each click then
    // invokes that action once.
    TfrmPreviewDetail detail(pages, 5, 5);
    auto *reply = child<QPushButton>(detail, "RzToolButton1");
    EXPECT_FALSE(reply->isEnabled());
    int replies = 0;
    detail.setReplyAction([&] { ++replies; });
    EXPECT_TRUE(reply->isEnabled());
    reply->click();
    EXPECT_EQ(replies, 1);
}

// Each hint must be available in each listed kind; a hint may appear under more than one kind, as
// ViewDetails does under 6 and 61.
TEST(AfterSaleCommands, TheirButtonsCanBeChosen) {
    const std::pair<const char *, int> commands[] = {
        {"ReplyMessage", 5},      {"ViewDetails", 6},  {"ViewDetails", 61},  {"BatchMessage", 4},
        {"SendInvoice", 41},      {"SendDispute", 41}, {"WriteComment", 43}, {"CounterPrice", 241},
        {"SecondChanceOffer", 3}, {"MarkSent", 6},     {"Requeue", 33},      {"EditOrder", 4},
        {"ExportOrder", 4},       {"EUBNUM", 42},      {"EUBSHIP", 42},      {"WRITEEMAIL", 4},
    };
    for (const auto &[hint, kind] : commands) {
        EXPECT_TRUE(CommandBar::isAvailable(QLatin1String(hint), kind)) << hint << " in " << kind;
    }
}

} // namespace
