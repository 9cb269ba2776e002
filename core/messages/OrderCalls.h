#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The two calls a window sends at once for an unpaid order: an invoice (SendInvoice) and an
// unpaid-item dispute (AddDispute). Every value in a request is escaped.
class OrderCalls {
public:
    struct Order {
        bool found = false;
        QString account, buyer, itemId, transactionId, shippingService, shippingCost, siteId;
    };

    explicit OrderCalls(QSqlDatabase db) : m_db(std::move(db)) {}

    // The order as the windows start from it; the site id is that of the order's site.
    Order load(qint64 localNo, QString *error = nullptr) const;

    static QString sendInvoiceRequest(const QString &instructions, const QString &itemId, const QString &transactionId,
                                      const QString &shippingService, const QString &shippingCost);
    static QString addDisputeRequest(const QString &reason, const QString &explanation, const QString &itemId,
                                     const QString &transactionId);

    // What the dispute window offers, the default first.
    static const QStringList &disputeReasons();
    static const QStringList &disputeExplanations();

private:
    QSqlDatabase m_db;
};
