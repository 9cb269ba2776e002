#pragma once

#include "preparation/ScheduleTime.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The schedules of items waiting to be listed. A save writes only ScheduleTime, and only where
// the item still holds the value it was loaded with and is still waiting: the service may have
// listed it, or run a weekly template and moved its last-run date, since the seller opened it.
class ItemSchedules {
public:
    struct Loaded {
        qint64 localNo = -1;
        QString title;
        std::optional<QString> value; // none: NULL (never scheduled)
        bool waiting = true;          // not listed yet
    };
    struct Write {
        qint64 localNo = -1;
        std::optional<QString> loaded;
        QString value;
    };
    enum class Outcome { Saved, Changed, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QList<qint64> changed; // Changed: the items that no longer hold what was loaded
        QString error;         // Failed
    };

    explicit ItemSchedules(QSqlDatabase db) : m_db(std::move(db)) {}

    // The items in the order given; a key without an item is an error naming it.
    std::optional<QList<Loaded>> load(const QList<qint64> &localNos, QString *error) const;

    // One transaction: every write or none.
    Result save(const QList<Write> &writes);

    // The batch schedule: the k-th item (from 0) gets base plus k spacings, or base without
    // spacing. None, with the reason, when a time would leave the calendar.
    static std::optional<QList<Write>> batch(const QList<Loaded> &items, const QDateTime &base,
                                             const std::optional<ScheduleSpacing> &spacing, QString *error);

private:
    QSqlDatabase m_db;
};
