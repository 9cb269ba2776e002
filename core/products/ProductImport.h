#pragma once

#include "sheets/SheetImport.h"

#include <QSqlDatabase>

#include <functional>

// The product and variation workbooks into the catalogue. A product replaces the earlier one of
// its number, a variation the earlier one of its SKU (in whichever product). Rows whose price or
// quantity is not a number, and variations without a SKU, are left out and named; everything else
// is stored in one transaction, so a row the database refuses leaves the catalogue as it was.
class ProductImport {
public:
    explicit ProductImport(QSqlDatabase db) : m_db(std::move(db)) {}

    SheetImport::Result products(const QString &path);
    SheetImport::Result variations(const QString &path);

private:
    struct Statement {
        QString remove; // binds :key
        QString insert; // binds :v0, :v1, ...
    };
    // values: the row's values for the insert, or empty when the row is left out.
    using RowValues = std::function<QVariantList(const SheetImport::Row &, QString *why)>;
    SheetImport::Result run(const QString &path, const QStringList &headings, int width, int keyColumn,
                            const Statement &statement, const RowValues &values);

    QSqlDatabase m_db;
};
