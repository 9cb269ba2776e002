/*
 * Follows messages from the desk window to the marketplace simulator and checks that each arrives
 * once with its text intact. The first test answers a buyer's question in the reply window and
 * uploads the reply. It then writes messages to two buyers from a template and sends them. The
 * second test injects a connection reset and then an unreachable endpoint, following a message's
 * status through Uncertain, NoSend and Sent. Status is read back from the database with column,
 * and arrivals from the simulator's journal and account.
 */
#include "DeskFixture.h"

#include "aftersale/TemplatePicker.h"
#include "aftersale/TfrmReplyMessage.h"
#include "aftersale/TfrmWriteMessage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Mixes &, <, >, double quotes and CJK text, so any escaping left in the stored reply would show.
const QString Body = QStringLiteral("Yes & it is <blue>, \"navy\" 深蓝色");

class UploadRoundTripTest : public DeskFixture {};

// A buyer's question answered in the reply window and a message to buyers written from a
// template, both uploaded by the runner: each reaches the marketplace once and as written.
TEST_F(UploadRoundTripTest, ReplyAndMessagesReachTheMarketplaceAsWritten) {
    // One message from buyer_0, an hour old, whose text holds & and <b>.
    start(scenario(2, {{QStringLiteral("messages"),
                        QJsonArray{QJsonObject{{QStringLiteral("listing"), 0},
                                               {QStringLiteral("sender"), QStringLiteral("buyer_0")},
                                               {QStringLiteral("body"), QStringLiteral("Is it blue? & <b>")},
                                               {QStringLiteral("created"), QStringLiteral("-1h")}}}}}));
    chooseAccount();
    openKind(5);
    run(QStringLiteral("GetMemberMessages"), QStringLiteral("下载消息"));
    ASSERT_EQ(m_window->listModel()->totalCount(), 1);
    select(1);
    whenShown<TfrmReplyMessage>([](TfrmReplyMessage *reply) {
        // The window starts from the buyer's words, quoted.
        auto *body = reply->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        // The quote is the buyer's exact text followed by a line of 126 dashes.
        EXPECT_TRUE(body->toPlainText().contains(QStringLiteral("Is it blue? & <b>\n") + QString(126, u'-')));
        body->setPlainText(Body);
        reply->findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
    });
    m_window->RunHint(QStringLiteral("ReplyMessage"), QStringLiteral("回复消息"));
    EXPECT_EQ(m_prompter.messages.last(),
              QStringLiteral("保存完毕。\n消息将出现在回复栏目列表中，你需要把它们上传到ebay中"));
    EXPECT_EQ(m_window->listModel()->totalCount(), 0); // Answered: no longer in the unanswered list
    // The buyer's message is stored as Answered.
    EXPECT_EQ(column(QStringLiteral("select MessageStatus from sor_tab_GetMemberMessages")), QStringList{"Answered"});

    // The reply saved above is expected here as record 1.
    openKind(6);
    check(1);
    const QStringList replyLog = run(QStringLiteral("AddMemberMessageRTQ"), QStringLiteral("上传回复消息"));
    EXPECT_TRUE(replyLog.contains(QStringLiteral("1:上传回复消息  成功.....       请等候.....")))
        << replyLog.join(u'\n').toStdString();
    EXPECT_EQ(column(QStringLiteral("select MessageStatus from sor_tab_ReplyMessages")), QStringList{"Sent"});
    // Once sent, the reply leaves this list.
    EXPECT_EQ(m_window->listModel()->rowOf(1), -1);
    // The simulator's stored response equals Body exactly, with no entities left.
    EXPECT_EQ(simAccount().value(QStringLiteral("messages")).toArray().first()[QStringLiteral("response")].toString(),
              Body);
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddMemberMessageRTQ")).size(), 1);

    // The template uses the [[userid]] and [[title]] placeholders; the expected bodies below show
    // them replaced by each buyer's id and the listing title.
    exec(QStringLiteral("insert into sor_tab_MessagesTemplate(tempname,tempsubject,tempbody) values"
                        "('Thanks','Thank you & welcome','Hi [[userid]], your [[title]] & \"more\" 谢谢')"));
    openKind(4);
    run(QStringLiteral("GetSellerTransactions"), QStringLiteral("下载订单"));
    // The scenario's two orders, one per buyer.
    ASSERT_EQ(m_window->listModel()->totalCount(), 2);
    check(1);
    check(2);
    whenShown<TfrmWriteMessage>([](TfrmWriteMessage *write) {
        QComboBox *templates = write->findChild<TemplatePicker *>()->box();
        ASSERT_EQ(templates->count(), 1);
        templates->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so the signal is emitted here to make the
        // picker fill in the subject.
        emit templates->activated(0);
        EXPECT_EQ(write->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(),
                  QStringLiteral("Thank you & welcome"));
        write->findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
    });
    m_window->RunHint(QStringLiteral("BatchMessage"), QStringLiteral("发消息"));
    // Two marketplace messages and no emails were saved.
    EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("保存完毕：2 条ebay消息，0 封电子邮件。")))
        << m_prompter.messages.last().toStdString();

    openKind(33);
    check(1);
    check(2);
    run(QStringLiteral("AddMemberMessageAAQToPartner"), QStringLiteral("发送消息"));
    EXPECT_EQ(column(QStringLiteral("select MessageStatus from sor_tab_NewMessages")), (QStringList{"Sent", "Sent"}));
    QStringList arrived;
    // Keeps only this call's messages, as recipient|body, and sorts them because their order is
    // not fixed.
    for (const QJsonValue &v : simAccount().value(QStringLiteral("sentMessages")).toArray()) {
        if (v[QStringLiteral("callName")].toString() == QLatin1String("AddMemberMessageAAQToPartner")) {
            arrived << v[QStringLiteral("recipient")].toString() + u'|' + v[QStringLiteral("body")].toString();
        }
    }
    arrived.sort();
    // The placeholders are filled and the text arrives unescaped, with the listing title Salt &
    // Pepper <Set>.
    EXPECT_EQ(arrived, (QStringList{QStringLiteral("buyer_0|Hi buyer_0, your Salt & Pepper <Set> & \"more\" 谢谢"),
                                    QStringLiteral("buyer_1|Hi buyer_1, your Salt & Pepper <Set> & \"more\" 谢谢")}));
}

// The request left and no answer came: the message is marked uncertain, shown, and not sent
// again until the seller has looked it up. A request that never left goes back in the queue.
TEST_F(UploadRoundTripTest, AnUnansweredRequestIsUncertainAndNeverSentBlindly) {
    start(scenario(2));
    // Two messages waiting as NoSend for two buyers.
    exec(QStringLiteral("insert into sor_tab_NewMessages(ItemID,RecipientID,Subject,Body,MessageStatus,account_name) "
                        "values('110000000001','buyer_0','Hello','first & one','NoSend','huaxia'),"
                        "('110000000001','buyer_1','Hello','second','NoSend','huaxia')"));
    // The call is set to meet one connection reset, on its first request.
    ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/faults"),
                           {{QStringLiteral("call"), QStringLiteral("AddMemberMessageAAQToPartner")},
                            {QStringLiteral("nth"), 1},
                            {QStringLiteral("times"), 1},
                            {QStringLiteral("kind"), QStringLiteral("reset")}}));
    openKind(33);
    check(1);
    check(2);
    const QStringList first = run(QStringLiteral("AddMemberMessageAAQToPartner"), QStringLiteral("发送消息"));
    // The last row first: record 1 met the reset.
    EXPECT_TRUE(first.contains(QStringLiteral("1:发送消息  网络错误.....         请等候.....")))
        << first.join(u'\n').toStdString();
    // Record 1, whose request met the reset, is Uncertain; record 2 went through.
    EXPECT_EQ(column(QStringLiteral("select MessageStatus from sor_tab_NewMessages order by LocalNo")),
              (QStringList{"Uncertain", "Sent"}));
    // Still in the unsent list, with its state.
    openKind(331);
    // Switching to kind 331 and back reloads kind 33 from the database.
    openKind(33);
    ASSERT_GE(m_window->listModel()->rowOf(1), 0);
    EXPECT_TRUE(m_window->listModel()->rowTexts(m_window->listModel()->rowOf(1)).contains(QStringLiteral("Uncertain")));

    check(1);
    // An Uncertain message is not sent again. The log says so, and the journal still holds only
    // the first two requests.
    const QStringList again = run(QStringLiteral("AddMemberMessageAAQToPartner"), QStringLiteral("发送消息"));
    EXPECT_TRUE(again.join(u'\n').contains(QStringLiteral("发送结果不确定"))) << again.join(u'\n').toStdString();
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddMemberMessageAAQToPartner")).size(), 2);

    // The seller found it did not arrive: back in the queue, then sent.
    check(1);
    // Answers yes to the requeue confirmation.
    m_prompter.answer = true;
    m_window->RunHint(QStringLiteral("Requeue"), QStringLiteral("放回发送队列"));
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("1 条记录已放回发送队列。"));
    EXPECT_EQ(column(QStringLiteral("select MessageStatus from sor_tab_NewMessages where LocalNo=1")),
              QStringList{"NoSend"});

    // A marketplace that cannot be reached got nothing: the message waits again.
    const QString endpoint = m_sim.url(QStringLiteral("/ws/api.dll"));
    // Nothing listens on port 1 of the local host, so the connection is refused before any request
    // leaves.
    IniFile::write(m_home.home().configFile(), QStringLiteral("EBAY"), QStringLiteral("Endpoint"),
                   QStringLiteral("http://127.0.0.1:1/ws/api.dll"));
    check(1);
    const QStringList refused = run(QStringLiteral("AddMemberMessageAAQToPartner"), QStringLiteral("发送消息"));
    EXPECT_TRUE(refused.contains(QStringLiteral("1:发送消息  网络错误.....         请等候.....")));
    // A refused connection sent nothing, so the message stays NoSend rather than Uncertain.
    EXPECT_EQ(column(QStringLiteral("select MessageStatus from sor_tab_NewMessages where LocalNo=1")),
              QStringList{"NoSend"});

    // Restores the simulator's endpoint.
    IniFile::write(m_home.home().configFile(), QStringLiteral("EBAY"), QStringLiteral("Endpoint"), endpoint);
    check(1);
    run(QStringLiteral("AddMemberMessageAAQToPartner"), QStringLiteral("发送消息"));
    EXPECT_EQ(column(QStringLiteral("select MessageStatus from sor_tab_NewMessages order by LocalNo")),
              (QStringList{"Sent", "Sent"}));
    // Three requests in all: the reset one, record 2 and this last send of record 1. The refused
    // attempt never reached the simulator.
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddMemberMessageAAQToPartner")).size(), 3);
}

} // namespace
