#pragma once

#include "db/SqlDialect.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

// Drafts become items waiting to be listed: each draft is copied once for every seller account,
// with the account, the draft it came from and the user who made the copy.
class PreListing {
public:
    struct Result {
        bool ok = false;
        QList<qint64> created; // draft by draft, account by account, in the order given
        QString error;
    };

    PreListing(QSqlDatabase db, SqlDialect dialect) : m_db(std::move(db)), m_dialect(dialect) {}

    // The columns a copy takes from its draft.
    static const QStringList &copiedColumns();

    // One transaction: every copy or none. A draft or an account that is not stored is an error
    // naming it; repeated keys and names count once.
    Result copy(const QList<qint64> &drafts, const QStringList &accounts, const QString &userName);

private:
    QSqlDatabase m_db;
    SqlDialect m_dialect;
};
