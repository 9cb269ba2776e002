#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// 编辑订单: local changes to one or many downloaded orders at once (tracking number and carrier,
// quantity, title, combined-order number, SKU, price, the exception mark). Only the ticked fields
// change, from a fixed list of columns, every value bound. Nothing goes to the marketplace here.
class OrderEdit {
public:
    struct Values {
        QString tracking;
        QString carrier;
        QString quantity;
        QString title;
        QString orderId;
        QString sku;
        QString price;
    };

    struct Changes {
        bool tracking = false; // with the carrier
        bool quantity = false;
        bool title = false;
        bool orderId = false;
        bool sku = false;
        bool price = false;
        bool markException = false;
        QString exceptionType;
        bool markNormal = false;
        Values values;
    };

    explicit OrderEdit(QSqlDatabase db) : m_db(std::move(db)) {}

    // The boxes start from one of the orders (the first by number).
    Values first(const QList<qint64> &orders, QString *error) const;
    // Applies the ticked changes to all the orders in one statement. False with a message for
    // the seller: nothing ticked, a quantity that is not a whole number, a price that is not a
    // number, or the database's refusal.
    bool save(const QList<qint64> &orders, const Changes &changes, QString *error);

    static const QStringList &exceptionTypes();

private:
    QSqlDatabase m_db;
};
