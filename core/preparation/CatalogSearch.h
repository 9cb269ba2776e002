#pragma once

#include <QDomDocument>
#include <QList>
#include <QString>

// The marketplace's product catalogue (GetProductSearchResults): the request for a category's
// characteristic set and keywords, and the products of the answer.
namespace CatalogSearch {

struct Product {
    QString productId; // the product reference id the listing names
    QString stockPhotoUrl;
    QString title;
    QString detailsUrl;
};

QString request(const QString &characteristicSetId, const QString &keywords);
// The first member of each product family, in the answer's order; a family that lacks one of
// the four parts ends the list.
QList<Product> products(const QDomDocument &answer);

} // namespace CatalogSearch
