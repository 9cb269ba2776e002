/*
 * Reads the product and variation workbooks and writes each accepted row into the catalogue
 * tables. products and variations each build a delete-by-key statement, an insert statement and a
 * lambda that turns a sheet row into insert values. run reads the rows, prepares both statements
 * once, and either records each row as skipped or binds its key and values and hands both
 * statements to SheetImport::replaceRow. price and quantity check number cells through
 * NumberText::check, and marks builds the placeholders that the inserts bind by position.
 */
#include "ProductImport.h"

#include "lists/NumberText.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A price as the seller wrote it, in its plain form; empty stays empty.
bool price(const QString &text, const QString &column, QVariant *value, QString *why) {
    // An empty price passes unchecked as an empty string; only non-empty text goes through
    // NumberText.
    if (text.isEmpty()) {
        *value = QString();
        return true;
    }
    QString reason;
    // check answers the price in its plain form, or empty with the reason filled in; that reason
    // ends the message, after the column letter and the cell's text.
    const QString plain = NumberText::check(text, NumberText::Kind::Price, &reason);
    if (plain.isEmpty()) {
        *why = QStringLiteral("%1 列的价格“%2”%3").arg(column, text, reason);
        return false;
    }
    *value = plain;
    return true;
}

// A quantity: a whole number, 0 or more; empty stays empty (NULL in a number column).
bool quantity(const QString &text, const QString &column, bool numberColumn, QVariant *value, QString *why) {
    if (text.isEmpty()) {
        *value = numberColumn ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(QString());
        return true;
    }
    QString reason;
    const QString plain = NumberText::check(text, NumberText::Kind::Count, &reason);
    if (plain.isEmpty()) {
        *why = QStringLiteral("%1 列的数量“%2”%3").arg(column, text, reason);
        return false;
    }
    *value = numberColumn ? QVariant(plain.toLongLong()) : QVariant(plain);
    return true;
}

// Placeholders :v0 to :v(count-1) are joined by commas, so marks(3) gives ":v0,:v1,:v2", matching
// the names run binds from the positions in the value list.
QString marks(int count) {
    QStringList m;
    for (int i = 0; i < count; ++i) {
        m << QStringLiteral(":v%1").arg(i);
    }
    return m.join(u',');
}

} // namespace

SheetImport::Result ProductImport::products(const QString &path) {
    // The delete removes the earlier product of the same number before the insert stores the row.
    const Statement statement{
        QStringLiteral("delete from sor_tab_Products where productid=:key"),
        QStringLiteral("insert into sor_tab_Products(productid,productname,description,price,TotalInQty,weight,"
                       "prodtype) values(%1)")
            .arg(marks(7))};
    // Seven cells are read per row, and cell 0, the product number, is the key bound to :key.
    return run(path,
               {QStringLiteral("PRODUCTID"), QStringLiteral("PRODUCTNAME"), QStringLiteral("DESCRIPTION"),
                QStringLiteral("PRICE")},
               7, 0, statement, [](const SheetImport::Row &row, QString *why) {
                   QVariant priceValue;
                   QVariant inQty;
                   // Price is cell 3 (column D) and the quantity bought in is cell 4 (column E),
                   // stored as a number; if either fails, the row is left out with the reason in
                   // why.
                   if (!price(row.cells[3], QStringLiteral("D"), &priceValue, why) ||
                       !quantity(row.cells[4], QStringLiteral("E"), true, &inQty, why)) {
                       return QVariantList();
                   }
                   // There are seven values in the insert's column order: number, name,
                   // description, price, quantity bought in, weight, type.
                   return QVariantList{row.cells[0], row.cells[1], row.cells[2], priceValue,
                                       inQty,        row.cells[5], row.cells[6]};
               });
}

SheetImport::Result ProductImport::variations(const QString &path) {
    // Each attribute index adds its Name and then its Value, so insert columns 3 to 12 follow
    // sheet cells C to L in the same order.
    QString columns = QStringLiteral("productid,Vars_Variation_SKU");
    for (int k = 1; k <= 5; ++k) {
        columns += QStringLiteral(",Vars_Variation_VariationSpecifics_NameValueList%1_Name"
                                  ",Vars_Variation_VariationSpecifics_NameValueList%1_Value")
                       .arg(k);
    }
    columns += QStringLiteral(",Vars_Variation_StartPrice,Vars_Variation_Quantity,Vars_Pictures_VariationSpecificName,"
                              "Vars_Pictures_VariationSpecificPictureSet_VariationSpecificValue,"
                              "Vars_Pictures_VariationSpecificPictureSet_PictureURL,Enabled");
    // Seventeen placeholders cover the computed values, and the literal 1 fills Enabled, so every
    // imported variation starts enabled; the SKU (cell 1) is the key.
    const Statement statement{QStringLiteral("delete from sor_tab_ProdVars where Vars_Variation_SKU=:key"),
                              QStringLiteral("insert into sor_tab_ProdVars(%1) values(%2,1)").arg(columns, marks(17))};
    return run(path,
               {QStringLiteral("PRODUCTID"), QStringLiteral("SKU"), QStringLiteral("NAME1"), QStringLiteral("VALUE1"),
                QStringLiteral("NAME2")},
               15, 1, statement, [](const SheetImport::Row &row, QString *why) {
                   // The SKU is the value the delete binds as its key, so a row without one is
                   // left out before anything is bound.
                   if (row.cells[1].isEmpty()) {
                       *why = QStringLiteral("B 列的子货号（SKU）是空的");
                       return QVariantList();
                   }
                   QVariant priceValue;
                   QVariant qty;
                   // Price comes from cell 12 (M) and quantity from cell 13 (N); the quantity
                   // column is text here, so the checked digits are stored.
                   if (!price(row.cells[12], QStringLiteral("M"), &priceValue, why) ||
                       !quantity(row.cells[13], QStringLiteral("N"), false, &qty, why)) {
                       return QVariantList();
                   }
                   // Cells 0 to 11 go in unchanged: product number, SKU and the five name/value
                   // pairs.
                   QVariantList values;
                   for (int c = 0; c < 12; ++c) {
                       values << row.cells[c];
                   }
                   // The picture belongs to attribute 1's value.
                   values << priceValue << qty << row.cells[2] << row.cells[3] << row.cells[14];
                   return values;
               });
}

SheetImport::Result ProductImport::run(const QString &path, const QStringList &headings, int width, int keyColumn,
                                       const Statement &statement, const RowValues &values) {
    SheetImport::Result result;
    QList<SheetImport::Row> rows;
    // readRows fills rows and may record problems in result; when it answers false, the result
    // goes back before any transaction starts.
    if (!SheetImport::readRows(path, headings, width, &rows, &result)) {
        return result;
    }
    // All replacements of one import share this transaction.
    if (!m_db.transaction()) {
        result.refuse(QString(), 0, QStringLiteral("数据库不能开始事务：%1").arg(m_db.lastError().text()));
        return result;
    }
    QSqlQuery remove(m_db);
    QSqlQuery insert(m_db);
    // A statement that does not prepare fails its first row, which names the error.
    remove.prepare(statement.remove);
    insert.prepare(statement.insert);
    // A row goes either to skipped, with its number and reason, or to replaceRow; an empty value
    // list is how the lambda marks a row left out.
    for (const SheetImport::Row &row : std::as_const(rows)) {
        QString why;
        const QVariantList rowValues = values(row, &why);
        if (rowValues.isEmpty()) {
            result.skipped << SheetImport::RowProblem{row.number, why};
            continue;
        }
        remove.bindValue(QStringLiteral(":key"), row.cells[keyColumn]);
        // The :vN names are bound by list position, so each lambda's list order must match its
        // insert's column order.
        for (qsizetype v = 0; v < rowValues.size(); ++v) {
            insert.bindValue(QStringLiteral(":v%1").arg(v), rowValues[v]);
        }
        // When replaceRow answers false, the loop stops at once and later rows are not tried.
        if (!SheetImport::replaceRow(m_db, remove, insert, row.number, &result)) {
            return result;
        }
    }
    // Both statements are finished, so neither is still active when the transaction commits.
    remove.finish();
    insert.finish();
    SheetImport::commit(m_db, &result);
    return result;
}
