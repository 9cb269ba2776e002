#pragma once

#include "db/SqlDialect.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The changes one batch edit makes to every checked item or draft; unset fields stay as they are.
struct BatchEdit {
    std::optional<QString> title, listingType, site, country, listingDuration, sku, dispatchTimeMax, location,
        pictureUrl, autoPay, conditionId, bestOfferEnabled, privateListing, subtitle, description, titleSuffix;
    // Numbers as typed: prices, the quantity, profile and category numbers, the lot size appended.
    std::optional<QString> startPrice, buyItNowPrice, reservePrice, minimumBestOfferPrice, bestOfferAutoAcceptPrice,
        quantity, shippingId, returnPolicyId, secondaryCategory, lotSizeSuffix;
    // Signed amounts added to every price and quantity, e.g. "+2", "-1.5".
    std::optional<QString> priceChange, quantityChange;

    using Field = std::optional<QString> BatchEdit::*;
    // The first set number that is not a number of its kind, with the reason; nullptr when all are.
    Field firstInvalidNumber(QString *why = nullptr) const;
};

// Local work on the records of a list: copy, delete, move between folders, edit in batch. Each is
// one transaction; record numbers are integers by type.
class RecordOperations {
public:
    RecordOperations(QSqlDatabase db, const SqlDialect &dialect) : m_db(std::move(db)), m_dialect(dialect) {}

    // Copies items (or drafts for the drafts list) as new records waiting to be listed.
    bool copy(bool drafts, const QList<qint64> &ids, const QString &userName, QString *error = nullptr);
    bool remove(const QString &table, const QList<qint64> &ids, QString *error = nullptr);
    bool moveToFolder(bool drafts, const QList<qint64> &ids, int menuId, QString *error = nullptr);
    // The folders records of a list kind can be moved to: (MenuID, MenuName).
    QList<QPair<int, QString>> folders(int kind, QString *error = nullptr) const;
    // Refuses the whole edit, writing nothing, when a number is not one.
    bool batchEdit(bool drafts, const QList<qint64> &ids, const BatchEdit &edit, QString *error = nullptr);

    // The item's page on the marketplace, or empty.
    QString viewItemUrl(qint64 localNo) const;
    // The tracking numbers of at most 15 of the orders, empty ones left out.
    QStringList trackingNumbers(const QList<qint64> &ids) const;
    // The seller's answer to the offers: Accept, Decline or Counter.
    bool setOfferAction(const QList<qint64> &ids, const QString &action, QString *error = nullptr);

    static QString idList(const QList<qint64> &ids);

private:
    bool run(const QString &sql, const QList<QPair<QString, QVariant>> &values, QString *error);

    QSqlDatabase m_db;
    SqlDialect m_dialect;
};
