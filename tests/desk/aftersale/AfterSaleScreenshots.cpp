#include "TestHome.h"
#include "WindowShot.h"

#include "aftersale/TfrmBestOfferCounterPrice.h"
#include "aftersale/TfrmMessagesTemplate.h"
#include "aftersale/TfrmReplyMessage.h"
#include "aftersale/TfrmSecondChanceOffer.h"
#include "aftersale/TfrmSendDispute.h"
#include "aftersale/TfrmSendInvoice.h"
#include "aftersale/TfrmWriteComment.h"
#include "aftersale/TfrmWriteMessage.h"
#include "main/TfrmMainLocalEBay.h"
#include "tools/TfrmCreateNewUser.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// A seller with a buyer's question, orders, an offer, templates and messages in every state.
class AfterSaleScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        m_ctx->Session.UserName = QStringLiteral("Admin");
        const char *const statements[] = {
            "insert into sor_tab_eBayAccounts(account_name,token,PayPalEmailAddress) values"
            "('东方小铺','AgAAAA**t','pay@example.com')",
            "insert into sor_tab_GetMemberMessages(LocalNo,ItemID,MessageID,SenderID,Subject,Title,Body,MessageStatus,"
            "account_name) values(1,'110001','M1','zoe_ohara','Question about the size','Silk Scarf 丝巾 Women Floral',"
            "'Hello, is the scarf 90 x 90 cm? Could you ship it to Canada & how long does it "
            "take?','Unanswered','东方小铺')",
            "insert into "
            "sor_tab_GetSellerTransactions(LocalNo,ItemID,TransactionID,UserID,Name1,Title,AmountPaid,Status,"
            "ShippingService,ShippingServiceCost,account_name,Email,CommentType,commentText) values"
            "(1,'110001','2001','zoe_ohara','Zoë O''Hara','Silk Scarf 丝巾 Women Floral','19.90','0','USPSPriority',"
            "'2.50','东方小铺','zoe@example.com','缺货','等供应商补货，周五再联系买家'),"
            "(2,'110002','2002','王小明','王小明','LED Desk Lamp 台灯','25.00','0','USPSPriority','0.00','东方小铺',"
            "'wang@example.com',NULL,NULL)",
            "insert into sor_tab_GetBestOffers(LocalNo,BestOfferID,ItemID,Title,BuyerID,OfferPrice,BuyItNowPrice,"
            "Status,account_name) values(1,'B1','110001','Silk Scarf 丝巾 Women Floral','bo','14.00','19.90','Pending',"
            "'东方小铺')",
            "insert into sor_tab_items(LocalNo,Title,eBayItemID,EbayStatus,account_name) values"
            "(1,'Teapot ''Jade'' 茶壶','110009',0,'东方小铺')",
            "insert into sor_tab_MessagesTemplate(tempname,tempsubject,tempbody) values"
            "('Shipping Notification','Your order is on its way','Dear [[userid]],\nyour [[title]] left today "
            "([[date]]). Tracking: [[shipmenttrackingnumber]] via [[shippingcarrierused]].\nThanks, [[account_name]]'),"
            "('Payment Reminder','A friendly reminder','Hi [[userid]], [[title]] is waiting for your payment.'),"
            "('Request Feedback','How was it?','Hi [[name1]], we hope you enjoy [[title]]!')",
            "insert into sor_tab_NewMessages(ItemID,Title,RecipientID,Subject,Body,MessageStatus,CreationDate,"
            "account_name) values('110001','Silk Scarf 丝巾','zoe_ohara','Thanks','Hi','NoSend','2026-03-10 09:30:00',"
            "'东方小铺'),('110002','LED Desk Lamp 台灯','王小明','Thanks','Hi','Uncertain','2026-03-10 09:31:00',"
            "'东方小铺'),('110002','LED Desk Lamp 台灯','bo','Thanks','Hi','Sending','2026-03-10 09:32:00','东方小铺')",
        };
        QSqlQuery q(m_ctx->dm().database());
        for (const char *sql : statements) {
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString() << sql;
        }
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

TEST_F(AfterSaleScreenshots, EveryWindow) {
    {
        TfrmMessagesTemplate window(*m_ctx, m_prompter);
        window.show();
        auto *grid = window.findChild<QTableWidget *>(QStringLiteral("RzDBGrid1"));
        grid->setCurrentCell(0, 1);
        emit grid->cellClicked(0, 1);
        shoot(window, QStringLiteral("templates.png"));
    }
    {
        TfrmReplyMessage window(*m_ctx, m_prompter, 0, 1);
        window.show();
        shoot(window, QStringLiteral("reply-message.png"));
    }
    {
        TfrmWriteMessage window(*m_ctx, m_prompter, {1, 2});
        window.show();
        window.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("Your order is on its way"));
        window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))
            ->setPlainText(QStringLiteral("Dear [[userid]],\nyour [[title]] left today. 谢谢！"));
        shoot(window, QStringLiteral("write-message.png"));
    }
    {
        TfrmWriteComment window(*m_ctx, m_prompter, 1);
        window.show();
        shoot(window, QStringLiteral("write-comment.png"));
    }
    {
        TfrmBestOfferCounterPrice window(*m_ctx, m_prompter, {1});
        window.show();
        window.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("17.50"));
        window.findChild<QLineEdit *>(QStringLiteral("Edit2"))
            ->setText(QStringLiteral("Best I can do & free shipping"));
        shoot(window, QStringLiteral("counter-price.png"));
    }
    {
        TfrmSendInvoice window(*m_ctx, m_prompter, 2);
        window.show();
        window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))
            ->setPlainText(QStringLiteral("Please pay by Friday & we ship the same day. 谢谢"));
        shoot(window, QStringLiteral("send-invoice.png"));
    }
    {
        TfrmSendDispute window(*m_ctx, m_prompter, 2);
        window.show();
        shoot(window, QStringLiteral("send-dispute.png"));
    }
    {
        TfrmSecondChanceOffer window(*m_ctx, m_prompter, 1);
        window.show();
        shoot(window, QStringLiteral("second-chance-offer.png"));
    }
    {
        TfrmCreateNewUser window(*m_ctx, m_prompter, TfrmCreateNewUser::Add);
        window.show();
        window.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("new_seller"));
        window.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("pay@new-seller.example"));
        window.findChild<QPushButton *>(QStringLiteral("RzBitBtn3"))->click();
        window.findChild<QLineEdit *>(QStringLiteral("RzEdit2"))->setText(QStringLiteral("api_user"));
        window.findChild<QLineEdit *>(QStringLiteral("RzEdit3"))->setText(QStringLiteral("secret"));
        window.findChild<QLineEdit *>(QStringLiteral("RzEdit4"))->setText(QStringLiteral("signature"));
        shoot(window, QStringLiteral("create-new-user.png"));
    }
    {
        TfrmCreateNewUser window(*m_ctx, m_prompter, TfrmCreateNewUser::Reauthorise, QStringLiteral("东方小铺"));
        window.show();
        shoot(window, QStringLiteral("reauthorise-account.png"));
    }
    // The unsent messages, one of them uncertain, with the buttons that settle it.
    TfrmMainLocalEBay main(*m_ctx, m_prompter);
    main.resize(1300, 760);
    main.show();
    main.OpenNode(NavNode{47, QStringLiteral("未发送"), 33, 46, 11, 3});
    shoot(main, QStringLiteral("main-window-unsent-messages.png"));
    m_prompter.answer = true;
}

} // namespace
