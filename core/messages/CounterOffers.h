#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The seller's counter price and message for best offers, sent later by RespondToBestOffer with
// the action Counter. The buyer's own offer price stays as it came.
class CounterOffers {
public:
    explicit CounterOffers(QSqlDatabase db) : m_db(std::move(db)) {}

    // Why the price cannot be a counter price; empty when it can.
    static QString priceProblem(const QString &price);
    bool save(const QList<qint64> &offers, const QString &price, const QString &message,
              QString *error = nullptr) const;

private:
    QSqlDatabase m_db;
};
