/*
 * Loads the schedule fields of chosen items, builds batch writes from a base time, and saves them
 * as compare-and-set updates in one transaction. Each Write carries the value seen at load time.
 * save therefore changes only rows that still hold that value and are still unlisted.
 */
#include "ItemSchedules.h"

#include <QSqlError>
#include <QSqlQuery>

std::optional<QList<ItemSchedules::Loaded>> ItemSchedules::load(const QList<qint64> &localNos, QString *error) const {
    QList<Loaded> items;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select title,ScheduleTime,EbayStatus from sor_tab_items where LocalNo=:n"));
    // One prepared statement runs again for each key, keeping the order given. The first key that
    // fails or is missing ends the load.
    for (qint64 localNo : localNos) {
        q.bindValue(QStringLiteral(":n"), localNo);
        if (!q.exec()) {
            *error = q.lastError().text();
            return std::nullopt;
        }
        if (!q.next()) {
            *error = QStringLiteral("没有记录 %1").arg(localNo);
            return std::nullopt;
        }
        Loaded item;
        item.localNo = localNo;
        item.title = q.value(0).toString();
        if (!q.value(1).isNull()) {
            item.value = q.value(1).toString();
        }
        item.waiting = q.value(2).isNull();
        items << item;
    }
    return items;
}

ItemSchedules::Result ItemSchedules::save(const QList<Write> &writes) {
    Result result;
    if (!m_db.transaction()) {
        result.error = m_db.lastError().text();
        return result;
    }
    QSqlQuery q(m_db);
    for (const Write &w : writes) {
        // NULL never equals anything in SQL: a never-scheduled item is matched by "is null".
        q.prepare(w.loaded ? QStringLiteral("update sor_tab_items set ScheduleTime=:value where LocalNo=:n "
                                            "and EbayStatus is null and ScheduleTime=:loaded")
                           : QStringLiteral("update sor_tab_items set ScheduleTime=:value where LocalNo=:n "
                                            "and EbayStatus is null and ScheduleTime is null"));
        // Not scheduled is an empty text, not NULL (Qt binds a null QString as NULL).
        q.bindValue(QStringLiteral(":value"), w.value.isNull() ? QStringLiteral("") : w.value);
        q.bindValue(QStringLiteral(":n"), w.localNo);
        if (w.loaded) {
            q.bindValue(QStringLiteral(":loaded"), *w.loaded);
        }
        if (!q.exec()) {
            result.error = q.lastError().text();
            q.finish();
            m_db.rollback();
            return result;
        }
        // Zero rows means the item has changed since it was loaded. The loop keeps going so that
        // every such item is named, not just the first.
        if (q.numRowsAffected() != 1) {
            result.changed << w.localNo;
        }
    }
    q.finish();
    // Any changed item rolls back all the writes, including those that matched. For example, three
    // writes where the second item was listed in the meantime give Changed with that one key, and
    // nothing is saved.
    if (!result.changed.isEmpty()) {
        m_db.rollback();
        result.outcome = Outcome::Changed;
        return result;
    }
    if (!m_db.commit()) {
        result.error = m_db.lastError().text();
        m_db.rollback();
        return result;
    }
    result.outcome = Outcome::Saved;
    return result;
}

std::optional<QList<ItemSchedules::Write>> ItemSchedules::batch(const QList<Loaded> &items, const QDateTime &base,
                                                                const std::optional<ScheduleSpacing> &spacing,
                                                                QString *error) {
    QList<Write> writes;
    for (int k = 0; k < items.size(); ++k) {
        const QDateTime at = spacing ? spacing->after(base, k) : base;
        // Refuses invalid times and years past 9999. The message counts items from 1, so k = 0 is
        // item 1.
        if (!at.isValid() || at.date().year() > 9999) {
            *error = QStringLiteral("第 %1 个商品的时间超出了日历").arg(k + 1);
            return std::nullopt;
        }
        // The loaded value goes along so that save can check it has not changed.
        writes << Write{items[k].localNo, items[k].value, ScheduleTime::once(at.date(), at.time()).text()};
    }
    return writes;
}
