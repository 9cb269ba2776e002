/*
 * Turns one account's weekly schedule templates into the day's dated copies. ExpandWeeklySchedules
 * reads the unlisted items that have a schedule text and parses each with ScheduleTime. A weekly
 * one whose schedule has run out is cleared; one whose copy is due goes to copyOnce. copyOnce
 * moves the template's schedule to the day's value and inserts the copy in one transaction. Both
 * clear and the move change a row only while it still holds the exact text read, so a row another
 * pass has already changed affects nothing and is skipped. The columns a copy takes are
 * copiedColumns narrowed by presentColumns, which caches them in m_present.
 */
#include "WeeklyExpansion.h"

#include "engine/RunLog.h"
#include "preparation/ScheduleTime.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// The log is held by reference, so it must outlive this object.
WeeklyExpansion::WeeklyExpansion(QSqlDatabase db, RunLog &log) : m_db(std::move(db)), m_log(log) {}

// Built once on the first call and shared by every later call. ScheduleTime is absent because
// copyOnce supplies the copy's own schedule. LocalNo is absent too, so the insert never sets it.
const QStringList &WeeklyExpansion::copiedColumns() {
    static const QStringList columns = [] {
        QStringList c{"templocalno",
                      "command_name",
                      "account_name",
                      "AutoPay",
                      "BuyerResponsibleForShipping",
                      "BuyItNowPrice",
                      "NowPrice",
                      "Currency99",
                      "CategoryBasedAttributesPrefill",
                      "CategoryMappingAllowed",
                      "Country",
                      "Description",
                      "DispatchTimeMax",
                      "ExternalProductID",
                      "ExternalProductID_ReturnSearchResultOnDuplicates",
                      "ExternalProductID_Type",
                      "ExternalProductID_Value",
                      "GetItFast",
                      "GiftIcon",
                      "BestOfferDetails_BestOfferEnabled",
                      "ListingDetails_MinimumBestOfferPrice",
                      "ListingDetails_BestOfferAutoAcceptPrice",
                      "ListingCheckoutRedirectPreference_ProStoresStoreName",
                      "ListingCheckoutRedirectPreference_SellerThirdPartyUsername",
                      "ListingDesigner_LayoutID",
                      "ListingDesigner_OptimalPictureSize",
                      "ListingDesigner_ThemeID",
                      "ListingDuration",
                      "ListingType",
                      "ListingSubtype2",
                      "Location",
                      "LotSize",
                      "conditionId",
                      "PaymentDetails_DaysToFullPayment",
                      "PaymentDetails_HoursToDeposit",
                      "PaymentMethods",
                      "PictureDetails_GalleryDuration",
                      "PictureDetails_GalleryType",
                      "PictureDetails_GalleryURL",
                      "PictureDetails_PhotoDisplay",
                      "PictureDetails_PictureURL"};
        // Adds PictureDetails_PictureURL1 through PictureDetails_PictureURL7 after the unnumbered
        // PictureDetails_PictureURL.
        for (int i = 1; i <= 7; ++i) {
            c << QStringLiteral("PictureDetails_PictureURL%1").arg(i);
        }
        c << QStringList{"PostalCode",
                         "PrimaryCategory_CategoryID",
                         "PrivateListing",
                         "PrivateNotes",
                         "ProductListingDetails_IncludePrefilledItemInformation",
                         "ProductListingDetails_IncludeStockPhotoURL",
                         "ProductListingDetails_ProductID",
                         "ProductListingDetails_UseStockPhotoURLAsGallery",
                         "Quantity",
                         "ReservePrice",
                         "SecondaryCategory_CategoryID",
                         "SellerContactDetails_CompanyName",
                         "SellerContactDetails_County",
                         "SellerContactDetails_Phone2AreaOrCityCode",
                         "SellerContactDetails_Phone2CountryCode",
                         "SellerContactDetails_Phone2LocalNumber",
                         "SellerContactDetails_PhoneAreaOrCityCode",
                         "SellerContactDetails_PhoneCountryCode",
                         "SellerContactDetails_PhoneLocalNumber",
                         "SellerContactDetails_Street",
                         "SellerContactDetails_Street2",
                         "Site",
                         "SKU",
                         "SkypeContactOption",
                         "SkypeEnabled",
                         "SkypeID",
                         "StartPrice",
                         "Storefront_StoreCategory2ID",
                         "Storefront_StoreCategoryID",
                         "SubTitle",
                         "Title",
                         "BuyerRequirementDetails_ShipToRegistrationCountry",
                         "ThirdPartyCheckout",
                         "ThirdPartyCheckoutIntegration",
                         "ItemSpecifics_No",
                         "Shipping_ID",
                         "ReturnPolicy_ID"};
        return c;
    }();
    return columns;
}

// Keeps copiedColumns' order and spelling and drops the names the table lacks. The result is
// cached only when it is non-empty, so an empty result is worked out again on every call.
QStringList WeeklyExpansion::presentColumns() {
    // A column this database's items do not have is left out rather than failing every copy.
    if (m_present.isEmpty()) {
        // An unknown table gives an empty record, which matches no column.
        const QSqlRecord record = m_db.record(QStringLiteral("sor_tab_items"));
        for (const QString &c : copiedColumns()) {
            for (int i = 0; i < record.count(); ++i) {
                // Matching ignores case, so a backend that reports folded names, such as
                // PostgreSQL's lowercase ones, still matches.
                if (record.fieldName(i).compare(c, Qt::CaseInsensitive) == 0) {
                    m_present << c;
                    break;
                }
            }
        }
    }
    return m_present;
}

// Answers how many copies were made and how many schedules were cleared. If the read fails, the
// failure is logged and both counts stay zero.
WeeklyExpansion::Outcome WeeklyExpansion::ExpandWeeklySchedules(const QString &account, const QDate &today) {
    Outcome outcome;
    QSqlQuery q(m_db);
    // Only unlisted items (EbayStatus null) with a non-empty schedule are read, in LocalNo order.
    q.prepare(QStringLiteral("select LocalNo,ScheduleTime from sor_tab_items where account_name=:account and "
                             "EbayStatus is null and ScheduleTime is not null and ScheduleTime<>'' order by LocalNo"));
    q.bindValue(QStringLiteral(":account"), account);
    if (!q.exec()) {
        m_log.append(QStringLiteral("循环刊登：读取定时商品失败：%1").arg(q.lastError().text()));
        return outcome;
    }
    // Every row is collected and the select is finished before any write. This keeps the updates
    // and copyOnce's transactions from running while this result set is still open on the same
    // connection.
    QList<QPair<qint64, QString>> rows;
    while (q.next()) {
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    }
    q.finish();
    for (const auto &[localNo, text] : rows) {
        const ScheduleTime schedule = ScheduleTime::parse(text);
        // Any schedule that is not weekly is left to its own handling.
        if (schedule.form() != ScheduleTime::Form::Weekly) {
            continue;
        }
        // A schedule that has run out is cleared even if a copy would also be due today.
        if (schedule.hasRunOut(today)) {
            // A clear counts only when exactly one row changed.
            outcome.cleared += clear(localNo, text) ? 1 : 0;
        } else if (schedule.copyDue(today)) {
            // The template's schedule moves to ranOn(today), and the copy gets copyFor(today) as
            // its own one-time schedule.
            outcome.copies +=
                copyOnce(localNo, text, schedule.ranOn(today).text(), schedule.copyFor(today).text()) ? 1 : 0;
        }
    }
    return outcome;
}

// Sets ScheduleTime to NULL only while the row still holds the text read and is still unlisted. A
// failed statement is logged. A row that no longer matches returns false without a log entry.
bool WeeklyExpansion::clear(qint64 localNo, const QString &before) {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update sor_tab_items set ScheduleTime=NULL where LocalNo=:LocalNo and "
                             "ScheduleTime=:before and EbayStatus is null"));
    q.bindValue(QStringLiteral(":LocalNo"), localNo);
    q.bindValue(QStringLiteral(":before"), before);
    if (!q.exec()) {
        m_log.append(QStringLiteral("循环刊登：商品 %1 的定时没有清除：%2").arg(localNo).arg(q.lastError().text()));
        return false;
    }
    return q.numRowsAffected() == 1;
}

bool WeeklyExpansion::copyOnce(qint64 localNo, const QString &before, const QString &after,
                               const QString &copySchedule) {
    // The column list is fetched before the transaction opens.
    const QStringList columns = presentColumns();
    if (!m_db.transaction()) {
        m_log.append(QStringLiteral("循环刊登：商品 %1：%2").arg(localNo).arg(m_db.lastError().text()));
        return false;
    }
    // The move comes first: whoever moves the last-run date makes the day's copy, nobody else.
    QSqlQuery move(m_db);
    move.prepare(QStringLiteral("update sor_tab_items set ScheduleTime=:after where LocalNo=:LocalNo and "
                                "ScheduleTime=:before and EbayStatus is null"));
    move.bindValue(QStringLiteral(":after"), after);
    move.bindValue(QStringLiteral(":LocalNo"), localNo);
    move.bindValue(QStringLiteral(":before"), before);
    bool ok = move.exec();
    // Zero rows changed means another pass already moved this schedule, so this call loses and
    // makes no copy.
    const bool won = ok && move.numRowsAffected() == 1;
    QSqlQuery copy(m_db);
    if (won) {
        const QString list = columns.join(u',');
        // With the columns "Title,SKU", this builds "insert into
        // sor_tab_items(Title,SKU,ScheduleTime) select Title,SKU,:schedule from sor_tab_items
        // where LocalNo=:LocalNo". The copy takes the template's values but its own schedule.
        copy.prepare(QStringLiteral("insert into sor_tab_items(%1,ScheduleTime) select %1,:schedule from sor_tab_items "
                                    "where LocalNo=:LocalNo")
                         .arg(list));
        copy.bindValue(QStringLiteral(":schedule"), copySchedule);
        copy.bindValue(QStringLiteral(":LocalNo"), localNo);
        // The copy counts only when exactly one row was inserted.
        ok = copy.exec() && copy.numRowsAffected() == 1;
    }
    // A lost race (ok but not won) and any failure both roll back, which undoes the move as well.
    if (!ok || !won) {
        // Reports the move's error when it has a real one, and otherwise the copy's.
        const QString error = !move.lastError().isValid() || move.lastError().type() == QSqlError::NoError
                                  ? copy.lastError().text()
                                  : move.lastError().text();
        m_db.rollback();
        // A lost race is expected, so only real failures are logged.
        if (!ok) {
            m_log.append(QStringLiteral("循环刊登：商品 %1 没有复制：%2").arg(localNo).arg(error));
        }
        return false;
    }
    // A failed commit is logged and rolled back, and no copy is counted.
    if (!m_db.commit()) {
        m_log.append(QStringLiteral("循环刊登：商品 %1 没有复制：%2").arg(localNo).arg(m_db.lastError().text()));
        m_db.rollback();
        return false;
    }
    return true;
}
