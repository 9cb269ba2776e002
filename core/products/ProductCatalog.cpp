/*
 * Reads and edits the products table and its variations table. Listing goes through select, which
 * builds one statement from the fixed column list and the caller's where clause, binds the values
 * as :v0, :v1, ... and maps every column to text. add and change check the price and the total
 * quantity through checkNumbers before binding them. Bulk variation changes go through forSkus,
 * which splits the SKU list into batches inside one transaction, so either every batch applies or
 * none does.
 */
#include "ProductCatalog.h"

#include "lists/ListQuery.h"
#include "lists/NumberText.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// SQLite takes at most 999 bound values in one statement.
constexpr int SkusPerStatement = 500;

// The order must match the order of Product's fields, since select fills Product positionally.
const QString ProductColumns =
    QStringLiteral("ProdType,productid,productname,price,TotalInQty,onSaleQty,SoldQty,ShippedQty,StockQty");

// A NULL becomes an empty string.
QString textOf(const QVariant &v) {
    return v.isNull() ? QString() : v.toString();
}

// error may be null. The answer is always false, so "q.exec() || failed(q, error)" answers false
// on failure.
bool failed(const QSqlQuery &q, QString *error) {
    if (error) {
        *error = q.lastError().text();
    }
    return false;
}

} // namespace

// Only non-empty categories, each once, sorted; a database error answers an empty list.
QStringList ProductCatalog::categories(QString *error) const {
    QSqlQuery q(m_db);
    QStringList found;
    if (!q.exec(QStringLiteral("select distinct ProdType from sor_tab_Products where ProdType is not null and "
                               "ProdType<>'' order by ProdType"))) {
        failed(q, error);
        return found;
    }
    while (q.next()) {
        found << q.value(0).toString();
    }
    return found;
}

// where is inserted as text, so its values must be referred to as :v0, :v1, ... matching their
// index in values.
QList<ProductCatalog::Product> ProductCatalog::select(const QString &where, const QVariantList &values,
                                                      QString *error) const {
    QList<Product> found;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select %1 from sor_tab_Products %2 order by productid").arg(ProductColumns, where));
    for (qsizetype i = 0; i < values.size(); ++i) {
        q.bindValue(QStringLiteral(":v%1").arg(i), values[i]);
    }
    if (!q.exec()) {
        failed(q, error);
        return found;
    }
    while (q.next()) {
        found << Product{textOf(q.value(0)), textOf(q.value(1)), textOf(q.value(2)),
                         textOf(q.value(3)), textOf(q.value(4)), textOf(q.value(5)),
                         textOf(q.value(6)), textOf(q.value(7)), textOf(q.value(8))};
    }
    return found;
}

QList<ProductCatalog::Product> ProductCatalog::products(const QString &category, QString *error) const {
    // An empty category lists every product.
    return category.isEmpty() ? select(QString(), {}, error)
                              : select(QStringLiteral("where ProdType=:v0"), {category}, error);
}

QList<ProductCatalog::Product> ProductCatalog::search(const QString &text, QString *error) const {
    // Matches productid with the dialect's ilike operator against ListQuery::containsPattern of
    // the trimmed text, with backslash as the escape character.
    return select(QStringLiteral("where productid") + m_dialect.ilike() + QStringLiteral(":v0 ESCAPE '\\'"),
                  {ListQuery::containsPattern(text.trimmed())}, error);
}

// A blank field is allowed. A non-blank field whose NumberText::check result is empty is rejected
// with error set.
bool ProductCatalog::checkNumbers(const Product &product, QVariant *price, QVariant *totalInQty, QString *error) const {
    const QString priceText = product.price.trimmed();
    const QString qtyText = product.totalInQty.trimmed();
    *price = priceText.isEmpty() ? QString() : NumberText::check(priceText, NumberText::Kind::Price);
    if (!priceText.isEmpty() && price->toString().isEmpty()) {
        *error = QStringLiteral("价格输入不正确");
        return false;
    }
    const QString qty = qtyText.isEmpty() ? QString() : NumberText::check(qtyText, NumberText::Kind::Count);
    if (!qtyText.isEmpty() && qty.isEmpty()) {
        *error = QStringLiteral("累计进货数输入不正确：应为整数");
        return false;
    }
    *totalInQty = qty.isEmpty() ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(qty.toLongLong());
    return true;
}

bool ProductCatalog::add(const Product &p, QString *error) {
    QVariant price;
    QVariant totalInQty;
    if (!checkNumbers(p, &price, &totalInQty, error)) {
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("insert into sor_tab_Products(ProdType,productid,productname,price,totalinqty) "
                             "values(:ProdType,:productid,:productname,:price,:totalinqty)"));
    q.bindValue(QStringLiteral(":ProdType"), p.prodType.trimmed());
    q.bindValue(QStringLiteral(":productid"), p.productId.trimmed());
    q.bindValue(QStringLiteral(":productname"), p.productName.trimmed());
    q.bindValue(QStringLiteral(":price"), price);
    q.bindValue(QStringLiteral(":totalinqty"), totalInQty);
    return q.exec() || failed(q, error);
}

bool ProductCatalog::change(const Product &p, QString *error) {
    QVariant price;
    QVariant totalInQty;
    if (!checkNumbers(p, &price, &totalInQty, error)) {
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update sor_tab_Products set ProdType=:ProdType,productname=:productname,price=:price,"
                             "totalinqty=:totalinqty where productid=:productid"));
    q.bindValue(QStringLiteral(":ProdType"), p.prodType.trimmed());
    q.bindValue(QStringLiteral(":productname"), p.productName.trimmed());
    q.bindValue(QStringLiteral(":price"), price);
    q.bindValue(QStringLiteral(":totalinqty"), totalInQty);
    q.bindValue(QStringLiteral(":productid"), p.productId);
    return q.exec() || failed(q, error);
}

bool ProductCatalog::remove(const QString &productId, QString *error) {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("delete from sor_tab_Products where productid=:productid"));
    q.bindValue(QStringLiteral(":productid"), productId);
    return q.exec() || failed(q, error);
}

// The selected columns are SKU (0), values 1 to 5 (1 to 5), price (6), quantity (7), picture (8),
// Enabled (9) and names 1 to 5 (10 to 14).
QList<ProductCatalog::Variation> ProductCatalog::variations(const QString &productId, QString *error) const {
    QString columns = QStringLiteral("Vars_Variation_SKU");
    for (int k = 1; k <= 5; ++k) {
        columns += QStringLiteral(",Vars_Variation_VariationSpecifics_NameValueList%1_Value").arg(k);
    }
    columns += QStringLiteral(",Vars_Variation_StartPrice,Vars_Variation_Quantity,"
                              "Vars_Pictures_VariationSpecificPictureSet_PictureURL,Enabled");
    for (int k = 1; k <= 5; ++k) {
        columns += QStringLiteral(",Vars_Variation_VariationSpecifics_NameValueList%1_Name").arg(k);
    }
    QList<Variation> found;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select %1 from sor_tab_ProdVars where productid=:productid").arg(columns));
    q.bindValue(QStringLiteral(":productid"), productId);
    if (!q.exec()) {
        failed(q, error);
        return found;
    }
    while (q.next()) {
        Variation v;
        v.sku = textOf(q.value(0));
        // The k-th value is read from 1 + k and its name from 10 + k, following the column order
        // built above.
        for (int k = 0; k < 5; ++k) {
            v.values << textOf(q.value(1 + k));
            v.names << textOf(q.value(10 + k));
        }
        v.price = textOf(q.value(6));
        v.quantity = textOf(q.value(7));
        v.picture = textOf(q.value(8));
        v.enabled = textOf(q.value(9));
        found << v;
    }
    return found;
}

// 0 answers both "none enabled" and a failure; only error tells them apart.
int ProductCatalog::enabledVariations(const QString &productId, QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select count(*) from sor_tab_ProdVars where Enabled=1 and productid=:productid"));
    q.bindValue(QStringLiteral(":productid"), productId);
    if (!q.exec() || !q.next()) {
        failed(q, error);
        return 0;
    }
    return q.value(0).toInt();
}

int ProductCatalog::setEnabled(const QStringList &skus, bool enabled, QString *error) {
    // arg fills %1 with 1 or 0 and leaves %2, which forSkus then fills with the placeholder list
    // as the lowest remaining marker.
    return forSkus(
        QStringLiteral("update sor_tab_ProdVars set Enabled=%1 where Vars_Variation_SKU in (%2)").arg(enabled ? 1 : 0),
        skus, error);
}

int ProductCatalog::removeVariations(const QStringList &skus, QString *error) {
    return forSkus(QStringLiteral("delete from sor_tab_ProdVars where Vars_Variation_SKU in (%1)"), skus, error);
}

// An empty list answers 0 without opening a transaction. Batches are SkusPerStatement long: 1200
// SKUs run as 500, 500 and 200, each batch binding :s0 upward again. changed sums the affected
// rows; any failure rolls back every batch and answers 0.
int ProductCatalog::forSkus(const QString &statement, const QStringList &skus, QString *error) {
    if (skus.isEmpty()) {
        return 0;
    }
    if (!m_db.transaction()) {
        *error = m_db.lastError().text();
        return 0;
    }
    int changed = 0;
    for (qsizetype from = 0; from < skus.size(); from += SkusPerStatement) {
        const QStringList run = skus.mid(from, SkusPerStatement);
        QStringList marks;
        for (qsizetype i = 0; i < run.size(); ++i) {
            marks << QStringLiteral(":s%1").arg(i);
        }
        QSqlQuery q(m_db);
        q.prepare(statement.arg(marks.join(u',')));
        for (qsizetype i = 0; i < run.size(); ++i) {
            q.bindValue(QStringLiteral(":s%1").arg(i), run[i]);
        }
        if (!q.exec()) {
            failed(q, error);
            m_db.rollback();
            return 0;
        }
        changed += q.numRowsAffected();
    }
    // A failed commit is rolled back and answers 0, even when the batches succeeded.
    if (!m_db.commit()) {
        *error = m_db.lastError().text();
        m_db.rollback();
        return 0;
    }
    return changed;
}
