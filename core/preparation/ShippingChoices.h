#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QStringList>

#include <optional>

// What the shipping profile window offers: the site's downloaded services, the destinations set
// up with the database and the fixed list of regions and countries a profile may exclude.
class ShippingChoices {
public:
    explicit ShippingChoices(QSqlDatabase db) : m_db(std::move(db)) {}

    // (service code, description) of the site, domestic or international, by description.
    std::optional<QList<QPair<QString, QString>>> services(const QString &site, bool international,
                                                           QString *error) const;
    std::optional<QStringList> destinations(QString *error) const;
    // Ten regions, then the country codes (260 entries).
    static const QStringList &exclusions();

private:
    QSqlDatabase m_db;
};
