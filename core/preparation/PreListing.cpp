/*
 * Copies draft rows from sor_tab_temp_items into sor_tab_items, one new row per draft and account,
 * in a single transaction. Accounts are verified first. Each draft is then read once by the copied
 * column list and inserted for every stored account name, using a dialect-built insert that
 * returns the new LocalNo. Any failure rolls back and clears the created keys.
 */
#include "PreListing.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Drops repeats but keeps each value at its first position, so {5, 3, 5} gives {5, 3}.
template <typename T> QList<T> once(const QList<T> &values) {
    QList<T> unique;
    for (const T &v : values) {
        if (!unique.contains(v)) {
            unique << v;
        }
    }
    return unique;
}

} // namespace

// The list is built once, on first use. Its order matters: the select reads these columns in this
// order, and each value read is bound by the same index.
const QStringList &PreListing::copiedColumns() {
    static const QStringList columns = [] {
        QStringList c =
            QStringLiteral("AutoPay BuyerResponsibleForShipping BuyItNowPrice NowPrice Currency99 "
                           "CategoryBasedAttributesPrefill CategoryMappingAllowed Country Description DispatchTimeMax "
                           "ExternalProductID ExternalProductID_ReturnSearchResultOnDuplicates ExternalProductID_Type "
                           "ExternalProductID_Value GetItFast GiftIcon BestOfferDetails_BestOfferEnabled "
                           "ListingDetails_MinimumBestOfferPrice ListingDetails_BestOfferAutoAcceptPrice "
                           "ListingDuration ListingType ListingSubtype2 Location LotSize conditionId "
                           "PaymentDetails_DaysToFullPayment PaymentDetails_HoursToDeposit PaymentMethods "
                           "PictureDetails_GalleryDuration PictureDetails_GalleryType PictureDetails_GalleryURL "
                           "PictureDetails_PhotoDisplay PictureDetails_PictureURL")
                .split(u' ');
        // PictureURL1 to PictureURL7 sit between PictureURL and PostalCode.
        for (int n = 1; n <= 7; ++n) {
            c << QStringLiteral("PictureDetails_PictureURL%1").arg(n);
        }
        c << QStringLiteral("PostalCode PrimaryCategory_CategoryID PrivateListing PrivateNotes "
                            "ProductListingDetails_IncludePrefilledItemInformation "
                            "ProductListingDetails_IncludeStockPhotoURL ProductListingDetails_ProductID "
                            "ProductListingDetails_ProductReferenceID ProductListingDetails_UseStockPhotoURLAsGallery "
                            "Quantity ReservePrice SecondaryCategory_CategoryID Site SKU StartPrice SubTitle Title "
                            "BuyerRequirementDetails_ShipToRegistrationCountry ItemSpecifics_No Shipping_ID "
                            "ReturnPolicy_ID")
                 .split(u' ');
        return c;
    }();
    return columns;
}

PreListing::Result PreListing::copy(const QList<qint64> &draftKeys, const QStringList &accountNames,
                                    const QString &userName) {
    Result result;
    const QList<qint64> drafts = once(draftKeys);
    const QStringList accounts = once(accountNames);
    // Nothing to copy counts as success with no rows, and no transaction is opened.
    if (drafts.isEmpty() || accounts.isEmpty()) {
        result.ok = true;
        return result;
    }
    const QStringList &columns = copiedColumns();
    QSqlQuery check(m_db);
    QSqlQuery read(m_db);
    QSqlQuery insert(m_db);
    // Finishes all three statements and rolls back, then returns a copy of result with the error
    // set and created emptied. A failure therefore reports no keys, even when some rows were
    // inserted.
    const auto fail = [&](const QString &error) {
        result.error = error;
        result.created.clear();
        check.finish();
        read.finish();
        insert.finish();
        m_db.rollback();
        return result;
    };
    if (!m_db.transaction()) {
        result.error = m_db.lastError().text();
        return result;
    }

    // The names as stored, each checked to be an account.
    QStringList stored;
    check.prepare(QStringLiteral("select account_name from sor_tab_eBayAccounts where account_name=:name"));
    for (const QString &name : accounts) {
        check.bindValue(QStringLiteral(":name"), name);
        if (!check.exec()) {
            return fail(check.lastError().text());
        }
        if (!check.next()) {
            return fail(QStringLiteral("没有帐号 %1").arg(name));
        }
        // The copies get the name as the database stores it, not the text that was given.
        stored << check.value(0).toString();
    }
    check.finish();

    read.prepare(QStringLiteral("select %1 from sor_tab_temp_items where LocalNo=:n").arg(columns.join(u',')));
    // The bindings below use each column name with a colon in front as its placeholder.
    insert.prepare(m_dialect.insertText(QStringLiteral("sor_tab_items"),
                                        QStringList{QStringLiteral("templocalno")} + columns +
                                            QStringList{QStringLiteral("account_name"), QStringLiteral("username")},
                                        QStringLiteral("LocalNo")));
    for (qint64 draft : drafts) {
        read.bindValue(QStringLiteral(":n"), draft);
        if (!read.exec()) {
            return fail(read.lastError().text());
        }
        if (!read.next()) {
            return fail(QStringLiteral("没有草稿 %1").arg(draft));
        }
        const QSqlRecord row = read.record();
        // Two drafts and three accounts make six rows, and created holds the first draft's three
        // keys before the second's.
        for (const QString &account : std::as_const(stored)) {
            insert.bindValue(QStringLiteral(":templocalno"), draft);
            for (int i = 0; i < columns.size(); ++i) {
                insert.bindValue(u':' + columns[i], row.value(i));
            }
            insert.bindValue(QStringLiteral(":account_name"), account);
            insert.bindValue(QStringLiteral(":username"), userName);
            const QVariant id = m_dialect.insertReturningId(insert, QStringLiteral("LocalNo"));
            if (!id.isValid()) {
                return fail(insert.lastError().text());
            }
            result.created << id.toLongLong();
            // Each insert is finished so the same prepared statement can run again for the next
            // account.
            insert.finish();
        }
    }
    read.finish();
    // A failed commit also goes through fail, so created is cleared.
    if (!m_db.commit()) {
        return fail(m_db.lastError().text());
    }
    result.ok = true;
    return result;
}
