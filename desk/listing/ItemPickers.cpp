/*
 * Opens the window behind a picker link as a modal dialog and copies its choice into the item page
 * by column. Most windows report their choice in fields of the shared AppContext, which open reads
 * after exec returns. The catalogue search instead returns its choice through its own accessors,
 * and only when accepted. text and setText go through the page's texts and setTexts, so a column
 * with no control reads empty and writes nothing.
 */
#include "ItemPickers.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "items/ItemStore.h"
#include "listing/ItemPage.h"
#include "listing/TfrmCategories.h"
#include "listing/TfrmProductsManage.h"
#include "listing/TfrmDomesticShipping.h"
#include "listing/TfrmReturnPolicy.h"
#include "listing/TfrmStoreCategory.h"
#include "listing/TfrmeBayCatalog.h"
#include "tools/TfrmGetPopularKeywords.h"

// The editor window is the QObject parent, so the pickers are deleted along with it.
ItemPickers::ItemPickers(AppContext &ctx, Prompter &prompter, ItemStore &store, ItemPage *page, QWidget *window)
    : QObject(window), m_ctx(ctx), m_prompter(prompter), m_store(store), m_page(page), m_window(window) {}

QString ItemPickers::text(const char *column) const {
    return m_page->texts().value(QLatin1String(column));
}

void ItemPickers::setText(const char *column, const QString &value) {
    m_page->setTexts({{QLatin1String(column), value}});
}

// A link name not listed here does nothing.
void ItemPickers::open(const QString &link) {
    if (link == QLatin1String("Label19")) {
        // A picker closed without a choice must not hand over an earlier one.
        m_ctx.PickedProductID.clear();
        TfrmProductsManage picker(m_ctx, m_prompter, m_ctx.CurrentAccount.account_name, true, m_window);
        picker.exec();
        if (m_ctx.PickedProductID.isEmpty()) {
            return;
        }
        ItemTexts picked{{QStringLiteral("SKU"), m_ctx.PickedProductID},
                         {QStringLiteral("Title"), m_ctx.PickedProductName}};
        // The start price is set only when the product manager gave one; otherwise the box keeps
        // its text.
        if (!m_ctx.PickedProductPrice.isEmpty()) {
            picked.insert(QStringLiteral("StartPrice"), m_ctx.PickedProductPrice);
        }
        m_page->setTexts(picked);
    } else if (link == QLatin1String("Label20")) {
        TfrmCategories picker(m_ctx, m_prompter, m_window);
        picker.exec();
        // categoryPicked is emitted only when the window left a category id.
        if (!m_ctx.PickedCategoryID.isEmpty()) {
            setText("PrimaryCategory_CategoryID", m_ctx.PickedCategoryID);
            emit categoryPicked(m_ctx.PickedCategoryID);
        }
    } else if (link == QLatin1String("Label9")) {
        TfrmStoreCategory picker(m_ctx, m_prompter, m_window);
        picker.exec();
        if (!m_ctx.PickedStoreCategoryID.isEmpty()) {
            setText("Storefront_StoreCategoryID", m_ctx.PickedStoreCategoryID);
        }
    } else if (link == QLatin1String("Label38")) {
        // Profiles belong to a site: the window lists the edited item's.
        const QString site = text("Site").trimmed();
        if (site.isEmpty()) {
            m_prompter.inform(QStringLiteral("请先选择ebay站点"));
            m_page->focusColumn(QStringLiteral("Site"));
            return;
        }
        // The site is looked up in the store before the shipping window opens.
        m_store.LookupSite(site);
        TfrmDomesticShipping window(m_ctx, m_prompter, m_window);
        window.exec();
        if (!m_ctx.Session.Shipping_ID.isEmpty()) {
            setText("Shipping_ID", m_ctx.Session.Shipping_ID);
        }
    } else if (link == QLatin1String("Label39")) {
        TfrmReturnPolicy window(m_ctx, m_prompter, m_window);
        window.exec();
        if (!m_ctx.Session.ReturnPolicy_ID.isEmpty()) {
            setText("ReturnPolicy_ID", m_ctx.Session.ReturnPolicy_ID);
        }
    } else if (link == QLatin1String("Label34")) {
        // The popular keywords window gets the trimmed category, and nothing from it is copied
        // back into the page.
        TfrmGetPopularKeywords window(m_ctx, m_prompter, text("PrimaryCategory_CategoryID").trimmed(), m_window);
        window.exec();
    } else if (link == QLatin1String("Label16") || link == QLatin1String("Label3")) {
        TfrmeBayCatalog search(m_ctx, m_prompter, text("PrimaryCategory_CategoryID").trimmed(), m_window);
        // A rejected search leaves the product id and title unchanged; the title is replaced only
        // when the search gave a non-empty one.
        if (search.exec() == QDialog::Accepted) {
            setText("ProductListingDetails_ProductReferenceID", search.productId());
            if (!search.title().isEmpty()) {
                setText("Title", search.title());
            }
        }
    }
}
