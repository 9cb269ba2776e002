/*
 * Checks a seller's counter price and writes it, with the seller's message, onto a set of
 * best-offer rows inside one transaction, so that either every listed offer gets the counter or
 * none does. priceProblem is the gate that save runs first. save answers false with the reason in
 * error when the price fails, the transaction cannot start, an update fails or the commit fails.
 */
#include "CounterOffers.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

QString CounterOffers::priceProblem(const QString &price) {
    bool ok = false;
    const double value = price.trimmed().toDouble(&ok);
    // "12.5" passes; "abc" fails the parse, "0" and "-3" fail the sign test, and a parsed infinity
    // fails isfinite.
    if (!ok || !std::isfinite(value) || value <= 0) {
        return QStringLiteral("还价必须是大于0的数字");
    }
    return {};
}

bool CounterOffers::save(const QList<qint64> &offers, const QString &price, const QString &message,
                         QString *error) const {
    const QString problem = priceProblem(price);
    if (!problem.isEmpty()) {
        if (error) {
            *error = problem;
        }
        return false;
    }
    QSqlDatabase db = m_db; // transactions are not const
    if (!db.transaction()) {
        if (error) {
            *error = db.lastError().text();
        }
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update sor_tab_GetBestOffers set CounterOfferPrice=:price,SellerResponse=:message "
                             "where LocalNo=:LocalNo"));
    // An empty list runs no update, so save still commits and answers true.
    for (qint64 offer : offers) {
        q.bindValue(QStringLiteral(":price"), price.trimmed());
        q.bindValue(QStringLiteral(":message"), message.trimmed());
        q.bindValue(QStringLiteral(":LocalNo"), offer);
        if (!q.exec()) {
            if (error) {
                *error = q.lastError().text();
            }
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        if (error) {
            *error = db.lastError().text();
        }
        db.rollback();
        return false;
    }
    return true;
}
