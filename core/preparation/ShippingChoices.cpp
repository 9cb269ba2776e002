/*
 * Reads the choices offered by the shipping profile window from the database and builds the fixed
 * list of places a profile may exclude. Each query returns none and fills the error text when it
 * fails, and an empty list when nothing matches.
 */
#include "ShippingChoices.h"

#include "lists/ReferenceLists.h"

#include <QSqlError>
#include <QSqlQuery>

std::optional<QList<QPair<QString, QString>>> ShippingChoices::services(const QString &site, bool international,
                                                                        QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select distinct ShippingService,ShippingDescription from sor_tab_ShippingProviders "
                             "where internalFlag=:flag and site=:site order by ShippingDescription"));
    // internalFlag 1 selects the site's international services, 0 its domestic ones; distinct
    // collapses repeated rows.
    q.bindValue(QStringLiteral(":flag"), international ? 1 : 0);
    q.bindValue(QStringLiteral(":site"), site);
    if (!q.exec()) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    QList<QPair<QString, QString>> services;
    while (q.next()) {
        services.append({q.value(0).toString(), q.value(1).toString()});
    }
    return services;
}

std::optional<QStringList> ShippingChoices::destinations(QString *error) const {
    QSqlQuery q(m_db);
    // No order by, so the names come in whatever order the database returns them.
    if (!q.exec(QStringLiteral("select distinct ToLocation from sor_tab_ShippingToLocation"))) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    QStringList names;
    while (q.next()) {
        names << q.value(0).toString();
    }
    return names;
}

const QStringList &ShippingChoices::exclusions() {
    // Built once, on the first call, and shared afterwards: the ten region names, then
    // ReferenceLists::countryCodes() appended.
    static const QStringList list =
        QStringLiteral("Africa Americas Asia Europe EuropeanUnion LatinAmerica MiddleEast NorthAmerica SouthAmerica "
                       "Oceania")
            .split(u' ') +
        ReferenceLists::countryCodes();
    return list;
}
