#include "SheetVerbs.h"

#include "app/AppContext.h"
#include "customers/CustomerImport.h"
#include "orders/TrackingImport.h"
#include "products/ProductImport.h"
#include "products/StockComputation.h"

SheetVerbs::SheetVerbs(const ProgramHome &home, QTextStream &out, QTextStream &err)
    : m_home(home), m_out(out), m_err(err) {}

int SheetVerbs::import(const QString &verb, const QString &file) {
    AppContext ctx(m_home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    SheetImport::Result r;
    QString stored;
    if (verb == QLatin1String("import-products")) {
        r = ProductImport(ctx.dm().database()).products(file);
        stored = QStringLiteral("products");
    } else if (verb == QLatin1String("import-variations")) {
        r = ProductImport(ctx.dm().database()).variations(file);
        stored = QStringLiteral("variations");
    } else if (verb == QLatin1String("import-customers")) {
        r = CustomerImport(ctx.dm().database()).run(file);
        stored = QStringLiteral("customers");
    } else {
        r = TrackingImport(ctx.dm().database()).run(file);
        stored = QStringLiteral("tracking numbers");
    }
    const auto row = [](const SheetImport::RowProblem &p) {
        return p.row > 0 ? QStringLiteral("row %1: %2").arg(p.row).arg(p.reason) : p.reason;
    };
    if (r.refused) {
        if (!r.refusedTitle.isEmpty()) {
            m_err << r.refusedTitle << '\n';
        }
        m_err << row(r.refusal) << "\nnothing was imported\n";
        return 1;
    }
    m_out << r.stored << ' ' << stored << " stored";
    if (r.replaced > 0) {
        m_out << " (" << r.replaced << " replaced earlier ones)";
    }
    m_out << ", " << r.skipped.size() << " rows refused\n";
    for (const SheetImport::RowProblem &p : std::as_const(r.skipped)) {
        m_out << row(p) << '\n';
    }
    if (r.unreadRows > 0) {
        m_out << "row " << r.endRow << ": column A is empty, the data ends there; " << r.unreadRows
              << " rows with data after it were not read\n";
    }
    return 0;
}

int SheetVerbs::stock() {
    AppContext ctx(m_home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    const StockComputation::Result r = StockComputation(ctx.dm().database(), ctx.dm().dialect()).run();
    if (!r.ok) {
        m_err << "stock: " << r.error << "\nno figure was changed\n";
        return 1;
    }
    for (const StockComputation::Line &line : r.lines) {
        m_out << line.productId << '\t' << line.onSale << '\t' << line.sold << '\t' << line.shipped << '\t'
              << line.stock << '\n';
    }
    for (const QString &left : r.leftOut) {
        m_err << "not a whole number, left out: " << left << '\n';
    }
    m_err << "stock computed for " << r.lines.size() << " products\n";
    return 0;
}
