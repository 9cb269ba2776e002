#pragma once

#include "sheets/SheetImport.h"

#include <QSqlDatabase>

// The customer workbook (USERID, NAME, EMAIL, then the address from column D to K) into the
// customer file with the account "All". A row replaces the customer of its id; all rows are
// stored in one transaction, so a row the database refuses leaves the file as it was.
class CustomerImport {
public:
    explicit CustomerImport(QSqlDatabase db) : m_db(std::move(db)) {}

    // The title of a workbook whose headings are wrong.
    static const QString FormatError;

    SheetImport::Result run(const QString &path);

private:
    QSqlDatabase m_db;
};
