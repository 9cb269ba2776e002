/*
 * Renders each mail window, and the main window on the outbox, to PNG files through shoot(). A
 * mail account is stored first so the windows show filled-in settings. Each dialog lives in its
 * own block, so it is destroyed before the next is made. Two outbox rows, one NoSend and one
 * Uncertain, are inserted before the main window opens so the outbox list has content.
 */
#include "TestHome.h"
#include "WindowShot.h"

#include "aftersale/TfrmSendRecMail.h"
#include "aftersale/TfrmSetupEmailAccount.h"
#include "aftersale/TfrmWriteMail.h"
#include "aftersale/TfrmWritePUBADEMAIL.h"
#include "mail/MailAccount.h"
#include "main/TfrmMainLocalEBay.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

TEST(MailScreenshots, EveryMailWindow) {
    TestHome home;
    std::unique_ptr<AppContext> ctx = home.openContext();
    ASSERT_TRUE(ctx);
    RecordingPrompter prompter;
    // The seven values fill the account store in order: account name, address, password, then POP
    // host and port, then SMTP host and port.
    ASSERT_TRUE(MailAccountStore(ctx->dm().database())
                    .save({"东方小铺", "dongfang.shop@example.com", "secret", "pop.example.com", "995",
                           "smtp.example.com", "465"}));
    {
        TfrmSetupEmailAccount window(*ctx, prompter);
        window.show();
        shoot(window, QStringLiteral("mail-account.png"));
    }
    {
        TfrmWriteMail window(*ctx, prompter);
        window.show();
        window.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("zoe@example.com"));
        window.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("您的包裹已寄出 Your parcel"));
        window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))
            ->setPlainText(QStringLiteral("<p>Dear Zoë,</p>\n<p>your scarf left today. 谢谢！</p>"));
        shoot(window, QStringLiteral("write-mail.png"));
    }
    {
        TfrmWritePUBADEMAIL window(*ctx, prompter, {1, 2});
        window.show();
        window.findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->setChecked(true);
        window.findChild<QLineEdit *>(QStringLiteral("Edit1"))
            ->setText(QStringLiteral("zoe@example.com,wang@example.com"));
        window.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("春季新品 New spring scarves"));
        shoot(window, QStringLiteral("promotion-mail.png"));
    }
    {
        // The window is built on outbox keys 1 to 5 and shown without running a send.
        TfrmSendRecMail window(*ctx, prompter, {1, 2, 3, 4, 5}, false);
        window.show();
        shoot(window, QStringLiteral("send-mail.png"));
    }
    // The outbox with a mail whose sending is uncertain, and the buttons that settle it.
    QSqlQuery q(ctx->dm().database());
    ASSERT_TRUE(q.exec(QStringLiteral(
        "insert into sor_tab_mailOutbox(account_name,EmailAccount,recipient,subject,body,maildate,status) values"
        "('东方小铺','dongfang.shop@example.com','zoe@example.com','您的包裹已寄出','<p>x</p>','2026-03-10 09:30:00',"
        "'NoSend'),('东方小铺','dongfang.shop@example.com','dongfang.shop@example.com,c1@example.com','春季新品',"
        "'<p>x</p>','2026-03-10 09:31:00','Uncertain')")));
    TfrmMainLocalEBay main(*ctx, prompter);
    // A fixed size keeps the screenshot the same from run to run.
    main.resize(1300, 760);
    main.show();
    // Node id 1011 follows the 1000-plus-kind pattern for kind 11, with the outbox caption.
    main.OpenNode(NavNode{1011, QStringLiteral("发件箱"), 11, 0, 0, 3});
    shoot(main, QStringLiteral("main-window-mail-outbox.png"));
}

} // namespace
