#include "ReportVerb.h"

#include "app/AppContext.h"
#include "report/SummaryReport.h"

namespace {

// A value never breaks the table: tabs and line ends become spaces.
QString cell(QString text) {
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            c = u' ';
        }
    }
    return text;
}

void table(QTextStream &out, const QString &title, const QString &heading, const QList<SummaryReport::Count> &rows) {
    out << title << '\n' << heading << "\tCount\n";
    for (const SummaryReport::Count &row : rows) {
        out << cell(row.label) << '\t' << row.count << '\n';
    }
}

} // namespace

int PrintSummaryReport(const ProgramHome &home, QTextStream &out, QTextStream &err) {
    AppContext ctx(home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        err << "database: " << error << '\n';
        return 1;
    }
    const std::optional<SummaryReport::Figures> f = SummaryReport(ctx.dm().database(), ctx.dm().dialect()).load(&error);
    if (!f) {
        err << "report: " << error << '\n';
        return 1;
    }
    table(out, QStringLiteral("Listing Summary"), QStringLiteral("EbayStatus"), f->listings);
    out << '\n';
    table(out, QStringLiteral("Account Summary"), QStringLiteral("Account"), f->accounts);
    out << '\n';
    table(out, QStringLiteral("Orders Summary"), QStringLiteral("Date"), f->orders);
    out << "\nListings by SKU\nSite\tAccount\tSKU\tListingCount\n";
    for (const SummaryReport::SkuCount &row : f->skus) {
        out << cell(row.site) << '\t' << cell(row.account) << '\t' << cell(row.sku) << '\t' << row.count << '\n';
    }
    return 0;
}
