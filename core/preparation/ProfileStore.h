#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The seller's shipping profiles (sor_tab_Shipping, kept per site) and return policies
// (sor_tab_ReturnPolicy), which listings name by number.
class ProfileStore {
public:
    enum class Kind { Shipping, ReturnPolicy };
    using Values = QHash<QString, QString>; // column → text

    ProfileStore(QSqlDatabase db, Kind kind) : m_db(std::move(db)), m_kind(kind) {}

    // The columns the window edits, each bound to the control of that name.
    static QStringList editedColumns(Kind kind);
    // The columns of the list: the number first.
    static QStringList listColumns(Kind kind);
    static QString idColumn(Kind kind);

    // Shipping profiles of the site (an integer), return policies of all sites.
    std::optional<QList<QStringList>> list(const QString &siteId, QString *error) const;
    // The edited columns of a profile, NULL as empty; none when it is gone (error empty) or on an
    // error.
    std::optional<Values> load(qint64 id, QString *error) const;

    // Updates the loaded profile (edit), or inserts one when not editing or when the loaded one
    // is gone; answers its number, -1 on an error. A shipping profile is saved for the site, flat,
    // with the priority of each slot that has a service: slot k gets k+1, the others none.
    qint64 save(bool edit, qint64 loadedId, const Values &values, const QString &siteId, QString *error);

    // How many drafts and items name the profile.
    int usage(qint64 id, QString *error) const;
    bool remove(qint64 id, QString *error) const;

    // The service columns of the six slots, domestic first, each with its priority column.
    static QList<QPair<QString, QString>> serviceSlots();

private:
    QString table() const;

    QSqlDatabase m_db;
    Kind m_kind;
};
