/*
 * Behaviour tests of the draft and live item editors, one rule per test. They cover how the
 * listing type hides price boxes, validation with focus, the condition box, save as new, item
 * specifics, the defaults left for the next draft, site and currency, pictures, failing saves,
 * Enter order, what differs between the two editors, links, and the next button. Each test builds
 * its editor through the fixture, drives it by typing, clicks and emitted signals, and checks the
 * controls, the stored rows and the recording prompter. The prompter collects messages instead of
 * showing boxes, so the tests can compare exact texts.
 */
#include "EditorTestSupport.h"

#include "listing/SpecificsForm.h"
#include "listing/PictureBox.h"
#include "settings/IniFile.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <QTimer>

namespace {

struct ListingTypeCase {
    const char *type;
    bool shows;
};

TEST_F(EditorTest, OnlyAFixedPriceListingLosesReserveAndBuyItNow) {
    // Only "FixedPriceItem" hides the boxes, surrounding spaces ignored; the check is
    // case-sensitive, so "fixedpriceitem" still shows them, as do other types and an empty one.
    const ListingTypeCase cases[] = {{"FixedPriceItem", false},
                                     {" FixedPriceItem ", false},
                                     {"StoresFixedPrice", true},
                                     {"Chinese", true},
                                     {"", true},
                                     {"fixedpriceitem", true}};
    auto window = editor(true);
    for (const ListingTypeCase &c : cases) {
        SCOPED_TRACE(c.type);
        // The prices are typed anew each round because a hiding case empties the boxes.
        type(*window, QStringLiteral("StartPrice"), QStringLiteral("3"));
        type(*window, QStringLiteral("ReservePrice"), QStringLiteral("5"));
        type(*window, QStringLiteral("BuyITNowPrice"), QStringLiteral("9"));
        type(*window, QStringLiteral("ListingType"), QString::fromUtf8(c.type));
        for (const char *name : {"ReservePrice", "ReservePriceLabel", "BuyITNowPrice", "BuyITNowPriceLabel"}) {
            EXPECT_EQ(child<QWidget>(*window, QLatin1String(name))->isVisibleTo(window.get()), c.shows) << name;
        }
        // Hiding also empties the reserve and Buy It Now boxes, while the start price keeps its
        // value.
        EXPECT_EQ(text(*window, QStringLiteral("ReservePrice")), c.shows ? QStringLiteral("5") : QString());
        EXPECT_EQ(text(*window, QStringLiteral("BuyITNowPrice")), c.shows ? QStringLiteral("9") : QString());
        EXPECT_EQ(text(*window, QStringLiteral("StartPrice")), QStringLiteral("3"));
        // The start price label is 起步价 while the other boxes show and 一口价 for fixed price.
        EXPECT_EQ(child<QLabel>(*window, QStringLiteral("StartPriceLabel"))->text(),
                  c.shows ? QStringLiteral("起步价") : QStringLiteral("一口价"));
    }
    // Back from fixed price: the boxes return empty.
    type(*window, QStringLiteral("ReservePrice"), QStringLiteral("5"));
    // The round trip through fixed price empties the box, and going back does not bring the 5
    // back.
    type(*window, QStringLiteral("ListingType"), QStringLiteral("FixedPriceItem"));
    type(*window, QStringLiteral("ListingType"), QStringLiteral("Chinese"));
    EXPECT_TRUE(child<QWidget>(*window, QStringLiteral("ReservePrice"))->isVisibleTo(window.get()));
    EXPECT_EQ(text(*window, QStringLiteral("ReservePrice")), QString());
}

TEST_F(EditorTest, AFixedPriceRecordLoadsWithoutReserve) {
    // A stored reserve price of 5 on a fixed-price row must neither show nor load into the box.
    const qint64 draft =
        insert(QStringLiteral("sor_tab_temp_items"), {{QStringLiteral("Title"), QStringLiteral("Lamp")},
                                                      {QStringLiteral("ListingType"), QStringLiteral("FixedPriceItem")},
                                                      {QStringLiteral("ReservePrice"), QStringLiteral("5")}});
    auto window = editor(true);
    ASSERT_TRUE(window->LoadItem(draft));
    EXPECT_FALSE(child<QWidget>(*window, QStringLiteral("ReservePrice"))->isVisibleTo(window.get()));
    EXPECT_EQ(text(*window, QStringLiteral("ReservePrice")), QString());
}

struct ValidationCase {
    const char *title, *category, *type;
    const char *message;
    const char *focus;
};

TEST_F(EditorTest, AnInvalidRecordIsNotSavedAndItsFieldGetsTheFocus) {
    // Run in order on one window, each case fails one rule: an empty title, a category that is
    // only a space, and a lowercase type, which the case-sensitive type check refuses.
    const ValidationCase cases[] = {
        {"", "", "", "商品标题不能为空", "Title"},
        {"Lamp", " ", "Chinese", "ebay分类目录不能为空", "PrimaryCategory_CategoryID"},
        {"Lamp", "11483", "fixedpriceitem", "拍卖类型错误", "ListingType"},
    };
    auto window = editor(true);
    window->show();
    for (const ValidationCase &c : cases) {
        SCOPED_TRACE(c.message);
        m_prompter.messages.clear();
        type(*window, QStringLiteral("Title"), QString::fromUtf8(c.title));
        type(*window, QStringLiteral("PrimaryCategory_CategoryID"), QString::fromUtf8(c.category));
        type(*window, QStringLiteral("ListingType"), QString::fromUtf8(c.type));
        // Leaves page 0 first, so the later check shows the refused save brought the seller back
        // to page 0.
        child<QTabWidget>(*window, QStringLiteral("PageControl1"))->setCurrentIndex(2);
        click(*window, "RzBitBtn1");
        EXPECT_EQ(m_prompter.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(child<QTabWidget>(*window, QStringLiteral("PageControl1"))->currentIndex(), 0);
        QWidget *focus = window->focusWidget();
        QWidget *expected = child<QWidget>(*window, QLatin1String(c.focus));
        // The focus may sit in an inner widget of the named control, such as the line edit of an
        // editable choice box, so a descendant also counts.
        EXPECT_TRUE(focus && (focus == expected || expected->isAncestorOf(focus)))
            << (focus ? focus->objectName().toStdString() : "none");
    }
    // No case may have written a row.
    EXPECT_EQ(count(QStringLiteral("sor_tab_temp_items")), 0);
}

TEST_F(EditorTest, AConditionIsShownByNameAndAnUnknownOneIsDropped) {
    struct Case {
        const char *stored;
        int index;
        const char *saved;
    };
    // Stored "3000" shows at index 6 and is saved back as is; "9999" matches no entry, gives index
    // -1 and is saved empty; an empty value gives index 0 and is saved empty.
    const Case cases[] = {{"3000", 6, "3000"}, {"9999", -1, ""}, {"", 0, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const qint64 draft = insert(QStringLiteral("sor_tab_temp_items"),
                                    {{QStringLiteral("Title"), QStringLiteral("Lamp")},
                                     {QStringLiteral("PrimaryCategory_CategoryID"), QStringLiteral("11483")},
                                     {QStringLiteral("ListingType"), QStringLiteral("Chinese")},
                                     {QStringLiteral("ConditionID"), QString::fromUtf8(c.stored)}});
        auto window = editor(true);
        ASSERT_TRUE(window->LoadItem(draft));
        EXPECT_EQ(child<QComboBox>(*window, QStringLiteral("ConditionID"))->currentIndex(), c.index);
        click(*window, "RzBitBtn1");
        EXPECT_EQ(value(QStringLiteral("select ConditionID from sor_tab_temp_items where LocalNo=%1").arg(draft)),
                  QLatin1String(c.saved));
    }
}

TEST_F(EditorTest, SaveAsNewThenSaveLeavesTwoRecords) {
    const qint64 loaded =
        insert(QStringLiteral("sor_tab_temp_items"), {{QStringLiteral("Title"), QStringLiteral("A")}});
    auto window = editor(true);
    window->show();
    ASSERT_TRUE(window->LoadItem(loaded));
    fillRequired(*window, QStringLiteral("B"));
    // RzBitBtn6 saves a copy as a new row, reports 保存成功 and keeps the window open; the loaded row
    // still says "A".
    click(*window, "RzBitBtn6");
    EXPECT_EQ(m_prompter.messages, QStringList{QStringLiteral("保存成功")});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(value(QStringLiteral("select Title from sor_tab_temp_items where LocalNo=%1").arg(loaded)),
              QStringLiteral("A"));

    type(*window, QStringLiteral("Title"), QStringLiteral("C"));
    // The editor still points at the loaded row: a plain save overwrites it with "C", and the copy
    // keeps "B", two rows in all.
    click(*window, "RzBitBtn1");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(count(QStringLiteral("sor_tab_temp_items")), 2);
    EXPECT_EQ(value(QStringLiteral("select Title from sor_tab_temp_items where LocalNo=%1").arg(loaded)),
              QStringLiteral("C"));
    EXPECT_EQ(value(QStringLiteral("select Title from sor_tab_temp_items where LocalNo<>%1").arg(loaded)),
              QStringLiteral("B"));
}

// The record's specifics come back marked in the form and go out again with the save; when the
// form cannot be built (no recommendations, no marketplace), the stored ones are kept, not dropped.
TEST_F(EditorTest, SpecificsTravelWithTheRecord) {
    // Nothing may be downloaded here: a refused endpoint answers at once.
    m_home->writeConfig(QStringLiteral("EBAY"), QStringLiteral("Endpoint"), QStringLiteral("http://127.0.0.1:1/ws"));
    // Recommendations exist only for category 11483: two Brand values allowing one choice and two
    // Size values allowing three.
    exec(QStringLiteral("insert into sor_tab_CategorySpecifics(CategoryID,site_id,RecommendationName,"
                        "RecommendationValue,MaxValues) values('11483',0,'Brand','Levi''s',1),"
                        "('11483',0,'Brand','Wrangler',1),('11483',0,'Size','30',3),('11483',0,'Size','32',3)"));
    // The stored specifics Brand=Wrangler and Size=32, whose row number the drafts point to.
    exec(QStringLiteral("insert into sor_tab_ItemSpecifics(ItemSpecifics_NameValueList0_Name,"
                        "ItemSpecifics_NameValueList0_Value1,ItemSpecifics_NameValueList1_Name,"
                        "ItemSpecifics_NameValueList1_Value1) values('Brand','Wrangler','Size','32')"));
    const QString stored = value(QStringLiteral("select max(ItemSpecifics_No) from sor_tab_ItemSpecifics"));
    const struct {
        const char *name;
        const char *category;
        bool newRow;
    } cases[] = {{"recommended", "11483", true}, {"no recommendations to be had", "99999", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 draft = insert(QStringLiteral("sor_tab_temp_items"),
                                    {{QStringLiteral("Title"), QStringLiteral("Jeans")},
                                     {QStringLiteral("PrimaryCategory_CategoryID"), QLatin1String(c.category)},
                                     {QStringLiteral("ListingType"), QStringLiteral("FixedPriceItem")},
                                     {QStringLiteral("ItemSpecifics_No"), stored.toLongLong()}});
        auto window = editor(true);
        window->show();
        ASSERT_TRUE(window->LoadItem(draft));
        auto *form = window->findChild<SpecificsForm *>();
        // Waits until any download attempt is over; with the refused endpoint it ends almost at
        // once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isDownloading(); }, 10000));
        if (c.newRow) {
            // The stored pairs come back marked in the form, in the order of the recommendations.
            EXPECT_EQ(form->values(), (QList<SpecificPair>{{QStringLiteral("Brand"), QStringLiteral("Wrangler")},
                                                           {QStringLiteral("Size"), QStringLiteral("32")}}));
        }
        click(*window, "RzBitBtn1");
        ASSERT_FALSE(window->isVisible()) << m_prompter.messages.join(u'\n').toStdString();
        const QString now =
            value(QStringLiteral("select ItemSpecifics_No from sor_tab_temp_items where LocalNo=%1").arg(draft));
        // A built form writes its values into a new specifics row; without one the stored row
        // number is kept. Either way the row read holds Wrangler/32.
        EXPECT_EQ(now != stored, c.newRow);
        EXPECT_EQ(value(QStringLiteral("select ItemSpecifics_NameValueList0_Value1||'/'||"
                                       "ItemSpecifics_NameValueList1_Value1 from sor_tab_ItemSpecifics where "
                                       "ItemSpecifics_No=%1")
                            .arg(now)),
                  QStringLiteral("Wrangler/32"));
    }
}

TEST_F(EditorTest, ClosingWithoutSavingKeepsTheLoadedDefaultsForTheNextDraft) {
    const qint64 item =
        insert(QStringLiteral("sor_tab_items"), {{QStringLiteral("Title"), QStringLiteral("Lamp")},
                                                 {QStringLiteral("Site"), QStringLiteral("UK")},
                                                 {QStringLiteral("Currency99"), QStringLiteral("GBP")},
                                                 {QStringLiteral("Country"), QStringLiteral("CN")},
                                                 {QStringLiteral("Location"), QStringLiteral("深圳")},
                                                 {QStringLiteral("ListingDuration"), QStringLiteral("GTC")},
                                                 {QStringLiteral("DispatchTimeMax"), QStringLiteral("5")},
                                                 {QStringLiteral("Shipping_ID"), 1},
                                                 {QStringLiteral("ReturnPolicy_ID"), 1},
                                                 {QStringLiteral("account_name"), QStringLiteral("东方小铺")}});
    {
        auto live = editor(false);
        live->show();
        ASSERT_TRUE(live->LoadItem(item));
        // RzBitBtn2 closes the live editor without saving.
        click(*live, "RzBitBtn2");
        EXPECT_FALSE(live->isVisible());
    }
    // Loading the live item made its account the current one.
    EXPECT_EQ(m_ctx->CurrentAccount.account_name, QStringLiteral("东方小铺"));
    auto draft = editor(true);
    // A new draft shows what the live editor loaded, while Title and ListingType start empty.
    const QPair<const char *, const char *> expected[] = {
        {"site", "UK"},
        {"Country", "CN"},
        {"Location", "深圳"},
        {"ListingDuration", "GTC"},
        {"DispatchTimeMax", "5"},
        {"Shipping_ID", "1"},
        {"ReturnPolicy_ID", "1"},
        {"Quantity", "1"},
        {"Title", ""},
        {"ListingType", ""},
    };
    for (const auto &[control, shown] : expected) {
        EXPECT_EQ(text(*draft, QLatin1String(control)), QString::fromUtf8(shown)) << control;
    }
    EXPECT_EQ(child<QLabel>(*draft, QStringLiteral("CurrencyLabel"))->text(), QStringLiteral("GBP"));
    // Only a save writes the defaults for the next login.
    EXPECT_TRUE(
        IniFile::read(m_home->home().configFile(), QStringLiteral("Ebay"), QStringLiteral("Shipping_ID")).isEmpty());
}

TEST_F(EditorTest, TheSiteBoxBringsItsCurrency) {
    auto window = editor(true);
    // The site box's name chooses the currency label and the session's site_id; an unknown name
    // falls back to USD.
    type(*window, QStringLiteral("site"), QStringLiteral("Germany"));
    EXPECT_EQ(child<QLabel>(*window, QStringLiteral("CurrencyLabel"))->text(), QStringLiteral("EUR"));
    EXPECT_EQ(m_ctx->Session.site_id, QStringLiteral("77"));
    type(*window, QStringLiteral("site"), QStringLiteral("Atlantis"));
    EXPECT_EQ(child<QLabel>(*window, QStringLiteral("CurrencyLabel"))->text(), QStringLiteral("USD"));
}

TEST_F(EditorTest, APictureAddressOfTwelveCharactersOrFewerIsIgnored) {
    struct Case {
        std::optional<QString> answer; // none: the seller cancels
        QString source;
    };
    const Case cases[] = {
        {QStringLiteral("http://a.b/c"), QStringLiteral("before.jpg")},
        {QStringLiteral("http://"), QStringLiteral("before.jpg")},
        {std::nullopt, QStringLiteral("before.jpg")},
        {QStringLiteral("http://a.b/cd"), QStringLiteral("http://a.b/cd")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("(cancelled)")).toStdString());
        auto window = editor(true);
        auto *box = child<PictureBox>(*window, QStringLiteral("Image3"));
        box->setSource(QStringLiteral("before.jpg"));
        // Cleared so only this click's prompt and answer are counted.
        m_prompter.questions.clear();
        m_prompter.textAnswers.clear();
        if (c.answer) {
            m_prompter.textAnswers << *c.answer;
        }
        QTest::mouseClick(box, Qt::RightButton);
        // The prompt is asked once per right click, even when the seller then cancels.
        EXPECT_EQ(m_prompter.questions, QStringList{QStringLiteral("Internet Picture")});
        EXPECT_EQ(box->source(), c.source);
    }
}

TEST_F(EditorTest, DeleteEmptiesItsOwnPicture) {
    auto window = editor(true);
    for (int n = 1; n <= 4; ++n) {
        child<PictureBox>(*window, QStringLiteral("Image%1").arg(n))->setSource(QStringLiteral("p%1.jpg").arg(n));
    }
    // The link next to the second picture empties Image2 alone; its neighbours keep their sources.
    emit child<QLabel>(*window, QStringLiteral("DeleteImage2"))->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(child<PictureBox>(*window, QStringLiteral("Image1"))->source(), QStringLiteral("p1.jpg"));
    EXPECT_EQ(child<PictureBox>(*window, QStringLiteral("Image2"))->source(), QString());
    EXPECT_EQ(child<PictureBox>(*window, QStringLiteral("Image3"))->source(), QStringLiteral("p3.jpg"));
}

TEST_F(EditorTest, AFailingSaveKeepsTheWindowOpenWithTheMessage) {
    // With sor_tab_users renamed away, the next save fails, as the checks below expect.
    exec(QStringLiteral("alter table sor_tab_users rename to away"));
    auto window = editor(true);
    window->show();
    fillRequired(*window, QStringLiteral("Lamp"));
    click(*window, "RzBitBtn1");
    ASSERT_EQ(m_prompter.messages.size(), 1);
    // The failure text begins with 保存失败： followed by the error itself.
    EXPECT_TRUE(m_prompter.messages[0].startsWith(QStringLiteral("保存失败：")))
        << m_prompter.messages[0].toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(count(QStringLiteral("sor_tab_temp_items")), 0);

    // Nothing the seller typed is lost: once the database is back, the same save goes through.
    exec(QStringLiteral("alter table away rename to sor_tab_users"));
    click(*window, "RzBitBtn1");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(value(QStringLiteral("select Title from sor_tab_temp_items")), QStringLiteral("Lamp"));
}

TEST_F(EditorTest, TheLiveEditorSaysSoWhenItsItemVanished) {
    const qint64 item =
        insert(QStringLiteral("sor_tab_items"), {{QStringLiteral("Title"), QStringLiteral("Lamp")},
                                                 {QStringLiteral("account_name"), QStringLiteral("a")}});
    auto window = editor(false);
    window->show();
    ASSERT_TRUE(window->LoadItem(item));
    // The row is deleted between load and save, so the save finds no row to update.
    exec(QStringLiteral("delete from sor_tab_items"));
    fillRequired(*window, QStringLiteral("Lamp"));
    click(*window, "RzBitBtn1");
    EXPECT_EQ(m_prompter.messages,
              QStringList{QStringLiteral("保存失败：这个商品已经不在数据库里了（可能已被删除或移走），没有保存。")});
    EXPECT_TRUE(window->isVisible());
    // The live save neither updates nor inserts a row for the vanished item.
    EXPECT_EQ(count(QStringLiteral("sor_tab_items")), 0);
}

TEST_F(EditorTest, EnterWalksTheFieldsInTheEditorsOrder) {
    // The live editor puts Storefront_StoreCategoryID between the category and the listing type.
    const QPair<bool, QStringList> chains[] = {
        {true, {"SKU", "Title", "PrimaryCategory_CategoryID", "ListingType", "StartPrice", "Quantity"}},
        {false,
         {"SKU", "Title", "PrimaryCategory_CategoryID", "Storefront_StoreCategoryID", "ListingType", "StartPrice",
          "Quantity"}},
    };
    for (const auto &[draft, chain] : chains) {
        SCOPED_TRACE(draft ? "draft" : "live");
        auto window = editor(draft);
        window->show();
        QApplication::setActiveWindow(window.get());
        child<QWidget>(*window, chain[0])->setFocus();
        QStringList walked{chain[0]};
        for (int i = 1; i < chain.size(); ++i) {
            QTest::keyClick(window->focusWidget(), Qt::Key_Return);
            QWidget *focus = window->focusWidget();
            // Focus may land in a child of a named control, so the walk climbs parents until a
            // name in the chain, or "?" when none matches.
            while (focus && !chain.contains(focus->objectName())) {
                focus = focus->parentWidget();
            }
            walked << (focus ? focus->objectName() : QStringLiteral("?"));
        }
        EXPECT_EQ(walked, chain);
        // Enter in the last field neither saves nor closes.
        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(m_prompter.messages.isEmpty()) << m_prompter.messages.join(u'\n').toStdString();
    }
}

TEST_F(EditorTest, TheTwoEditorsDifferOnlyAsListed) {
    // Controls only one of the two editors has; every other name is shared.
    const char *draftOnly[] = {"RzBitBtn6", "Label34", "Label26", "Label16"};
    const char *liveOnly[] = {"Storefront_StoreCategoryID", "Label9", "Label3"};
    auto draft = editor(true);
    auto live = editor(false);
    for (const char *name : draftOnly) {
        EXPECT_TRUE(draft->findChild<QWidget *>(QLatin1String(name))) << name;
        EXPECT_FALSE(live->findChild<QWidget *>(QLatin1String(name))) << name;
    }
    for (const char *name : liveOnly) {
        EXPECT_FALSE(draft->findChild<QWidget *>(QLatin1String(name))) << name;
        EXPECT_TRUE(live->findChild<QWidget *>(QLatin1String(name))) << name;
    }
    for (TfrmItemEdit *window : {draft.get(), live.get()}) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("商品编辑"));
        EXPECT_TRUE(window->isModal());
        // Both country boxes hold 249 entries.
        EXPECT_EQ(child<QComboBox>(*window, QStringLiteral("Country"))->count(), 249);
    }
}

TEST_F(EditorTest, LinksToLaterWindowsSaySoAndTheTypeLinkExplains) {
    auto window = editor(true);
    const QPair<const char *, const char *> links[] = {
        {"Label7", "Chinese=Auction,FixedPriceItem=Buy It Now"},
    };
    for (const auto &[name, message] : links) {
        m_prompter.messages.clear();
        // Label7's link answers with one message explaining the listing types.
        emit child<QLabel>(*window, QLatin1String(name))->linkActivated(QStringLiteral("#"));
        EXPECT_EQ(m_prompter.messages, QStringList{QString::fromUtf8(message)}) << name;
    }
    // 图片管理 of the description page opens the picture manager over the editor.
    QString opened;
    // The picture manager is modal, so this timer reads its title and closes it, letting the click
    // return.
    QTimer::singleShot(0, [&] {
        if (QWidget *shown = QApplication::activeModalWidget()) {
            opened = shown->windowTitle();
            shown->close();
        }
    });
    // Label32 is a tool button despite its name.
    child<QToolButton>(*window, QStringLiteral("Label32"))->click();
    EXPECT_EQ(opened, QStringLiteral("图片管理"));
    // The free text of their boxes is kept.
    type(*window, QStringLiteral("PrimaryCategory_CategoryID"), QStringLiteral("11483"));
    EXPECT_EQ(text(*window, QStringLiteral("PrimaryCategory_CategoryID")), QStringLiteral("11483"));
}

TEST_F(EditorTest, NextGoesToTheDescriptionThenHides) {
    auto window = editor(true);
    window->show();
    auto *pages = child<QTabWidget>(*window, QStringLiteral("PageControl1"));
    // The first click of RzBitBtn5 shows the description page, and the second hides the button
    // itself.
    click(*window, "RzBitBtn5");
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("DescriptionPage"));
    click(*window, "RzBitBtn5");
    EXPECT_FALSE(child<QPushButton>(*window, QStringLiteral("RzBitBtn5"))->isVisible());
}

} // namespace
