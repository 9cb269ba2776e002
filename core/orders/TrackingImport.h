#pragma once

#include "sheets/SheetImport.h"

#include <QSqlDatabase>

// A carrier's tracking sheet (ITEMID, TRANSACTIONID, SHIPPINGCARRIERUSED, SHIPMENTTRACKINGNUMBER)
// onto the downloaded orders it names, whichever orders are checked. A row without a tracking
// number, or one that names no order, is left out and named; the rest change in one transaction.
class TrackingImport {
public:
    explicit TrackingImport(QSqlDatabase db) : m_db(std::move(db)) {}

    // stored counts the rows that found their order.
    SheetImport::Result run(const QString &path);

private:
    QSqlDatabase m_db;
};
