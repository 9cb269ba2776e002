/*
 * Stores shipping profiles in sor_tab_Shipping and return-policy profiles in sor_tab_ReturnPolicy,
 * chosen by the kind the store holds. The column lists here drive every query. list shows a fixed
 * summary, load and save use the edited columns, and saving a shipping profile adds the type, site
 * and per-slot priority columns. save updates in place or inserts, in one transaction. usage
 * counts the rows in both item tables that name a profile.
 */
#include "ProfileStore.h"

#include "db/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The site must parse as an integer after trimming, so " 3 " gives 3. The message quotes the text
// as it was given.
bool siteNumber(const QString &siteId, int *site, QString *error) {
    bool ok = false;
    *site = siteId.trimmed().toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("站点编号“%1”不是数字").arg(siteId);
    }
    return ok;
}

// Builds the update's set list, so {A, B} gives A=:A,B=:B, matching the names that bind uses.
QString placeholders(const QStringList &columns) {
    QStringList marks;
    for (const QString &c : columns) {
        marks << c + QStringLiteral("=:") + c;
    }
    return marks.join(u',');
}

} // namespace

// Returns six pairs: domestic slots 0 to 2, then international slots 0 to 2, each a service column
// with its priority column.
QList<QPair<QString, QString>> ProfileStore::serviceSlots() {
    QList<QPair<QString, QString>> pairs;
    for (const char *prefix : {"SPD_ShippingServiceOptions%1_", "SPD_IntShippingServiceOption%1_"}) {
        for (int k = 0; k <= 2; ++k) {
            const QString p = QString::fromLatin1(prefix).arg(k);
            pairs.append({p + QStringLiteral("ShippingService"), p + QStringLiteral("ShippingServicePriority")});
        }
    }
    return pairs;
}

// Return policy edits five columns. Shipping edits the rule name, three domestic slots of three
// columns, three international slots of seven columns, and ten excluded locations. The seven are
// the three cost columns, ShipToLocation, and ShipToLocation1 to 3, which gives 1 + 9 + 21 + 10 =
// 41.
QStringList ProfileStore::editedColumns(Kind kind) {
    if (kind == Kind::ReturnPolicy) {
        return {QStringLiteral("ReturnPolicy_ReturnsAcceptedOption"), QStringLiteral("ReturnPolicy_RefundOption"),
                QStringLiteral("ReturnPolicy_ReturnsWithinOption"),
                QStringLiteral("ReturnPolicy_ShippingCostPaidByOption"), QStringLiteral("ReturnPolicy_Description")};
    }
    QStringList c{QStringLiteral("SPD_Shipping_RuleName")};
    for (int k = 0; k <= 2; ++k) {
        const QString p = QStringLiteral("SPD_ShippingServiceOptions%1_").arg(k);
        c << p + QStringLiteral("ShippingService") << p + QStringLiteral("ShippingServiceCost")
          << p + QStringLiteral("ShippingServiceAdditionalCost");
    }
    for (int k = 0; k <= 2; ++k) {
        const QString p = QStringLiteral("SPD_IntShippingServiceOption%1_").arg(k);
        c << p + QStringLiteral("ShippingService") << p + QStringLiteral("ShippingServiceCost")
          << p + QStringLiteral("ShippingServiceAdditionalCost") << p + QStringLiteral("ShipToLocation");
        for (int n = 1; n <= 3; ++n) {
            c << p + QStringLiteral("ShipToLocation%1").arg(n);
        }
    }
    for (int n = 1; n <= 10; ++n) {
        c << QStringLiteral("SPD_ExcludeShipToLocation%1").arg(n);
    }
    return c;
}

// Return-policy rows show the id and all edited columns. Shipping rows show only six summary
// columns.
QStringList ProfileStore::listColumns(Kind kind) {
    if (kind == Kind::ReturnPolicy) {
        return QStringList{QStringLiteral("ReturnPolicy_ID")} + editedColumns(kind);
    }
    return {QStringLiteral("Shipping_ID"),
            QStringLiteral("SPD_Shipping_RuleName"),
            QStringLiteral("SPD_ShippingServiceOptions0_ShippingService"),
            QStringLiteral("SPD_ShippingServiceOptions0_ShippingServiceCost"),
            QStringLiteral("SPD_ShippingServiceOptions1_ShippingService"),
            QStringLiteral("SPD_ShippingServiceOptions1_ShippingServiceCost")};
}

QString ProfileStore::idColumn(Kind kind) {
    return kind == Kind::Shipping ? QStringLiteral("Shipping_ID") : QStringLiteral("ReturnPolicy_ID");
}

QString ProfileStore::table() const {
    return m_kind == Kind::Shipping ? QStringLiteral("sor_tab_Shipping") : QStringLiteral("sor_tab_ReturnPolicy");
}

// Shipping profiles are filtered by site, while all return policies are listed. Both are ordered
// by id.
std::optional<QList<QStringList>> ProfileStore::list(const QString &siteId, QString *error) const {
    QSqlQuery q(m_db);
    const QString columns = listColumns(m_kind).join(u',');
    if (m_kind == Kind::Shipping) {
        int site = 0;
        if (!siteNumber(siteId, &site, error)) {
            return std::nullopt;
        }
        q.prepare(
            QStringLiteral("select %1 from sor_tab_Shipping where site_id=:site_id order by Shipping_ID").arg(columns));
        q.bindValue(QStringLiteral(":site_id"), site);
    } else {
        q.prepare(QStringLiteral("select %1 from sor_tab_ReturnPolicy order by ReturnPolicy_ID").arg(columns));
    }
    if (!q.exec()) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    QList<QStringList> rows;
    // Values are read by position, so each row keeps the select's column order.
    const int count = int(listColumns(m_kind).size());
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < count; ++i) {
            row << q.value(i).toString();
        }
        rows << row;
    }
    return rows;
}

std::optional<ProfileStore::Values> ProfileStore::load(qint64 id, QString *error) const {
    const QStringList columns = editedColumns(m_kind);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select %1 from %2 where %3=:id").arg(columns.join(u','), table(), idColumn(m_kind)));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    // When no row has that id, the result is none and error is left unset.
    if (!q.next()) {
        return std::nullopt;
    }
    Values values;
    for (int i = 0; i < columns.size(); ++i) {
        values.insert(columns[i], q.value(i).toString());
    }
    return values;
}

// Returns the id written, or -1 with error set.
qint64 ProfileStore::save(bool edit, qint64 loadedId, const Values &values, const QString &siteId, QString *error) {
    QStringList columns = editedColumns(m_kind);
    int site = 0;
    if (m_kind == Kind::Shipping) {
        if (!siteNumber(siteId, &site, error)) {
            return -1;
        }
        columns << QStringLiteral("SPD_ShippingType") << QStringLiteral("site_id");
        for (const auto &slot : serviceSlots()) {
            columns << slot.second;
        }
    }
    const auto bind = [&](QSqlQuery &q) {
        // Only the edited columns take their text from values. A column missing from values reads
        // as a null text, so it is also bound as an empty text.
        for (const QString &c : editedColumns(m_kind)) {
            // An empty box writes an empty text; Qt would bind a null QString as NULL.
            const QString text = values.value(c);
            q.bindValue(u':' + c, text.isNull() ? QStringLiteral("") : text);
        }
        if (m_kind != Kind::Shipping) {
            return;
        }
        q.bindValue(QStringLiteral(":SPD_ShippingType"), QStringLiteral("Flat"));
        q.bindValue(QStringLiteral(":site_id"), site);
        // The priority follows the slot, not the number of filled slots; a blank slot has none.
        int k = 0;
        for (const auto &[service, priority] : serviceSlots()) {
            const bool filled = !values.value(service).trimmed().isEmpty();
            // k % 3 + 1 gives 1, 2, 3 for both groups. For example, domestic slot 0 blank and slot
            // 1 filled binds NULL and "2". The QString-typed null variant is what binds NULL.
            q.bindValue(u':' + priority,
                        filled ? QVariant(QString::number(k % 3 + 1)) : QVariant(QMetaType(QMetaType::QString)));
            ++k;
        }
    };

    if (!m_db.transaction()) {
        *error = m_db.lastError().text();
        return -1;
    }
    QSqlQuery q(m_db);
    qint64 id = -1;
    // When the update does not match exactly one row, for example a profile deleted in the
    // meantime, the code falls through to the insert and returns the new id instead.
    if (edit && loadedId > 0) {
        q.prepare(
            QStringLiteral("update %1 set %2 where %3=:id").arg(table(), placeholders(columns), idColumn(m_kind)));
        bind(q);
        q.bindValue(QStringLiteral(":id"), loadedId);
        if (!q.exec()) {
            *error = q.lastError().text();
            q.finish();
            m_db.rollback();
            return -1;
        }
        if (q.numRowsAffected() == 1) {
            id = loadedId;
        }
        q.finish();
    }
    if (id < 0) {
        // The dialect is taken from the connection at save time. It builds the insert text and
        // returns the generated id, which is invalid on failure.
        const SqlDialect dialect = SqlDialect::forDatabase(m_db);
        q.prepare(dialect.insertText(table(), columns, idColumn(m_kind)));
        bind(q);
        const QVariant inserted = dialect.insertReturningId(q, idColumn(m_kind));
        if (!inserted.isValid()) {
            *error = q.lastError().text();
            q.finish();
            m_db.rollback();
            return -1;
        }
        id = inserted.toLongLong();
        q.finish();
    }
    if (!m_db.commit()) {
        *error = m_db.lastError().text();
        m_db.rollback();
        return -1;
    }
    return id;
}

int ProfileStore::usage(qint64 id, QString *error) const {
    int count = 0;
    QSqlQuery q(m_db);
    // Counts both live and draft items by re-preparing one query per table. Any failure returns
    // -1.
    for (const char *items : {"sor_tab_items", "sor_tab_temp_items"}) {
        q.prepare(QStringLiteral("select count(*) from %1 where %2=:id").arg(QLatin1String(items), idColumn(m_kind)));
        q.bindValue(QStringLiteral(":id"), id);
        if (!q.exec() || !q.next()) {
            *error = q.lastError().text();
            return -1;
        }
        count += q.value(0).toInt();
    }
    return count;
}

// Deletes without checking usage, and returns true even when no row had that id.
bool ProfileStore::remove(qint64 id, QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("delete from %1 where %2=:id").arg(table(), idColumn(m_kind)));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}
