/*
 * Moves a draft's or item's texts between the editor and its table, and keeps the session's
 * listing defaults in step. LoadItem reads the columns as texts and copies the site and listing
 * fields into the session; LookupSite does the same for a changed site box. SaveItem writes the
 * specifics row, the record row and the user's defaults in one transaction, converting each text
 * to its column's type through value(). Only after the commit does it hand the new defaults to the
 * session and the config file.
 */
#include "ItemStore.h"

#include "app/AppContext.h"
#include "lists/ReferenceLists.h"
#include "settings/IniFile.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString LocalNo = QStringLiteral("LocalNo");

QString failure(const QSqlQuery &q) {
    return q.lastError().text();
}

// An empty box is empty text, never NULL.
QString nonNull(const QString &typed) {
    return typed.isNull() ? QStringLiteral("") : typed;
}

} // namespace

ItemStore::ItemStore(AppContext &ctx, ItemEditorSpec spec) : m_ctx(ctx), m_spec(std::move(spec)) {}

ItemTexts ItemStore::defaults() const {
    const TSession &s = m_ctx.Session;
    // Quantity is the only field not taken from the session.
    return {{QStringLiteral("Site"), s.site},
            {QStringLiteral("Country"), s.ItemCountry},
            {QStringLiteral("Location"), s.itemLocation},
            {QStringLiteral("ListingDuration"), s.ListingDuration},
            {QStringLiteral("DispatchTimeMax"), s.DispatchTimeMax},
            {QStringLiteral("Shipping_ID"), s.Shipping_ID},
            {QStringLiteral("ReturnPolicy_ID"), s.ReturnPolicy_ID},
            {QStringLiteral("Quantity"), QStringLiteral("1")}};
}

QStringList ItemStore::sites() const {
    // The reference lists are asked on every call; nothing is cached here.
    return ReferenceLists(m_ctx.dm().database()).sites();
}

QStringList ItemStore::loadedColumns() const {
    QStringList columns = ItemColumns::all(m_spec.editor);
    // Only when setsCurrentAccount is on is account_name read, which LoadItem then needs to name
    // CurrentAccount.
    if (m_spec.setsCurrentAccount) {
        columns << QStringLiteral("account_name");
    }
    return columns;
}

std::optional<ItemTexts> ItemStore::LoadItem(qint64 localNo, QString *error) {
    const QStringList columns = loadedColumns();
    QSqlQuery q(m_ctx.dm().database());
    // The column list and the table name are put into the text; only LocalNo is bound.
    q.prepare(QStringLiteral("select %1 from %2 where LocalNo=:LocalNo").arg(columns.join(u','), m_spec.table));
    q.bindValue(QStringLiteral(":LocalNo"), localNo);
    if (!q.exec()) {
        *error = failure(q);
        return std::nullopt;
    }
    // The error is cleared only once the query has run. A missing record therefore answers nullopt
    // with an empty error, while a failed query answers nullopt with its reason.
    error->clear();
    if (!q.next()) {
        return std::nullopt;
    }
    ItemTexts texts;
    for (int i = 0; i < columns.size(); ++i) {
        // A NULL number would read as "0" on some drivers.
        texts.insert(columns[i], q.isNull(i) ? QString() : q.value(i).toString());
    }
    // Releases the result before the site query runs on the same connection.
    q.finish();

    TSession &s = m_ctx.Session;
    // ItemCountry takes the record's Country column; the Country set below is the site's country
    // from sor_tab_site, a separate field.
    s.site = texts.value(QStringLiteral("Site"));
    s.Currency99 = texts.value(QStringLiteral("Currency99"));
    s.ItemCountry = texts.value(QStringLiteral("Country"));
    s.itemLocation = texts.value(QStringLiteral("Location"));
    s.ListingDuration = texts.value(QStringLiteral("ListingDuration"));
    s.DispatchTimeMax = texts.value(QStringLiteral("DispatchTimeMax"));
    s.Shipping_ID = texts.value(QStringLiteral("Shipping_ID"));
    s.ReturnPolicy_ID = texts.value(QStringLiteral("ReturnPolicy_ID"));
    if (m_spec.setsCurrentAccount) {
        m_ctx.CurrentAccount.account_name = texts.value(QStringLiteral("account_name"));
    }
    // The currency stays the record's own; only the site's id and country are looked up.
    QSqlQuery site(m_ctx.dm().database());
    site.prepare(QStringLiteral("select site_id,country from sor_tab_site where site=:site"));
    site.bindValue(QStringLiteral(":site"), s.site);
    const bool found = site.exec() && site.next();
    // A site missing from sor_tab_site, or a failed query, leaves site_id "0" and Country "US".
    s.site_id = found ? site.value(0).toString() : QStringLiteral("0");
    s.Country = found ? site.value(1).toString() : QStringLiteral("US");
    return texts;
}

void ItemStore::LookupSite(const QString &siteText) {
    TSession &s = m_ctx.Session;
    // The trimmed text is kept as the session's site even when the table has no such site.
    s.site = siteText.trimmed();
    QSqlQuery q(m_ctx.dm().database());
    q.prepare(QStringLiteral("select site_id,country,Currency99 from sor_tab_site where site=:site"));
    q.bindValue(QStringLiteral(":site"), s.site);
    const bool found = q.exec() && q.next();
    // For an unknown site: site_id "0", Country "US", Currency99 "USD", so the session never keeps
    // the previous site's values.
    s.site_id = found ? q.value(0).toString() : QStringLiteral("0");
    s.Country = found ? q.value(1).toString() : QStringLiteral("US");
    s.Currency99 = found ? q.value(2).toString() : QStringLiteral("USD");
}

QVariant ItemStore::value(const QString &column, const QString &text) const {
    // Filled on the first call from the table's record and kept for the life of this store. Keys
    // are lower-case, so "localno" and "LocalNo" find the same type.
    if (m_types.isEmpty()) {
        const QSqlRecord record = m_ctx.dm().database().record(m_spec.table);
        for (int i = 0; i < record.count(); ++i) {
            m_types.insert(record.fieldName(i).toLower(), QMetaType::Type(record.field(i).metaType().id()));
        }
    }
    // A column the table lacks counts as text.
    switch (m_types.value(column.toLower(), QMetaType::QString)) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        // The editor writes text and the database turns it into its type; an empty box is no number.
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            return QVariant(QMetaType::fromType<qlonglong>());
        }
        bool ok = false;
        const qlonglong number = trimmed.toLongLong(&ok);
        // Example: " 42 " binds 42, while "4x" is bound as typed, untrimmed, and the database
        // decides what to do with it.
        return ok ? QVariant(number) : QVariant(text);
    }
    default:
        // Every other type, floats and dates included, goes as text, and an empty box becomes ""
        // rather than NULL.
        return nonNull(text);
    }
}

bool ItemStore::saveRow(QSqlDatabase &db, const SaveRequest &request, const QVariant &specificsNo, qint64 *localNo,
                        QString *error) const {
    QList<QPair<QString, QVariant>> values;
    // Each bound column takes the request's text. A column the request lacks becomes NULL for an
    // integer column and "" otherwise.
    for (const BoundColumn &c : ItemColumns::bound(m_spec.editor)) {
        const QString column = QLatin1String(c.column);
        values.append({column, value(column, request.texts.value(column))});
    }
    values.append({QStringLiteral("ConditionID"), value(QStringLiteral("ConditionID"), request.conditionId)});
    values.append({QStringLiteral("Currency99"), value(QStringLiteral("Currency99"), m_ctx.Session.Currency99)});
    // The columns after the bound ones are set by the store on every save, whatever the editor
    // shows.
    values.append({QStringLiteral("PaymentMethods"), QStringLiteral("PayPal")});
    values.append({QStringLiteral("ItemSpecifics_No"), specificsNo});
    values.append({QStringLiteral("IsTemplate"), QStringLiteral("")});
    values.append({QStringLiteral("MenuID"), m_ctx.CurrentMenuID});
    // With no command name in the spec, the column is left out of both statements, so an update
    // keeps what is stored.
    if (!m_spec.commandName.isEmpty()) {
        values.append({QStringLiteral("command_name"), m_spec.commandName});
    }

    bool exists = false;
    // Only an update looks for the row; a new record goes straight to the insert.
    if (request.update) {
        QSqlQuery find(db);
        find.prepare(QStringLiteral("select LocalNo from %1 where LocalNo=:LocalNo").arg(m_spec.table));
        find.bindValue(QStringLiteral(":LocalNo"), request.localNo);
        if (!find.exec()) {
            *error = failure(find);
            return false;
        }
        exists = find.next();
        // With insertsVanished set, a vanished record falls through to the insert and gets a new
        // LocalNo rather than its old one.
        if (!exists && !m_spec.insertsVanished) {
            *error = QStringLiteral("这个商品已经不在数据库里了（可能已被删除或移走），没有保存。");
            return false;
        }
    }

    QStringList columns;
    for (const auto &v : std::as_const(values)) {
        columns << v.first;
    }
    QSqlQuery q(db);
    if (exists) {
        QStringList assignments;
        for (const QString &c : std::as_const(columns)) {
            // The update names each placeholder after its column, the same names the bind loop
            // below uses for the insert too.
            assignments << c + QStringLiteral("=:") + c;
        }
        q.prepare(QStringLiteral("update %1 set %2 where LocalNo=:LocalNo").arg(m_spec.table, assignments.join(u',')));
        q.bindValue(QStringLiteral(":LocalNo"), request.localNo);
    } else {
        q.prepare(m_ctx.dm().dialect().insertText(m_spec.table, columns, LocalNo));
    }
    for (const auto &[column, v] : std::as_const(values)) {
        q.bindValue(u':' + column, v);
    }
    if (exists) {
        if (!q.exec()) {
            *error = failure(q);
            return false;
        }
        *localNo = request.localNo;
        return true;
    }
    const QVariant id = m_ctx.dm().dialect().insertReturningId(q, LocalNo);
    // localNo is written only on success.
    if (!id.isValid()) {
        *error = failure(q);
        return false;
    }
    *localNo = id.toLongLong();
    return true;
}

ItemStore::SaveResult ItemStore::SaveItem(const SaveRequest &request) {
    QSqlDatabase db = m_ctx.dm().database();
    // The defaults this save leaves for the next record; the session takes them only once the
    // record is stored.
    TSession after = m_ctx.Session;
    // These values are trimmed here, while the record itself stores them as typed.
    after.ItemCountry = request.texts.value(QStringLiteral("Country")).trimmed();
    after.itemLocation = request.texts.value(QStringLiteral("Location")).trimmed();
    after.ListingDuration = request.texts.value(QStringLiteral("ListingDuration")).trimmed();
    after.DispatchTimeMax = request.texts.value(QStringLiteral("DispatchTimeMax")).trimmed();
    after.Shipping_ID = request.texts.value(QStringLiteral("Shipping_ID")).trimmed();
    after.ReturnPolicy_ID = request.texts.value(QStringLiteral("ReturnPolicy_ID")).trimmed();

    SaveResult result;
    if (!db.transaction()) {
        result.error = db.lastError().text();
        return result;
    }
    // Every failure after the transaction began rolls it back and answers with ok still false.
    const auto fail = [&](const QString &error) {
        db.rollback();
        result.error = error;
        return result;
    };

    QVariant specificsNo;
    // A writer wins over a loaded number: its fresh row replaces whatever row the record pointed
    // at.
    if (request.writeSpecifics) {
        QString error;
        const int number = request.writeSpecifics(db, &error);
        if (number < 0) {
            return fail(error);
        }
        specificsNo = number;
    } else if (request.loadedSpecificsNo) {
        // Converted like any other column, so an empty loaded number becomes NULL when the column
        // is an integer.
        specificsNo = value(QStringLiteral("ItemSpecifics_No"), *request.loadedSpecificsNo);
    } else {
        // The empty specifics row every database is created with: the listing request joins on it.
        specificsNo = 1;
    }

    QString error;
    if (!saveRow(db, request, specificsNo, &result.localNo, &error)) {
        return fail(error);
    }

    QSqlQuery users(db);
    users.prepare(QStringLiteral("update sor_tab_users set Site_id=:site_id,ItemCountry=:ItemCountry,"
                                 "itemLocation=:itemLocation,DispatchTimeMax=:DispatchTimeMax,"
                                 "ListingDuration=:ListingDuration where username=:username"));
    bool siteIdOk = false;
    // site_id is the session's, as LoadItem or LookupSite set it. Text that is no integer, an
    // empty one included, stores NULL.
    const int siteId = after.site_id.trimmed().toInt(&siteIdOk);
    users.bindValue(QStringLiteral(":site_id"), siteIdOk ? QVariant(siteId) : QVariant(QMetaType::fromType<int>()));
    users.bindValue(QStringLiteral(":ItemCountry"), nonNull(after.ItemCountry));
    users.bindValue(QStringLiteral(":itemLocation"), nonNull(after.itemLocation));
    users.bindValue(QStringLiteral(":DispatchTimeMax"), nonNull(after.DispatchTimeMax));
    users.bindValue(QStringLiteral(":ListingDuration"), nonNull(after.ListingDuration));
    users.bindValue(QStringLiteral(":username"), after.UserName);
    if (!users.exec()) {
        return fail(failure(users));
    }
    users.finish();
    // The session and the config file change only after this commit, so a failed save leaves both
    // as they were.
    if (!db.commit()) {
        return fail(db.lastError().text());
    }

    m_ctx.Session = after;
    IniFile config(m_ctx.dm().home().configFile());
    config.load();
    // The shipping profile and return policy go to SorConfig.ini rather than to sor_tab_users.
    config.setValue(QStringLiteral("Ebay"), QStringLiteral("Shipping_ID"), after.Shipping_ID);
    config.setValue(QStringLiteral("Ebay"), QStringLiteral("ReturnPolicy_ID"), after.ReturnPolicy_ID);
    QString iniError;
    if (!config.save(&iniError)) {
        // The record is stored; only the next login's defaults are lost.
        qWarning("SorConfig.ini was not written: %s", qPrintable(iniError));
    }
    result.ok = true;
    return result;
}
