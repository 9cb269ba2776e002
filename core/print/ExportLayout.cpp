/*
 * Keeps the ini file that says which order columns each export format writes, with their headers
 * and TXT widths. ensureFile writes a default file, one section per format, from the same built-in
 * lines read falls back to. read checks each named column against the actual columns of the orders
 * table and answers the columns in the order of the lines, or an empty list with an error.
 */
#include "ExportLayout.h"

#include "settings/IniFile.h"
#include "settings/ProgramHome.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The default lines, each header=column#width, shared by the default file and the fallback in
// read.
const char *const ShippedColumns = "SalesRecord=salesrecordnum#8\n"
                                   "BuyerID=UserID#20\n"
                                   "Name=Name1#24\n"
                                   "Email=Email#30\n"
                                   "Street1=Street1#30\n"
                                   "Street2=Street2#20\n"
                                   "City=CityName#16\n"
                                   "State=StateOrProvince#12\n"
                                   "PostalCode=PostalCode#10\n"
                                   "Country=Country#16\n"
                                   "Phone=Phone#16\n"
                                   "ItemID=ItemID#14\n"
                                   "Title=Title#40\n"
                                   "SKU=SKU#12\n"
                                   "Quantity=QuantityPurchased#4\n"
                                   "Price=TransactionPrice#10\n"
                                   "Tracking=ShipmentTrackingNumber#22\n";

const QStringList Formats{QStringLiteral("TXT"), QStringLiteral("CSV"), QStringLiteral("EXCEL")};

} // namespace

QString ExportLayout::shippedSection(const QString &format) {
    // shippedSection("CSV") gives "[CSV]" on its own line, followed by the default lines.
    return u'[' + format + QStringLiteral("]\n") + QString::fromLatin1(ShippedColumns);
}

bool ExportLayout::ensureFile(const ProgramHome &home, QString *error) {
    const QString path = home.file(fileName());
    // An existing file is left as it is, so its edits are kept.
    if (QFile::exists(path)) {
        return true;
    }
    QString text = QStringLiteral("; One section per export format. Each line: header=column#width, where column is a "
                                  "column of the orders table\n; (sor_tab_GetSellerTransactions) and width the field "
                                  "width of the TXT export.\n");
    for (const QString &f : Formats) {
        text += shippedSection(f) + u'\n';
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QList<ExportLayout::Column> ExportLayout::read(const ProgramHome &home, const QString &format, QSqlDatabase db,
                                               QString *error) {
    // The columns as a query sees them: every driver spells them the same way there.
    QSqlQuery probe(db);
    // where 1=0 returns no rows but still gives the record of column names.
    if (!probe.exec(QStringLiteral("select * from sor_tab_GetSellerTransactions where 1=0"))) {
        *error = probe.lastError().text();
        return {};
    }
    const QSqlRecord table = probe.record();
    IniFile ini(home.file(fileName()));
    ini.load();
    QStringList lines;
    const QStringList keys = ini.keys(format);
    // A format with no keys, such as a missing section or file, uses the default lines.
    if (keys.isEmpty()) {
        lines = QString::fromLatin1(ShippedColumns).split(u'\n', Qt::SkipEmptyParts);
    } else {
        for (const QString &key : keys) {
            lines << key + u'=' + ini.value(format, key);
        }
    }
    QList<Column> columns;
    for (const QString &line : std::as_const(lines)) {
        const qsizetype eq = line.indexOf(u'=');
        const QString rest = line.mid(eq + 1);
        const qsizetype hash = rest.indexOf(u'#');
        Column c;
        c.header = line.left(eq).trimmed();
        // The column is the text between "=" and "#": "Title=Title#40" gives header Title, column
        // Title and width 40.
        const QString name = (hash < 0 ? rest : rest.left(hash)).trimmed();
        const int field = table.indexOf(name);
        // One unknown column stops the whole read with an empty list and an error naming the file,
        // the section and the column.
        if (field < 0) {
            *error = QStringLiteral("%1 的 [%2] 里“%3”不是订单表的列").arg(fileName(), format, name);
            return {};
        }
        // The name is taken as the table spells it, since QSqlRecord::indexOf matches regardless
        // of case.
        c.column = table.fieldName(field);
        bool ok = true;
        // Without "#" the width is 0; otherwise it must be an integer from 0 to 1000.
        c.width = hash < 0 ? 0 : rest.mid(hash + 1).trimmed().toInt(&ok);
        if (!ok || c.width < 0 || c.width > 1000) {
            *error = QStringLiteral("%1 的 [%2] 里“%3”的宽度不是 0 到 1000 的整数").arg(fileName(), format, c.header);
            return {};
        }
        columns << c;
    }
    return columns;
}
