#pragma once

#include <QSqlDatabase>
#include <QString>

// Claim before listing: an item is sent to AddItem only by the program whose conditional update
// marked it as being listed while it was unlisted and unclaimed (or claimed longer ago than any call
// lasts). Each item carries its own UUID, made the first time it is sent and kept: the marketplace
// refuses a second listing with the same UUID, so a retry after an uncertain answer never lists it twice.
class ListingClaim {
public:
    enum class Take {
        Won,
        Busy,       // another program is listing it now
        NotWaiting, // listed already, or no such item
        Failed,     // the database said no; see error()
    };

    ListingClaim(QSqlDatabase db, qint64 localNo, int staleAfterSeconds);

    Take take();
    // The claim ends, whatever came of the call: a listed item is no longer waiting, and one that was
    // refused or left uncertain may be sent again with the same UUID.
    bool release();
    QString notWonText(const QString &call) const;
    QString error() const { return m_error; }

    // The item's UUID (32 hex digits), made and stored now when it has none; empty on a database error.
    static QString ensureUuid(QSqlDatabase db, qint64 localNo, QString *error);

private:
    QSqlDatabase m_db;
    qint64 m_localNo;
    int m_staleAfterSeconds;
    QString m_owner;
    QString m_error;
    bool m_busy = false;
};
