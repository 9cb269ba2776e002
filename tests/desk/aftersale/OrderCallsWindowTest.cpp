/*
 * Drives the order window through three after-sale flows against the marketplace simulator, then
 * checks what the local database, the prompter's messages and the simulator's journal recorded.
 * The first two tests build a scenario and start the window with it. They then open a list kind
 * and run a download call, so records exist before any dialog is driven. Dialogs are filled inside
 * whenShown callbacks that are registered before RunHint opens them, and the assertions after
 * RunHint read the outcome. The sign-in test instead builds TfrmCreateNewUser itself and completes
 * the browser step through the simulator's consent endpoint.
 */
#include "DeskFixture.h"

#include "aftersale/TfrmBestOfferCounterPrice.h"
#include "aftersale/TfrmSendDispute.h"
#include "aftersale/TfrmSendInvoice.h"
#include "tools/TfrmCreateNewUser.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>

namespace {

// Adds nothing of its own; every helper and member used below comes from DeskFixture.
class OrderCallsWindowTest : public DeskFixture {};

TEST_F(OrderCallsWindowTest, ACounterOfferKeepsTheBuyersPriceAndSendsTheSellers) {
    // One best offer on listing 0 from buyer_0 at 9.5, passed to scenario as extra keys.
    QJsonObject more{
        {QStringLiteral("offers"), QJsonArray{QJsonObject{{QStringLiteral("listing"), 0},
                                                          {QStringLiteral("buyer"), QStringLiteral("buyer_0")},
                                                          {QStringLiteral("price"), 9.5}}}}};
    QJsonObject s = scenario(0, more);
    // QJson values are copies, so enabling best offer on the first listing means writing each
    // level back in turn: listing into listings, listings into account, account into accounts and
    // accounts into s. Skipping any step leaves s unchanged.
    QJsonArray accounts = s[QStringLiteral("accounts")].toArray();
    QJsonObject account = accounts[0].toObject();
    QJsonArray listings = account[QStringLiteral("listings")].toArray();
    QJsonObject listing = listings[0].toObject();
    listing.insert(QStringLiteral("bestOfferEnabled"), true);
    listings[0] = listing;
    account.insert(QStringLiteral("listings"), listings);
    accounts[0] = account;
    s.insert(QStringLiteral("accounts"), accounts);
    start(s);
    chooseAccount();
    openKind(241);
    run(QStringLiteral("GetBestOffers"), QStringLiteral("下载 Offers"));
    // The single downloaded offer must be in the list before it can be checked and countered.
    ASSERT_EQ(m_window->listModel()->totalCount(), 1);
    // Read before countering so the later checks can show that the buyer's stored price is never
    // overwritten.
    const QString buyersPrice = column(QStringLiteral("select OfferPrice from sor_tab_GetBestOffers")).value(0);

    check(1);
    // The first save, with non-numeric text, must be refused with the validation prompt. Only the
    // second save, with 11.25 and a reply holding &, <, > and quotes, goes through.
    whenShown<TfrmBestOfferCounterPrice>([this](TfrmBestOfferCounterPrice *counter) {
        auto *price = counter->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        auto *save = counter->findChild<QPushButton *>(QStringLiteral("RzBitBtn1"));
        // The price box takes at most 10 characters.
        EXPECT_EQ(price->maxLength(), 10);
        price->setText(QStringLiteral("eleven"));
        save->click();
        EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("还价必须是大于0的数字"));
        price->setText(QStringLiteral("11.25"));
        // The reply carries XML-special characters so the request check below can see how they are
        // escaped.
        counter->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("Best & final <offer> 'ok'"));
        save->click();
    });
    m_window->RunHint(QStringLiteral("CounterPrice"), QStringLiteral("还价"));
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("Save OK"));
    // The joined row shows the buyer's price kept beside the counter price, and the reply stored
    // exactly as typed, without entities.
    EXPECT_EQ(column(QStringLiteral("select OfferPrice||'|'||CounterOfferPrice||'|'||SellerResponse from "
                                    "sor_tab_GetBestOffers")),
              QStringList{buyersPrice + QStringLiteral("|11.25|Best & final <offer> 'ok'")});

    check(1);
    // The run log has one line per record, prefixed with its record number; this line is record 1
    // succeeding.
    const QStringList log = run(QStringLiteral("RespondToBestOffer3"), QStringLiteral("提交还价"));
    EXPECT_TRUE(log.contains(QStringLiteral("1:提交还价  成功.....       请等候.....")))
        << log.join(u'\n').toStdString();
    const QList<QJsonObject> sent = m_sim.journal(QStringLiteral("RespondToBestOffer"));
    // Exactly one journalled RespondToBestOffer means the counter offer was sent once.
    ASSERT_EQ(sent.size(), 1);
    const QString request = sent.first()[QStringLiteral("body")].toString();
    EXPECT_TRUE(
        request.contains(QStringLiteral("<Action>Counter</Action><CounterOfferPrice>11.25</CounterOfferPrice>")))
        << request.toStdString();
    // In the body, &, < and > become entities while the apostrophes pass through unchanged.
    EXPECT_TRUE(
        request.contains(QStringLiteral("<SellerResponse>Best &amp; final &lt;offer&gt; 'ok'</SellerResponse>")));
    // Submitting the counter offer leaves the buyer's price as it was.
    EXPECT_EQ(column(QStringLiteral("select OfferPrice from sor_tab_GetBestOffers")), QStringList{buyersPrice});
}

TEST_F(OrderCallsWindowTest, InvoiceAndDisputeGoOnceWithTheirTexts) {
    // One unpaid order from slow_payer, created three days back; the invoice dialog must show this
    // buyer in Edit1.
    start(scenario(
        0, {{QStringLiteral("orders"), QJsonArray{QJsonObject{{QStringLiteral("listing"), 0},
                                                              {QStringLiteral("buyer"), QStringLiteral("slow_payer")},
                                                              {QStringLiteral("created"), QStringLiteral("-3d")},
                                                              {QStringLiteral("paid"), false}}}}}));
    chooseAccount();
    openKind(41);
    run(QStringLiteral("GetSellerTransactions"), QStringLiteral("下载订单"));
    ASSERT_EQ(m_window->listModel()->totalCount(), 1);
    select(1);
    // Slow answers: the seller presses "马上发送" again while the invoice is on its way.
    ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/settings"), {{QStringLiteral("latencyMs"), 600}}));
    // The mix of &, %, <, >, double quotes and CJK text tests escaping on the way out and exact
    // text on arrival.
    const QString instructions = QStringLiteral("Pay by Friday & save 5% <now> \"thanks\" 谢谢");
    whenShown<TfrmSendInvoice>([&](TfrmSendInvoice *invoice) {
        EXPECT_EQ(invoice->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), QStringLiteral("slow_payer"));
        invoice->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->setPlainText(instructions);
        auto *send = invoice->findChild<QPushButton *>(QStringLiteral("RzBitBtn1"));
        bool disabledWhileSending = false;
        // With 600 ms latency, this fires at 200 ms while the first send is still waiting. It
        // records whether the button or the dialog was disabled, then clicks again. Because
        // disabledWhileSending is checked right after click returns, the timer must have run
        // during the send.
        QTimer::singleShot(200, [&] {
            disabledWhileSending = !send->isEnabled() || !invoice->isEnabled();
            QTest::mouseClick(send, Qt::LeftButton);
        });
        send->click();
        EXPECT_TRUE(disabledWhileSending);
    });
    m_window->RunHint(QStringLiteral("SendInvoice"), QStringLiteral("发帐单"));
    EXPECT_TRUE(m_prompter.messages.contains(QStringLiteral("发送发票完毕")))
        << m_prompter.messages.join(u'\n').toStdString();
    const QList<QJsonObject> invoices = m_sim.journal(QStringLiteral("SendInvoice"));
    // One SendInvoice request despite the second click.
    ASSERT_EQ(invoices.size(), 1);
    // In the body, &, < and > are escaped; %, double quotes and CJK text are left as typed.
    EXPECT_TRUE(invoices.first()[QStringLiteral("body")].toString().contains(QStringLiteral(
        "<CheckoutInstructions>Pay by Friday &amp; save 5% &lt;now&gt; \"thanks\" 谢谢</CheckoutInstructions>")));
    // The simulator keeps the instructions decoded, equal to the typed text.
    EXPECT_EQ(
        simAccount()[QStringLiteral("orders")].toArray().first()[QStringLiteral("invoiceInstructions")].toString(),
        instructions);

    // Latency goes back to zero so the dispute dialog's request answers at once.
    ASSERT_TRUE(m_sim.post(QStringLiteral("/_sim/settings"), {{QStringLiteral("latencyMs"), 0}}));
    // The dialog must preselect BuyerHasNotPaid. Saving with Edit3 cleared must be refused, and
    // undo then restores Edit3's text for the second save.
    whenShown<TfrmSendDispute>([](TfrmSendDispute *dispute) {
        EXPECT_EQ(dispute->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->currentText(),
                  QStringLiteral("BuyerHasNotPaid"));
        dispute->findChild<QLineEdit *>(QStringLiteral("Edit3"))->clear();
        dispute->findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click(); // a box left empty
        dispute->findChild<QLineEdit *>(QStringLiteral("Edit3"))->undo();
        dispute->findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
    });
    m_window->RunHint(QStringLiteral("SendDispute"), QStringLiteral("投诉"));
    // Checked with contains rather than last, because the refusal comes before the completion
    // message.
    EXPECT_TRUE(m_prompter.messages.contains(QStringLiteral("都不能为空")));
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("发送纠纷完毕"));
    // Only the second click reaches AddDispute, and the simulator records one dispute.
    EXPECT_EQ(m_sim.journal(QStringLiteral("AddDispute")).size(), 1);
    EXPECT_EQ(simAccount()[QStringLiteral("disputes")].toArray().size(), 1);
}

// The seller signs in on the page the window opens; the simulator's control endpoint stands in
// for the browser.
TEST_F(OrderCallsWindowTest, AnAccountIsAddedAndReauthorisedThroughTheSignInPage) {
    // Started with false as the second argument. The two actions and the AddAccountLink label must
    // still be usable.
    start(scenario(0), false);
    for (const char *entry : {"N21", "ReToken"}) {
        EXPECT_TRUE(m_window->findChild<QAction *>(QLatin1String(entry))->isEnabled()) << entry;
    }
    EXPECT_TRUE(m_window->findChild<QLabel *>(QStringLiteral("AddAccountLink"))->isEnabled());

    // Holds the last URL the dialog asked the browser hook to open.
    QUrl opened;
    // Posts the SessID query item from opened, with user huaxia, to the consent endpoint. It can
    // only succeed after a sign-in step has set opened.
    const auto consent = [&] {
        return m_sim.post(QStringLiteral("/_sim/consent"),
                          {{QStringLiteral("session"), QUrlQuery(opened).queryItemValue(QStringLiteral("SessID"))},
                           {QStringLiteral("user"), QStringLiteral("huaxia")}});
    };
    // One string per account row: token, PayPal email and API user name joined by '|', with '-'
    // when the API user name is null.
    const auto stored = [&] {
        return column(QStringLiteral("select token||'|'||PayPalEmailAddress||'|'||coalesce(PayPalAPIUserName,'-') "
                                     "from sor_tab_eBayAccounts"));
    };
    {
        // The scope destroys this dialog before the next block builds its own.
        TfrmCreateNewUser add(*m_ctx, m_prompter, TfrmCreateNewUser::Add);
        // The hook records the URL and returns true, so the dialog treats the page as opened.
        add.setBrowser([&](const QUrl &url) {
            opened = url;
            return true;
        });
        add.show();
        auto *step2 = add.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"));
        auto *step3 = add.findChild<QPushButton *>(QStringLiteral("RzBitBtn2"));
        // step3 before any sign-in is refused.
        step3->click();
        EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("你还没有登录ebay，请先登录ebay"));
        // step2 with both boxes empty is refused.
        step2->click();
        EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("请先输入ebay帐号名和收款paypal email"));
        add.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("huaxia"));
        add.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("pay@huaxia.example"));
        step2->click();
        // With a name and an email, step2 opens the simulator's sign-in page with a runame query.
        ASSERT_TRUE(opened.toString().startsWith(m_sim.url(QStringLiteral("/ws/eBayISAPI.dll?SignIn&runame="))))
            << opened.toString().toStdString();
        step3->click(); // before the seller agreed
        EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("登录ebay失败")));
        // Consent must be given before step3 can fetch and save the token.
        ASSERT_TRUE(consent());
        step3->click();
        EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("保存授权成功"));

        // RzBitBtn3 reveals the PayPal group, whose two secret boxes must mask their input.
        add.findChild<QPushButton *>(QStringLiteral("RzBitBtn3"))->click();
        EXPECT_TRUE(add.findChild<QGroupBox *>(QStringLiteral("GroupPayPal"))->isVisible());
        for (const char *secret : {"RzEdit3", "RzEdit4"}) {
            EXPECT_EQ(add.findChild<QLineEdit *>(QLatin1String(secret))->echoMode(), QLineEdit::Password) << secret;
        }
        add.findChild<QLineEdit *>(QStringLiteral("RzEdit2"))->setText(QStringLiteral("api_user"));
        add.findChild<QLineEdit *>(QStringLiteral("RzEdit3"))->setText(QStringLiteral("api_pw"));
        add.findChild<QLineEdit *>(QStringLiteral("RzEdit4"))->setText(QStringLiteral("api_sig"));
        // RzBitBtn5 saves the PayPal details into the same account row.
        add.findChild<QPushButton *>(QStringLiteral("RzBitBtn5"))->click();
        EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("保存PAYPAL授权成功"));
        const QString token = simAccount()[QStringLiteral("token")].toString();
        // The one stored row joins the simulator's token, the email from step2 and the API user
        // name.
        EXPECT_EQ(stored(), QStringList{token + QStringLiteral("|pay@huaxia.example|api_user")});
        // The token is stored, never shown.
        for (const QLineEdit *box : add.findChildren<QLineEdit *>()) {
            EXPECT_FALSE(box->text().contains(token));
        }
        // The dialog reports that the account list changed.
        EXPECT_TRUE(add.accountsChanged());
    }

    // The same name again is refused before the marketplace is asked; PayPal details for an
    // account that was never stored are not reported saved.
    {
        TfrmCreateNewUser again(*m_ctx, m_prompter, TfrmCreateNewUser::Add);
        // The surrounding spaces must not get past the duplicate check.
        again.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral(" huaxia "));
        again.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("x@example.com"));
        again.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
        EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("你输入的ebay帐号已经存在软件中，无需再次授权"));
        // The GetSessionID count is still the one from the first block, so no new session was
        // asked for.
        EXPECT_EQ(m_sim.journal(QStringLiteral("GetSessionID")).size(), 1);
        // ghost was never authorised, so saving PayPal details for it must fail.
        again.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("ghost"));
        for (const char *box : {"RzEdit2", "RzEdit3", "RzEdit4"}) {
            again.findChild<QLineEdit *>(QLatin1String(box))->setText(QStringLiteral("v"));
        }
        again.findChild<QPushButton *>(QStringLiteral("RzBitBtn5"))->click();
        EXPECT_TRUE(m_prompter.messages.last().startsWith(QStringLiteral("保存PAYPAL授权失败")));
        // No row was added for ghost.
        EXPECT_EQ(column(QStringLiteral("select count(*) from sor_tab_eBayAccounts")), QStringList{"1"});
    }

    // Re-authorising: the name is fixed, the token replaced.
    {
        const QString before = simAccount()[QStringLiteral("token")].toString();
        // Opened in Reauthorise mode for huaxia: Edit1 is locked, Edit2 is prefilled with the
        // stored email and the title is set.
        TfrmCreateNewUser renew(*m_ctx, m_prompter, TfrmCreateNewUser::Reauthorise, QStringLiteral("huaxia"));
        renew.setBrowser([&](const QUrl &url) {
            opened = url;
            return true;
        });
        EXPECT_FALSE(renew.findChild<QLineEdit *>(QStringLiteral("Edit1"))->isEnabled());
        EXPECT_EQ(renew.findChild<QLineEdit *>(QStringLiteral("Edit2"))->text(), QStringLiteral("pay@huaxia.example"));
        EXPECT_EQ(renew.windowTitle(), QStringLiteral("重新授权"));
        // No boxes need filling because the name and email are already in place.
        renew.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
        ASSERT_TRUE(consent());
        renew.findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->click();
        EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("保存授权成功"));
        const QString after = simAccount()[QStringLiteral("token")].toString();
        // The simulator issued a new token. The single stored row carries it and keeps the email
        // and the API user name.
        EXPECT_NE(after, before);
        EXPECT_EQ(stored(), QStringList{after + QStringLiteral("|pay@huaxia.example|api_user")});
    }
}

} // namespace
