#include "ImportListingsCommand.h"

#include "accounts/AccountStore.h"
#include "app/AppContext.h"
#include "engine/EngineSettings.h"
#include "engine/RunLog.h"
#include "listings/ListingDates.h"
#include "listings/SellerListImport.h"

namespace {

// Line by line, so that a long import shows its pages as they come.
class FlushingLog : public RunLog {
public:
    explicit FlushingLog(QTextStream &out) : m_out(out) {}
    void append(const QString &line) override { m_out << line << Qt::endl; }

private:
    QTextStream &m_out;
};

} // namespace

int ImportListingsCommand(const ProgramHome &home, const QString &account, const QString &from, const QString &to,
                          QTextStream &out, QTextStream &err, const QString &environment) {
    const QString name = account.trimmed();
    const QDate first = ListingDates::parse(from);
    const QDate last = ListingDates::parse(to);
    if (name.isEmpty() || !first.isValid() || !last.isValid()) {
        err << "usage: sorvanectl [--home DIR] import-listings --account NAME --from YYYY-MM-DD --to YYYY-MM-DD"
               " [--env EBAY|TEST]\n";
        return 2;
    }
    if (environment != QLatin1String("EBAY") && environment != QLatin1String("TEST")) {
        err << "unknown environment: " << environment << '\n';
        return 2;
    }
    const ListingDates::Verdict verdict = ListingDates::check(first, last);
    if (verdict != ListingDates::Verdict::Ok) {
        err << ListingDates::message(verdict) << '\n';
        return 2;
    }
    AppContext ctx(home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        err << "database: " << error << '\n';
        return 1;
    }
    if (!AccountStore(ctx.dm().database()).exists(name)) {
        err << "no such account: " << name << '\n';
        return 2;
    }
    FlushingLog log(out);
    SellerListImport import(ctx, log, TradingEnvironment::read(ctx.dm().home(), environment));
    const ListingImportOutcome outcome = import.Run(name, first, last);
    return outcome.finished() ? 0 : 1;
}
