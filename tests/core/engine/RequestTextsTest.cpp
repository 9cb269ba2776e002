/*
 * Pins the exact request text RequestTexts builds for each call name from the rows of a seeded
 * database. SetUp opens a context and stores one account, two items, transactions, reply and new
 * messages, best offers, a dispute reply and a stored paging row. Each test sets CurrentCallName
 * on the context, builds a fresh RequestTexts with an account choice and a fixed clock, and calls
 * BuildRequest with a row key or -1. Besides the text, the tests check what BuildRequest leaves
 * behind: the site id and account on the context, lastError, and the messages given to the
 * prompter. An empty request means nothing is to be sent.
 */
#include "TestHome.h"

#include "engine/RequestTexts.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class RequestTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT_TRUE here ends SetUp, and gtest then skips the test body, so the tests may use
        // m_ctx without checking it.
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        // Site 0 is the user's site, which a call keeps unless the item's own site is known.
        m_ctx->Session.site_id = QStringLiteral("0");
        // Holds &, < and >, so the LeaveFeedback case proves the comment text is escaped as XML.
        m_ctx->Session.CommetText = QStringLiteral("Great buyer & <fast> payer");
        exec("insert into sor_tab_eBayAccounts(account_name,token) values('shop1','T1')");
        // Item 7's site gives 77 in the GetItem and EndFixedPriceItem cases, while item 8's site
        // is not one the code knows, so the user's site 0 is kept.
        exec("insert into sor_tab_items(LocalNo,account_name,Site,eBayItemID) values(7,'shop1','Germany','110007')");
        exec("insert into sor_tab_items(LocalNo,account_name,Site,eBayItemID) values(8,'shop1','Mars','110008')");
        // Transaction 20 has both a tracking number and a carrier, so CompleteSale sends a
        // Shipment, and its buyer id holds <> to be escaped in TargetUser.
        exec("insert into sor_tab_GetSellerTransactions(LocalNo,ItemID,TransactionID,UserID,ShipmentTrackingNumber,"
             "ShippingCarrierUsed,account_name) values(20,'110007','3001','buyer<1>','RR123456789CN','China Post',"
             "'shop1')");
        // Transaction 21 has a tracking number but no carrier, which leaves the Shipment element
        // out.
        exec("insert into sor_tab_GetSellerTransactions(LocalNo,ItemID,TransactionID,ShipmentTrackingNumber,"
             "account_name) values(21,'110007','3002','RR1','shop1')");
        // Message 30 is waiting (NoSend) and is built, while 31 has the status Sent and builds
        // nothing.
        exec("insert into sor_tab_ReplyMessages(LocalNo,ItemID,Body,MessageID,SenderID,MessageStatus,account_name) "
             "values(30,'110007','Yes & <b>soon</b>','M9','buyer1','NoSend','shop1')");
        exec("insert into sor_tab_ReplyMessages(LocalNo,ItemID,Body,MessageID,SenderID,MessageStatus,account_name) "
             "values(31,'110007','old','M8','buyer1','Sent','shop1')");
        exec("insert into sor_tab_NewMessages(LocalNo,ItemID,Body,RecipientID,Subject,account_name) "
             "values(40,'110007','Tracking: RR1 & co','buyer1','Your order <shipped>','shop1')");
        // The buyer offered 8.00; the seller counters with 9.50.
        exec("insert into sor_tab_GetBestOffers(LocalNo,BestOfferID,ItemID,Action1,OfferPrice,CounterOfferPrice,"
             "OfferQuantity,SellerResponse,account_name) values(50,'B1','110007','Counter','8.00','9.50','2',"
             "'Best I can do & thanks','shop1')");
        // Offer 51 accepts, and the expected text carries no counter-offer elements even though a
        // price and quantity are stored.
        exec("insert into sor_tab_GetBestOffers(LocalNo,BestOfferID,ItemID,Action1,OfferPrice,OfferQuantity,"
             "account_name) values(51,'B2','110007','Accept','9.50','2','shop1')");
        // The dispute reply carries no tracking number, carrier or shipping time, yet the expected
        // body still holds those three elements, empty.
        exec("insert into sor_tab_GetDispute_Reply(LocalNo,DisputeID,DisputeActivity,MessageText,Status,account_name) "
             "values(60,'D1','SellerAddInformation','Sent <today>','NoSend','shop1')");
        // The stored paging row for GetMemberMessages: the expected text asks for page 3 from
        // Param2, while its date window comes from the clock, not from Param1.
        exec("insert into sor_tab_Params(command_name,account_name,Param1,Param2) "
             "values('GetMemberMessages','shop1','old','3')");
    }

    // A failing ASSERT in this void helper returns only from exec, so its caller goes on, though
    // the test is already marked failed with the database's error text.
    void exec(const char *sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
    }

    // Declared before m_ctx, so the context is destroyed before the folder holding its database is
    // removed.
    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    // Collects what RequestTexts tells the user; DownloadsNeedOneAccount compares the whole list.
    RecordingPrompter m_prompter;
};

// The body of a request after its header, which every template shares.
QString body(const QString &request, const QString &call) {
    // The XML declaration plus the opening root tag with its namespace, built from the call name;
    // it must match exactly.
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><%1Request "
                                        "xmlns=\"urn:ebay:apis:eBLBaseComponents\">")
                             .arg(call);
    // A request with any other start gets "<bad header>" in front, so the comparison fails but
    // still shows the whole text.
    return request.startsWith(head) ? request.mid(head.size()) : QStringLiteral("<bad header>") + request;
}

TEST_F(RequestTextsTest, EveryCallOfItsFamily) {
    struct Case {
        const char *call;
        const char *key;
        const char *siteId;
        const char *account;
        const char *body; // after the header; empty: nothing to send
    };
    // The error-handling elements that the CompleteSale and LeaveFeedback bodies carry first;
    // those cases write LIMITS in their place.
    const QString limits = QStringLiteral("<ErrorHandling>AllOrNothing</ErrorHandling><ErrorLanguage>en_US</"
                                          "ErrorLanguage><WarningLevel>High</WarningLevel>");
    // With the clock at 10 March 23:30, the download windows run from 5 March 01:01:01 to 12 March
    // 23:59:01, and GetSellerList reaches back to 15 December. Key -1 is for calls tied to no row.
    // A key that is not a plain number, a missing row or a call with no template each give an
    // empty request.
    const Case cases[] = {
        {"GetSellerTransactions", "-1", "0", "shop1",
         "<DetailLevel>ReturnAll</DetailLevel><ModTimeFrom>2024-03-05T01:01:01.000Z</ModTimeFrom><ModTimeTo>"
         "2024-03-12T23:59:01.000Z</ModTimeTo><IncludeContainingOrder>true</IncludeContainingOrder> "
         "<IncludeFinalValueFee>true</IncludeFinalValueFee><Pagination><EntriesPerPage>50</EntriesPerPage> "
         "<PageNumber>1</PageNumber> </Pagination></GetSellerTransactionsRequest>"},
        // The stored page is asked for; the stored date is not.
        {"GetMemberMessages", "-1", "0", "shop1",
         "<StartCreationTime>2024-03-05T01:01:01.000Z</StartCreationTime><EndCreationTime>2024-03-12T23:59:01.000Z"
         "</EndCreationTime><MailMessageType>All</MailMessageType><Pagination><EntriesPerPage>50</EntriesPerPage>\t"
         "<PageNumber>3</PageNumber></Pagination></GetMemberMessagesRequest>"},
        {"GetSellerList", "-1", "0", "shop1",
         "<DetailLevel>ItemReturnDescription</DetailLevel><ErrorHandling>AllOrNothing</ErrorHandling><ErrorLanguage>"
         "en_US</ErrorLanguage><WarningLevel>High</WarningLevel><OutputSelector>ItemArray.Item.ItemID,ItemArray.Item."
         "ListingDetails.EndTime,ItemArray.Item.TimeLeft,ItemArray.Item.SellingStatus.ListingStatus,PageNumber,"
         "PaginationResult.TotalNumberOfPages,ItemArray.Item.Quantity,ItemArray.Item.HitCount,ItemArray.Item."
         "SellingStatus.BidCount,ItemArray.Item.SellingStatus.QuantitySold</OutputSelector><GranularityLevel>Fine"
         "</GranularityLevel><StartTimeFrom>2023-12-15T01:01:01.000Z</StartTimeFrom><StartTimeTo>2024-03-12T23:59:01"
         ".000Z</StartTimeTo><Pagination><EntriesPerPage>100</EntriesPerPage><PageNumber>1</PageNumber></Pagination>"
         "</GetSellerListRequest>"},
        {"GetUserDisputes", "-1", "0", "shop1",
         "<DetailLevel>ReturnAll</DetailLevel><ModTimeFrom>2024-03-05T01:01:01.000Z</ModTimeFrom><ModTimeTo>"
         "2024-03-12T23:59:01.000Z</ModTimeTo><DisputeFilterType>AllInvolvedDisputes</DisputeFilterType><Pagination>"
         "<EntriesPerPage>50</EntriesPerPage>\t<PageNumber>1</PageNumber></Pagination></GetUserDisputesRequest>"},
        {"GetBestOffers", "-1", "0", "shop1",
         "<DetailLevel>ReturnAll</DetailLevel><Pagination><EntriesPerPage>50</EntriesPerPage>\t<PageNumber>1"
         "</PageNumber></Pagination></GetBestOffersRequest>"},
        {"CompleteSale", "20", "0", "shop1",
         "LIMITS<ItemID>110007</ItemID><Shipped>true</Shipped><TransactionID>3001</TransactionID><Shipment>"
         "<ShipmentTrackingDetails><ShipmentTrackingNumber>RR123456789CN</ShipmentTrackingNumber><ShippingCarrierUsed>"
         "China Post</ShippingCarrierUsed></ShipmentTrackingDetails></Shipment></CompleteSaleRequest>"},
        // A tracking number without a carrier sends no shipment.
        {"CompleteSale", "21", "0", "shop1",
         "LIMITS<ItemID>110007</ItemID><Shipped>true</Shipped><TransactionID>3002</TransactionID></"
         "CompleteSaleRequest>"},
        {"LeaveFeedback", "20", "0", "shop1",
         "LIMITS<CommentText>Great buyer &amp; &lt;fast&gt; payer</CommentText><CommentType>Positive</CommentType>"
         "<ItemID>110007</ItemID><TargetUser>buyer&lt;1&gt;</TargetUser><TransactionID>3001</TransactionID>"
         "</LeaveFeedbackRequest>"},
        // The item's own site, not the user's.
        {"GetItem", "7", "77", "shop1",
         "<DetailLevel>ItemReturnAttributes</DetailLevel><ErrorLanguage>en_US</ErrorLanguage><OutputSelector>Item."
         "ListingDetails.ViewItemURL,Item.ListingDetails.StartTime,Item.ListingDetails.EndTime,Item.TimeLeft"
         "</OutputSelector><WarningLevel>High</WarningLevel><ItemID>110007</ItemID></GetItemRequest>"},
        {"EndItem", "7", "0", "shop1",
         "<DetailLevel>ItemReturnAttributes</DetailLevel><ErrorLanguage>en_US</ErrorLanguage><OutputSelector>Item."
         "ListingDetails.ViewItemURL</OutputSelector><WarningLevel>High</WarningLevel><EndingReason>NotAvailable"
         "</EndingReason><ItemID>110007</ItemID></EndItemRequest>"},
        {"EndFixedPriceItem", "7", "77", "shop1",
         "<DetailLevel>ItemReturnAttributes</DetailLevel><ErrorLanguage>en_US</ErrorLanguage><OutputSelector>Item."
         "ListingDetails.ViewItemURL</OutputSelector><WarningLevel>High</WarningLevel><EndingReason>NotAvailable"
         "</EndingReason><ItemID>110007</ItemID></EndFixedPriceItemRequest>"},
        // An item whose site is unknown keeps the user's site.
        {"GetItem", "8", "0", "shop1",
         "<DetailLevel>ItemReturnAttributes</DetailLevel><ErrorLanguage>en_US</ErrorLanguage><OutputSelector>Item."
         "ListingDetails.ViewItemURL,Item.ListingDetails.StartTime,Item.ListingDetails.EndTime,Item.TimeLeft"
         "</OutputSelector><WarningLevel>High</WarningLevel><ItemID>110008</ItemID></GetItemRequest>"},
        {"AddMemberMessageRTQ", "30", "0", "shop1",
         "<DetailLevel>ReturnAll</DetailLevel><ErrorLanguage>en_US</ErrorLanguage><WarningLevel>High</WarningLevel>"
         "<ItemID>110007</ItemID><MemberMessage><Body>Yes &amp; &lt;b&gt;soon&lt;/b&gt;</Body> <ParentMessageID>M9"
         "</ParentMessageID><RecipientID>buyer1</RecipientID><EmailCopyToSender>true</EmailCopyToSender>"
         "</MemberMessage></AddMemberMessageRTQRequest>"},
        // An answer already sent is not sent again.
        {"AddMemberMessageRTQ", "31", "0", "", ""},
        {"AddDisputeResponse", "60", "0", "shop1",
         "<DetailLevel>ReturnAll</DetailLevel><ErrorLanguage>en_US</ErrorLanguage><WarningLevel>High</WarningLevel>"
         "<DisputeID>D1</DisputeID><DisputeActivity>SellerAddInformation</DisputeActivity> <ShipmentTrackNumber>"
         "</ShipmentTrackNumber><ShippingCarrierUsed></ShippingCarrierUsed><ShippingTime></ShippingTime><MessageText>"
         "Sent &lt;today&gt;</MessageText></AddDisputeResponseRequest>"},
        {"GetFeedback", "20", "0", "shop1",
         "<DetailLevel>ReturnAll</DetailLevel><OutputSelector>FeedbackDetailArray.FeedbackDetail.CommentType,"
         "FeedbackDetailArray.FeedbackDetail.ItemID,FeedbackDetailArray.FeedbackDetail.TransactionID</OutputSelector>"
         "<ItemID>110007</ItemID><TransactionID>3001</TransactionID><FeedbackType>FeedbackReceivedAsSeller"
         "</FeedbackType></GetFeedbackRequest>"},
        {"AddMemberMessageAAQToPartner", "40", "0", "shop1",
         "<ErrorLanguage>en_US</ErrorLanguage><ItemID>110007</ItemID><MemberMessage><Body>Tracking: RR1 &amp; co"
         "</Body><EmailCopyToSender>true</EmailCopyToSender><QuestionType>General</QuestionType><RecipientID>buyer1"
         "</RecipientID><Subject>Your order &lt;shipped&gt;</Subject></MemberMessage>"
         "</AddMemberMessageAAQToPartnerRequest>"},
        {"RespondToBestOffer", "50", "0", "shop1",
         "<ErrorLanguage>en_US</ErrorLanguage><BestOfferID>B1</BestOfferID><ItemID>110007</ItemID><Action>Counter"
         "</Action><CounterOfferPrice>9.50</CounterOfferPrice><CounterOfferQuantity>2</CounterOfferQuantity>"
         "<SellerResponse>Best I can do &amp; thanks</SellerResponse></RespondToBestOfferRequest>"},
        // Accepting sends no counter offer even when price and quantity are filled.
        {"RespondToBestOffer", "51", "0", "shop1",
         "<ErrorLanguage>en_US</ErrorLanguage><BestOfferID>B2</BestOfferID><ItemID>110007</ItemID><Action>Accept"
         "</Action></RespondToBestOfferRequest>"},
        // A record that is not there leaves nothing to send.
        {"CompleteSale", "999", "0", "", ""},
        {"GetStore", "-1", "0", "before",
         "<DetailLevel>ReturnAll</DetailLevel><ErrorLanguage>en_US</ErrorLanguage><WarningLevel>High</WarningLevel>"
         "<CategoryStructureOnly>true</CategoryStructureOnly></GetStoreRequest>"},
        {"GeteBayDetails", "-1", "0", "before",
         "<ErrorLanguage>en_US</ErrorLanguage><WarningLevel>High</WarningLevel><DetailName>ShippingServiceDetails"
         "</DetailName></GeteBayDetailsRequest>"},
        {"GetCategories", "-1", "0", "before",
         "<DetailLevel>ReturnAll</DetailLevel><ErrorLanguage>en_US</ErrorLanguage><WarningLevel>High</WarningLevel>"
         "<CategorySiteID>0</CategorySiteID></GetCategoriesRequest>"},
        {"GetCategory2CS", "-1", "0", "before",
         "<DetailLevel>ReturnAll</DetailLevel><ErrorLanguage>en_US</ErrorLanguage><WarningLevel>High</WarningLevel>"
         "</GetCategory2CSRequest>"},
        {"GetCategorySpecifics", "31388", "0", "before",
         "<WarningLevel>High</WarningLevel><CategorySpecific><CategoryID>31388</CategoryID></CategorySpecific>"
         "</GetCategorySpecificsRequest>"},
        {"GetCategorySpecifics", "31388</CategoryID>", "0", "before", ""},
        {"EndItem", "7 or 1=1", "0", "before", ""},
        {"GetSellerEvents", "7", "0", "before", ""},
    };
    // Each case gets a new RequestTexts, so no paging or error state carries over from the case
    // before.
    for (const Case &c : cases) {
        RequestTexts texts(*m_ctx, m_prompter);
        texts.setAccountChoice(QStringLiteral("shop1"));
        texts.setClock([] { return QDateTime(QDate(2024, 3, 10), QTime(23, 30)); });
        // Account and site are reset to marker values, so each case shows whether BuildRequest set
        // them. Calls expecting "before" left the account as it was, and every built request set
        // the site.
        m_ctx->CurrentCallName = QString::fromUtf8(c.call);
        m_ctx->CurrentAccount.account_name = QStringLiteral("before");
        m_ctx->CallSiteId = QStringLiteral("unset");
        // For row-bound calls the key is the row's LocalNo, for example 20 picks the transaction
        // with TransactionID 3001.
        const QString request = texts.BuildRequest(QString::fromUtf8(c.key));
        const std::string label = std::string(c.call) + " " + c.key;
        QString expected = QString::fromUtf8(c.body);
        expected.replace(QLatin1String("LIMITS"), limits);
        // For an empty expectation only the text is checked; the account and site are not
        // compared, since nothing would be sent.
        if (expected.isEmpty()) {
            EXPECT_EQ(request.toStdString(), "") << label;
            continue;
        }
        // body() is given the call name read back from the context, so the header is checked
        // against the call that was built.
        EXPECT_EQ(body(request, m_ctx->CurrentCallName).toStdString(), expected.toStdString()) << label;
        EXPECT_EQ(m_ctx->CallSiteId.toStdString(), c.siteId) << label;
        EXPECT_EQ(m_ctx->CurrentAccount.account_name.toStdString(), c.account) << label;
    }
}

// A row is sent as the program that claimed it finds it; a counter offer needs the seller's own price.
TEST_F(RequestTextsTest, WhatIsSentOfClaimedRowsAndCounterOffers) {
    // Row 32 is in Sending, as a program that claimed it leaves it, and is still built; row 33 is
    // Uncertain and must build nothing.
    exec("insert into sor_tab_ReplyMessages(LocalNo,ItemID,Body,MessageID,SenderID,MessageStatus,account_name) values"
         "(32,'110007','claimed','M7','buyer1','Sending','shop1'),(33,'110007','unsure','M6','buyer1','Uncertain',"
         "'shop1')");
    // A counter offer with no CounterOfferPrice of its own, which must give no text and an error.
    exec("insert into sor_tab_GetBestOffers(LocalNo,BestOfferID,ItemID,Action1,OfferPrice,OfferQuantity,account_name) "
         "values(52,'B3','110007','Counter','8.00','1','shop1')");
    const struct {
        const char *call;
        const char *key;
        const char *contains; // empty: nothing to send
        bool error;
    } cases[] = {
        {"AddMemberMessageRTQ", "32", "<Body>claimed</Body>", false},
        {"AddMemberMessageRTQ", "33", "", false},
        {"RespondToBestOffer", "52", "", true},
    };
    for (const auto &c : cases) {
        RequestTexts texts(*m_ctx, m_prompter);
        m_ctx->CurrentCallName = QString::fromUtf8(c.call);
        const QString request = texts.BuildRequest(QString::fromUtf8(c.key));
        // !*c.contains is true for an empty expectation, which then needs an empty request;
        // contains("") is true for any text, so the next check passes then.
        EXPECT_EQ(request.isEmpty(), !*c.contains) << c.call << " " << c.key;
        EXPECT_TRUE(request.contains(QString::fromUtf8(c.contains))) << c.call << " " << c.key;
        // Only the best-offer case expects lastError to be set; the Uncertain reply builds nothing
        // without any error.
        EXPECT_EQ(texts.lastError().isEmpty(), !c.error) << c.call << " " << c.key;
    }
}

// A new account's first order download reaches back 27 days; its window then spans under 30.
TEST_F(RequestTextsTest, FirstOrderDownloadLooksBackAsFarAsAllowed) {
    // newshop has no stored orders yet, so its first order download takes the long window.
    exec("insert into sor_tab_eBayAccounts(account_name,token) values('newshop','T2')");
    const struct {
        const char *call;
        const char *account;
        const char *from;
    } cases[] = {
        {"GetSellerTransactions", "newshop", "<ModTimeFrom>2024-02-12T01:01:01.000Z</ModTimeFrom>"},
        {"GetSellerTransactions", "shop1", "<ModTimeFrom>2024-03-05T01:01:01.000Z</ModTimeFrom>"},
        {"GetUserDisputes", "newshop", "<ModTimeFrom>2024-03-05T01:01:01.000Z</ModTimeFrom>"},
    };
    for (const auto &c : cases) {
        RequestTexts texts(*m_ctx, m_prompter);
        texts.setAccountChoice(QString::fromUtf8(c.account));
        texts.setClock([] { return QDateTime(QDate(2024, 3, 10), QTime(23, 30)); });
        m_ctx->CurrentCallName = QString::fromUtf8(c.call);
        EXPECT_TRUE(texts.BuildRequest(QStringLiteral("-1")).contains(QString::fromUtf8(c.from)))
            << c.call << " " << c.account;
    }

    // Its second page keeps that window, though the first page's orders are stored by then.
    exec("insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,account_name) values('1','1','newshop')");
    exec("insert into sor_tab_Params(command_name,account_name,Param1,Param2) "
         "values('GetSellerTransactions','newshop','2024-02-12T01:01:01.000Z','2')");
    RequestTexts texts(*m_ctx, m_prompter);
    texts.setAccountChoice(QStringLiteral("newshop"));
    texts.setClock([] { return QDateTime(QDate(2024, 3, 10), QTime(23, 30)); });
    m_ctx->CurrentCallName = QStringLiteral("GetSellerTransactions");
    // Page 2 keeps the start date stored in Param1 rather than falling back to 5 March, though
    // newshop now has an order.
    const QString second = texts.BuildRequest(QStringLiteral("-1"));
    EXPECT_TRUE(second.contains(QStringLiteral("<ModTimeFrom>2024-02-12T01:01:01.000Z</ModTimeFrom>")))
        << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("<PageNumber>2</PageNumber>"))) << second.toStdString();
    // The next page is the same text with only the page number raised from 2 to 3.
    EXPECT_EQ(texts.NextPageRequest(),
              QString(second).replace(QStringLiteral("<PageNumber>2<"), QStringLiteral("<PageNumber>3<")));
}

TEST_F(RequestTextsTest, DownloadsNeedOneAccount) {
    RequestTexts texts(*m_ctx, m_prompter);
    // A choice padded with spaces that names no single account: the request stays empty and the
    // user is told once, since the list must hold exactly that one message.
    texts.setAccountChoice(QStringLiteral(" 所有帐号 "));
    m_ctx->CurrentCallName = QStringLiteral("GetSellerTransactions");
    EXPECT_TRUE(texts.BuildRequest(QStringLiteral("-1")).isEmpty());
    EXPECT_EQ(m_prompter.messages, QStringList{QStringLiteral("请选择一个帐号")});
}

} // namespace
