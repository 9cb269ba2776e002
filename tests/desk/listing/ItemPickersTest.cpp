/*
 * Drives the item editor's picker links end to end. Each test seeds the database and registers a
 * handler for the modal picker it expects. It then fires the link's linkActivated signal and reads
 * the editor box the choice should land in. The handler runs inside the picker while it is modal:
 * it checks what the picker offers for the item's site or account, selects a row and presses a
 * button. Order matters: the site, account or category is put into the editor first, and the
 * handler is registered before the link fires.
 */
#include "EditorTestSupport.h"
#include "PrepFixture.h"

#include "listing/TfrmCategories.h"
#include "listing/TfrmDomesticShipping.h"
#include "listing/TfrmReturnPolicy.h"
#include "listing/TfrmStoreCategory.h"
#include "listing/TfrmeBayCatalog.h"
#include "tools/TfrmGetPopularKeywords.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The editor's 选择 links open the windows and take their choices into the item's boxes.
TEST_F(EditorTest, ThePickersFillTheItemsBoxes) {
    // Two shipping profiles on different sites, so the list can be seen to filter by site: only
    // the site-77 row should reach the German item.
    exec(QStringLiteral("insert into sor_tab_Shipping(site_id,SPD_Shipping_RuleName) values(0,'Free')"));
    exec(QStringLiteral("insert into sor_tab_Shipping(site_id,SPD_Shipping_RuleName) values(77,'Versand')"));
    exec(QStringLiteral(
        "insert into sor_tab_ReturnPolicy(ReturnPolicy_ReturnsAcceptedOption) values('ReturnsNotAccepted')"));
    // Two site-0 categories, a top one and a child whose parent ID is the top one's, plus one on
    // site 77 that the US tree must not show.
    exec(
        QStringLiteral("insert into sor_tab_categories(site_id,CategoryID,CategoryLevel,CategoryName,CategoryParentID) "
                       "values(0,'11450','1','Clothing','11450'),(0,'1059','2','Men','11450'),"
                       "(77,'9','1','Kleidung','9')"));
    auto window = editor(true);
    // Fires a link label's linkActivated by its object name, as clicking the link would.
    const auto activate = [&](const char *link) {
        emit child<QLabel>(*window, QLatin1String(link))->linkActivated(QStringLiteral("#"));
    };

    // The profiles of the item's site: choosing the German site lists its profile.
    type(*window, QStringLiteral("site"), QStringLiteral("Germany"));
    // Only the site-77 profile is listed, and column 1 holds its rule name; selecting the row and
    // pressing RzBitBtn3 takes it.
    whenModal<TfrmDomesticShipping>([this](TfrmDomesticShipping *profiles) {
        auto *grid = child<QTableWidget>(*profiles, QStringLiteral("RzDBGrid1"));
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("Versand"));
        grid->setCurrentCell(0, 0);
        child<QPushButton>(*profiles, QStringLiteral("RzBitBtn3"))->click();
    });
    activate("Label38");
    // The box must hold the picked profile's key, read back from the table rather than assumed,
    // and the session's site follows the German choice to 77.
    EXPECT_EQ(text(*window, QStringLiteral("Shipping_ID")),
              value(QStringLiteral("select Shipping_ID from sor_tab_Shipping where site_id=77")));
    EXPECT_EQ(m_ctx->Session.site_id, QStringLiteral("77"));

    // The grid shows two policies, one more than was inserted here; a double-click on the second
    // row picks it without a button, giving ID 2.
    whenModal<TfrmReturnPolicy>([this](TfrmReturnPolicy *policies) {
        auto *grid = child<QTableWidget>(*policies, QStringLiteral("RzDBGrid1"));
        ASSERT_EQ(grid->rowCount(), 2);
        grid->setCurrentCell(1, 0);
        emit grid->cellDoubleClicked(1, 0);
    });
    activate("Label39");
    EXPECT_EQ(text(*window, QStringLiteral("ReturnPolicy_ID")), QStringLiteral("2"));

    // The category tree of the site the item is for.
    type(*window, QStringLiteral("site"), QStringLiteral("US"));
    // For the US site only Clothing is on level 1; selecting it fills level 2 with its one child,
    // Men, and the category taken is that child's, 1059.
    whenModal<TfrmCategories>([](TfrmCategories *picker) {
        ASSERT_EQ(picker->levelList(1)->count(), 1);
        picker->levelList(1)->setCurrentRow(0);
        ASSERT_EQ(picker->levelList(2)->count(), 1);
        picker->levelList(2)->setCurrentRow(0);
        picker->findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->click();
    });
    activate("Label20");
    EXPECT_EQ(text(*window, QStringLiteral("PrimaryCategory_CategoryID")), QStringLiteral("1059"));
    // Cancelled, the box keeps its category.
    whenModal<TfrmCategories>(
        [](TfrmCategories *picker) { picker->findChild<QPushButton *>(QStringLiteral("RzBitBtn3"))->click(); });
    activate("Label20");
    EXPECT_EQ(text(*window, QStringLiteral("PrimaryCategory_CategoryID")), QStringLiteral("1059"));

    // The catalog search is opened with the account name set here.
    m_ctx->CurrentAccount.account_name = QStringLiteral("huaxia");
    whenModal<TfrmeBayCatalog>([this](TfrmeBayCatalog *search) {
        child<QLineEdit>(*search, QStringLiteral("EditProductID"))->setText(QStringLiteral(" 424242 "));
        child<QLineEdit>(*search, QStringLiteral("EditTitle"))
            ->setText(QStringLiteral("Levi's \"501\" <Original> & Co"));
        child<QPushButton>(*search, QStringLiteral("RzBitBtn2"))->click();
    });
    activate("Label16");
    // The product ID comes back trimmed of its spaces, while the title's quotes, angle brackets
    // and ampersand reach the Title box unchanged.
    EXPECT_EQ(text(*window, QStringLiteral("ProductListingDetails_ProductReferenceID")), QStringLiteral("424242"));
    EXPECT_EQ(text(*window, QStringLiteral("Title")), QStringLiteral("Levi's \"501\" <Original> & Co"));

    // Without a site there is no list of profiles to offer.
    type(*window, QStringLiteral("site"), QString());
    activate("Label38");
    EXPECT_EQ(m_prompter.messages.last(), QStringLiteral("请先选择ebay站点"));
}

// The live editor loads a stored item, and its store-category list holds only the categories of
// that item's account: shop2's row, not shop1's, so choosing the single row gives 12.
TEST_F(EditorTest, TheLiveEditorPicksAStoreCategoryOfTheItemsAccount) {
    exec(QStringLiteral("insert into sor_tab_StoreCategories(site_id,account_name,CategoryID,CategoryName,ParentID) "
                        "values(0,'shop2','12','Mugs',''),(0,'shop1','13','Not this one','')"));
    const qint64 item =
        insert(QStringLiteral("sor_tab_items"), {{QStringLiteral("Title"), QStringLiteral("Mug")},
                                                 {QStringLiteral("Site"), QStringLiteral("US")},
                                                 {QStringLiteral("account_name"), QStringLiteral("shop2")}});
    auto window = editor(false);
    ASSERT_TRUE(window->LoadItem(item));
    whenModal<TfrmStoreCategory>([](TfrmStoreCategory *picker) {
        auto *list = picker->findChild<QListWidget *>(QStringLiteral("Lb1"));
        ASSERT_EQ(list->count(), 1);
        list->setCurrentRow(0);
        picker->findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->click();
    });
    emit child<QLabel>(*window, QStringLiteral("Label9"))->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(text(*window, QStringLiteral("Storefront_StoreCategoryID")), QStringLiteral("12"));
}

TEST_F(EditorTest, PopularKeywordsOpenWithTheItemsCategory) {
    auto window = editor(true);
    // The category is typed with spaces around it; the keywords window must open with it trimmed,
    // and without any prompt being shown.
    type(*window, QStringLiteral("PrimaryCategory_CategoryID"), QStringLiteral(" 11483 "));
    QString preset;
    whenModal<TfrmGetPopularKeywords>([&preset](TfrmGetPopularKeywords *keywords) {
        preset = keywords->findChild<QLineEdit *>(QStringLiteral("RzEdit1"))->text();
    });
    emit child<QLabel>(*window, QStringLiteral("Label34"))->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(preset, QStringLiteral("11483"));
    // On failure the prompts that were shown are printed, one per line.
    EXPECT_TRUE(m_prompter.messages.isEmpty()) << m_prompter.messages.join(u'\n').toStdString();
}

} // namespace
