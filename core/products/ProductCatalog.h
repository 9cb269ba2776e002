#pragma once

#include "db/SqlDialect.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The seller's products and their variations as the product manager shows and changes them.
// Product numbers, categories, search words and SKUs are always bound values.
class ProductCatalog {
public:
    struct Product {
        QString prodType;
        QString productId;
        QString productName;
        QString price;
        QString totalInQty;
        QString onSaleQty;
        QString soldQty;
        QString shippedQty;
        QString stockQty;
    };

    struct Variation {
        QString sku;
        QStringList values; // attributes 1 to 5
        QStringList names;
        QString price;
        QString quantity;
        QString picture;
        QString enabled;
    };

    ProductCatalog(QSqlDatabase db, SqlDialect dialect) : m_db(std::move(db)), m_dialect(dialect) {}

    // Every category a product has, in order; products without one are listed under all.
    QStringList categories(QString *error) const;
    // Every product (an empty category) or those of the category, by number.
    QList<Product> products(const QString &category, QString *error) const;
    // Products whose number contains the text, as typed: "%" and "_" are plain characters.
    QList<Product> search(const QString &text, QString *error) const;

    // Add and change take the five fields of the product form. A price must be a number and the
    // quantity bought in a whole number; either may be empty. False with the reason.
    bool add(const Product &product, QString *error);
    bool change(const Product &product, QString *error);
    // Every product of the number; its variations stay.
    bool remove(const QString &productId, QString *error);

    QList<Variation> variations(const QString &productId, QString *error) const;
    int enabledVariations(const QString &productId, QString *error) const;
    // The rows changed.
    int setEnabled(const QStringList &skus, bool enabled, QString *error);
    int removeVariations(const QStringList &skus, QString *error);

private:
    QList<Product> select(const QString &where, const QVariantList &values, QString *error) const;
    bool checkNumbers(const Product &product, QVariant *price, QVariant *totalInQty, QString *error) const;
    // One statement per bounded run of SKUs, each SKU a bound value, all in one transaction.
    int forSkus(const QString &statement, const QStringList &skus, QString *error);

    QSqlDatabase m_db;
    SqlDialect m_dialect;
};
