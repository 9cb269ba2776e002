#pragma once

#include "sheets/SheetImport.h"

#include <QString>
#include <QTextStream>

class ProgramHome;

// sorvanectl import-products, import-variations, import-tracking, import-customers and stock: the
// workbook imports of the product manager, the order editor and the customer file, and the stock
// computation, for scripts.
class SheetVerbs {
public:
    SheetVerbs(const ProgramHome &home, QTextStream &out, QTextStream &err);

    // verb: import-products, import-variations, import-tracking or import-customers.
    int import(const QString &verb, const QString &file);
    // One line per product: number, on sale, sold, shipped, in stock (tab-separated).
    int stock();

private:
    const ProgramHome &m_home;
    QTextStream &m_out;
    QTextStream &m_err;
};
