/*
 * Checks the arguments of the prelist and schedule verbs before touching the database, then hands
 * the work to PreListing or ItemSchedules and prints the outcome. Both verbs answer 2 for a
 * command line they cannot take and 1 when the database or the write fails. schedule reads the
 * items first, refuses any that is no longer waiting, builds one write per item and saves them
 * together; when the save reports items changed since they were read, nothing is stored.
 */
#include "ListingVerbs.h"

#include "app/AppContext.h"
#include "preparation/ItemSchedules.h"
#include "preparation/PreListing.h"

namespace {

// Who made the copies, as the items' user.
const QString UserName = QStringLiteral("sorvanectl");

// "1,2,3": record numbers, each once.
bool recordKeys(const QString &text, QList<qint64> *keys, QTextStream &err) {
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 key = part.trimmed().toLongLong(&ok);
        if (!ok || key <= 0) {
            err << "not a record number: " << part << '\n';
            return false;
        }
        // Duplicates are refused rather than dropped, so "3,3" fails instead of copying or
        // scheduling record 3 twice.
        if (keys->contains(key)) {
            err << "record " << key << " is given twice\n";
            return false;
        }
        keys->append(key);
    }
    // Empty or comma-only text such as ",," splits to nothing and ends here.
    if (keys->isEmpty()) {
        err << "no record numbers given\n";
        return false;
    }
    return true;
}

// Joins the keys back into the comma form the verbs accept: {4, 9} gives "4,9".
QString numbers(const QList<qint64> &keys) {
    QStringList texts;
    for (qint64 key : keys) {
        texts << QString::number(key);
    }
    return texts.join(u',');
}

} // namespace

ListingVerbs::ListingVerbs(const ProgramHome &home, QTextStream &out, QTextStream &err)
    : m_home(home), m_out(out), m_err(err) {}

int ListingVerbs::prelist(const QString &draftList, const QString &accountList) {
    QList<qint64> drafts;
    if (!recordKeys(draftList, &drafts, m_err)) {
        return 2;
    }
    QStringList accounts;
    // Account names are trimmed and blank ones dropped, so "a, ,b" gives a and b.
    for (const QString &name : accountList.split(u',', Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty()) {
            accounts << name.trimmed();
        }
    }
    if (accounts.isEmpty()) {
        m_err << "prelist needs --accounts NAME,NAME\n";
        return 2;
    }
    AppContext ctx(m_home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    const PreListing::Result result =
        PreListing(ctx.dm().database(), ctx.dm().dialect()).copy(drafts, accounts, UserName);
    if (!result.ok) {
        m_err << "prelist failed: " << result.error << "; nothing was copied\n";
        return 1;
    }
    m_out << result.created.size() << " items waiting to be listed: " << numbers(result.created) << '\n';
    return 0;
}

int ListingVerbs::schedule(const Schedule &request) {
    QList<qint64> keys;
    if (!recordKeys(request.keys, &keys, m_err)) {
        return 2;
    }
    // Exactly one form must be given: --once with --clear counts 2 and is refused, and giving none
    // counts 0.
    const int forms = int(!request.once.isEmpty()) + int(!request.weekly.isEmpty()) + int(request.clear);
    if (forms != 1) {
        m_err << "schedule takes one of --once, --weekly and --clear\n";
        return 2;
    }
    if (!request.every.isEmpty() && request.once.isEmpty()) {
        m_err << "--every goes with --once\n";
        return 2;
    }
    const ScheduleTime once = ScheduleTime::parse(request.once);
    if (!request.once.isEmpty() && once.form() != ScheduleTime::Form::Once) {
        m_err << "--once takes \"YYYY-MM-DD hh:mm:ss\", not " << request.once << '\n';
        return 2;
    }
    std::optional<ScheduleSpacing> spacing;
    if (!request.every.isEmpty()) {
        spacing = ScheduleSpacing::parse(request.every);
        if (!spacing) {
            m_err << "--every takes a whole number and m, h or d (30m, 2h, 1d), not " << request.every << '\n';
            return 2;
        }
    }
    ScheduleTime weekly;
    if (!request.weekly.isEmpty()) {
        // The never-run date fills the last-run part, so the user's three-part text parses as a
        // full weekly value; the @ count check then makes sure the user gave exactly three parts.
        weekly = ScheduleTime::parse(request.weekly + u'@' + ScheduleTime::neverRun().toString(Qt::ISODate));
        if (request.weekly.count(u'@') != 2 || weekly.form() != ScheduleTime::Form::Weekly) {
            m_err << "--weekly takes \"0,1,3@hh:mm:ss@YYYY-MM-DD\" (days 1 Monday to 7 Sunday after a 0), not "
                  << request.weekly << '\n';
            return 2;
        }
        if (keys.size() != 1) {
            m_err << "--weekly schedules one item at a time\n";
            return 2;
        }
    }

    AppContext ctx(m_home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    ItemSchedules schedules(ctx.dm().database());
    const auto items = schedules.load(keys, &error);
    if (!items) {
        m_err << error << "; nothing was saved\n";
        return 1;
    }
    // One listed item stops the whole request before anything is written.
    for (const ItemSchedules::Loaded &item : *items) {
        if (!item.waiting) {
            m_err << "record " << item.localNo << " is listed already; nothing was saved\n";
            return 1;
        }
    }
    QList<ItemSchedules::Write> writes;
    if (!request.once.isEmpty()) {
        // batch derives each item's time from the start time and the optional spacing; an error
        // there counts as a bad command line.
        const auto batch = ItemSchedules::batch(*items, QDateTime(once.date(), once.time()), spacing, &error);
        if (!batch) {
            m_err << error << "; nothing was saved\n";
            return 2;
        }
        writes = *batch;
    } else {
        for (const ItemSchedules::Loaded &item : *items) {
            // For --clear the value stays empty, which the output later shows as not scheduled.
            QString value;
            if (!request.weekly.isEmpty()) {
                // The last run is the service's: a weekly value keeps it.
                const ScheduleTime stored = ScheduleTime::parse(item.value.value_or(QString()));
                // A stored value that is not weekly has no last run, so the never-run date is
                // used.
                const QDate lastRun =
                    stored.form() == ScheduleTime::Form::Weekly ? stored.lastRun() : ScheduleTime::neverRun();
                value = ScheduleTime::weekly(weekly.days(), weekly.time(), weekly.endDate(), lastRun).text();
            }
            // The value read at load travels with the new one, so the save can tell whether the
            // item changed since it was read.
            writes << ItemSchedules::Write{item.localNo, item.value, value};
        }
    }
    const ItemSchedules::Result result = schedules.save(writes);
    if (result.outcome == ItemSchedules::Outcome::Failed) {
        m_err << "schedule failed: " << result.error << '\n';
        return 1;
    }
    if (result.outcome == ItemSchedules::Outcome::Changed) {
        m_err << "records " << numbers(result.changed)
              << " changed since they were read (listed or run by the service); nothing was saved\n";
        return 1;
    }
    // Printed only after a full save, one line per item.
    for (const ItemSchedules::Write &w : std::as_const(writes)) {
        m_out << w.localNo << ": " << (w.value.isEmpty() ? QStringLiteral("not scheduled") : w.value) << '\n';
    }
    return 0;
}
