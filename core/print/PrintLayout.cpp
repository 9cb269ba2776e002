/*
 * Loads, fills and finishes the HTML print layouts. load makes sure the layout file exists,
 * writing the shipped template if not, and reads it. read fetches three record lists for the
 * chosen orders: distinct buyer and order groups, full order rows newest first, and line rows; the
 * caller may set variables, such as those of labelVariables. fill expands the orders and buyers
 * sections at top level, and the lines section inside a row for the lines of the same UserID and
 * OrderID. Placeholders are resolved from the innermost record outward, then from the variables. A
 * barcode becomes an image whose source starts with the barcode: prefix, which barcodeText turns
 * back into the text.
 */
#include "PrintLayout.h"

#include "labels/EubSettings.h"
#include "settings/ProgramHome.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {

// Marks the image sources made by barcodeSource; barcodeText accepts only sources with this
// prefix.
const QString BarcodeScheme = QStringLiteral("barcode:");

QString keyList(const QList<qint64> &ids) {
    QStringList keys;
    for (qint64 id : ids) {
        keys << QString::number(id);
    }
    return keys.join(u',');
}

// Appends each record of the query to rows; a failed exec appends nothing, sets error and answers
// false.
bool readRows(QSqlDatabase db, const QString &sql, QList<QSqlRecord> *rows, QString *error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        *rows << q.record();
    }
    return true;
}

// The shipped template of the odd layouts: one page per order, with the sales record number as a
// barcode.
const char *const OrderSlip = R"(<html><body>
<!--orders-->
<table width="100%" cellpadding="2" style="page-break-after: always; font-size: 10pt">
<tr><td><b>Shipping To:</b> [[Name1]]<br>
Address: [[Street1]] [[Street2]] [[Street3]]<br>
City: [[CityName]] &nbsp; State: [[StateOrProvince]]<br>
Country: [[Country]] &nbsp; PostalCode: [[PostalCode]]<br>
Phone: [[Phone]]</td></tr>
<tr><td>BuyerID: [[UserID]] &nbsp; [[Email]]</td></tr>
<tr><td>[[barcode:salesrecordnum]]</td></tr>
<tr><td><hr></td></tr>
<tr><td><table width="100%">
<tr><th align="left">SKU(ProductID)</th><th align="left">Title</th><th align="left">Qty x Lots</th><th align="left">Price</th><th align="left">VarSku</th></tr>
<tr><td>[[SKU]]</td><td>[[Title]]</td><td>[[QuantityPurchased]] x [[LotSize]]</td><td>[[TransactionPrice]]</td><td>[[VARSKU]]</td></tr>
</table></td></tr>
<tr><td>BuyerCheckoutMessage: [[BuyerCheckoutMessage]]<br>[[CommentText]]</td></tr>
<tr><td>SellerID: [[account_name]]</td></tr>
</table>
<!--/orders-->
</body></html>
)";

// The shipped template of the even layouts: one page per buyer and order number, with a nested
// table of its lines.
const char *const BuyerSlip = R"(<html><body>
<!--buyers-->
<table width="100%" cellpadding="2" style="page-break-after: always; font-size: 10pt">
<tr><td><b>Shipping To:</b> [[Name1]]<br>
[[Street1]] [[Street2]] [[Street3]]<br>
[[CityName]] [[StateOrProvince]] [[PostalCode]]<br>
[[Country]] &nbsp; Phone: [[Phone]]<br>
BuyerID: [[UserID]] &nbsp; [[Email]] &nbsp; Order: [[OrderID]]</td></tr>
<tr><td><table width="100%" border="1" cellspacing="0" cellpadding="2">
<tr><th align="left">No#</th><th align="left">SKU</th><th align="left">Title</th><th align="left">Qty x Lots</th><th align="left">Price</th><th align="left">VarSku</th></tr>
<!--lines-->
<tr><td>[[localno]]</td><td>[[SKU]]</td><td>[[Title]]</td><td>[[QuantityPurchased]] x [[LotSize]]</td><td>[[TransactionPrice]]</td><td>[[VARSKU]]</td></tr>
<!--/lines-->
</table></td></tr>
<tr><td>SellerID: [[account_name]]</td></tr>
</table>
<!--/buyers-->
</body></html>
)";

// The shipped label template: the ship-from block comes from the Sf variables and the tracking
// number is shown as a barcode and as text.
const char *const EPacketLabel = R"(<html><body>
<!--orders-->
<table width="100%" border="1" cellspacing="0" cellpadding="4" style="page-break-after: always; font-size: 9pt">
<tr><td><b>ePacket</b> &nbsp; From: [[SfContact]]<br>[[SfStreet]], [[SfCity]]<br>[[SfCountry]] &nbsp; Tel: [[SfMobile]]</td></tr>
<tr><td align="center">[[barcode:ShipmentTrackingNumber]]<br><b>[[ShipmentTrackingNumber]]</b></td></tr>
<tr><td><b>Ship To:</b> [[Name1]]<br>[[Street1]] [[Street2]] [[Street3]]<br>
[[CityName]] [[StateOrProvince]] [[PostalCode]]<br><b>[[Country]]</b><br>Phone: [[Phone]]</td></tr>
<tr><td>[[Title]] &nbsp; x [[QuantityPurchased]] &nbsp; SKU: [[SKU]] &nbsp; Record: [[salesrecordnum]]</td></tr>
</table>
<!--/orders-->
</body></html>
)";

// The scope is innermost first, and the first record with the column wins. Inside a lines body, a
// line's Name1 therefore shadows the buyer's Name1. A name found in no record comes from the
// variables, or is empty if none has it.
QString value(const QString &name, const QList<const QSqlRecord *> &scope, const QMap<QString, QString> &variables) {
    for (const QSqlRecord *row : scope) {
        const int i = row->indexOf(name);
        if (i >= 0) {
            return row->value(i).toString();
        }
    }
    return variables.value(name);
}

// Percent-encoding keeps any text intact in the source; the encoded bytes are ASCII, so Latin-1
// reads them exactly.
QString barcodeSource(const QString &text) {
    return BarcodeScheme + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Names may hold only letters, digits and underscores, so "[[a-b]]" stays as it is. Text between
// matches is copied unchanged. Values are trimmed, so a Name1 of "A&B " is written as "A&amp;B";
// an empty barcode value writes nothing.
QString fillPlaceholders(const QString &text, const QList<const QSqlRecord *> &scope,
                         const QMap<QString, QString> &variables) {
    static const QRegularExpression placeholder(QStringLiteral("\\[\\[(barcode:)?([A-Za-z0-9_]+)\\]\\]"));
    QString out;
    qsizetype at = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        const QString v = value(m.captured(2), scope, variables).trimmed();
        if (m.capturedLength(1) > 0) {
            out += v.isEmpty() ? QString()
                               : QStringLiteral("<img src=\"%1\" width=\"200\" height=\"48\">")
                                     .arg(barcodeSource(v).toHtmlEscaped());
        } else {
            out += v.toHtmlEscaped();
        }
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

// Compares UserID and OrderID as text.
bool sameOrder(const QSqlRecord &buyer, const QSqlRecord &line) {
    return buyer.value(QStringLiteral("UserID")).toString() == line.value(QStringLiteral("UserID")).toString() &&
           buyer.value(QStringLiteral("OrderID")).toString() == line.value(QStringLiteral("OrderID")).toString();
}

// Declared ahead because fillSection and fillSections call each other.
QString fillSections(const QString &text, const PrintLayout::Data &data, const QList<const QSqlRecord *> &scope);

// One section's rows, each filling its body; the text around it is filled in the outer scope.
QString fillSection(const QString &text, const QString &name, const QList<const QSqlRecord *> &rows,
                    const PrintLayout::Data &data, const QList<const QSqlRecord *> &scope) {
    // Finds the first open marker and the first close marker after it; if either is missing, the
    // text is answered unchanged. The body is filled once per row, with that row put in front of
    // the scope, so zero rows remove the section. The rest after the close marker is handled by
    // recursion, so each later section of the same name also expands. The text before the section
    // is left for the caller to fill in the outer scope.
    const QString open = QStringLiteral("<!--%1-->").arg(name);
    const QString close = QStringLiteral("<!--/%1-->").arg(name);
    const qsizetype start = text.indexOf(open);
    const qsizetype end = start < 0 ? -1 : text.indexOf(close, start);
    if (end < 0) {
        return text;
    }
    const QString body = text.mid(start + open.size(), end - start - open.size());
    QString repeated;
    for (const QSqlRecord *row : rows) {
        repeated += fillSections(body, data, QList<const QSqlRecord *>{row} + scope);
    }
    // Recursing on the remainder expands every further occurrence of the section.
    return text.left(start) + repeated + fillSection(text.mid(end + close.size()), name, rows, data, scope);
}

QString fillSections(const QString &text, const PrintLayout::Data &data, const QList<const QSqlRecord *> &scope) {
    QString out = text;
    // An empty scope means top level: only here are orders and buyers expanded.
    if (scope.isEmpty()) {
        QList<const QSqlRecord *> orders;
        // These are pointers into data's lists, so data must outlive this call.
        for (const QSqlRecord &r : data.orders) {
            orders << &r;
        }
        QList<const QSqlRecord *> buyers;
        for (const QSqlRecord &r : data.buyers) {
            buyers << &r;
        }
        out = fillSection(out, QStringLiteral("orders"), orders, data, scope);
        out = fillSection(out, QStringLiteral("buyers"), buyers, data, scope);
        // Placeholders outside any section have no record and are filled from the variables alone.
        return fillPlaceholders(out, scope, data.variables);
    }
    // scope.first() is the row being filled. In a buyers body that is the buyer; in an orders body
    // it is the order row, whose UserID and OrderID select the lines just the same.
    if (out.contains(QLatin1String("<!--lines-->"))) {
        QList<const QSqlRecord *> lines;
        for (const QSqlRecord &r : data.lines) {
            if (sameOrder(*scope.first(), r)) {
                lines << &r;
            }
        }
        out = fillSection(out, QStringLiteral("lines"), lines, data, scope);
    }
    return fillPlaceholders(out, scope, data.variables);
}

} // namespace

// E.g. layout 3 gives "PrintFile3.html".
QString PrintLayout::fileName(int layout) {
    return QStringLiteral("PrintFile%1.html").arg(layout);
}

QString PrintLayout::shipped(int layout) {
    if (layout == Label) {
        return QString::fromUtf8(EPacketLabel);
    }
    // Layouts 1 and 3 get the order slip and 2 and 4 the buyer slip; any other odd number gets the
    // order slip and any other even number the buyer slip.
    return QString::fromUtf8(layout % 2 == 1 ? OrderSlip : BuyerSlip);
}

// An existing file is never overwritten; the whole file is read as UTF-8.
QString PrintLayout::load(const ProgramHome &home, int layout, QString *error) {
    QFile file(home.file(fileName(layout)));
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly) || file.write(shipped(layout).toUtf8()) < 0) {
            *error = QStringLiteral("%1：%2").arg(file.fileName(), file.errorString());
            return {};
        }
        // Closed so that the same QFile can be reopened for reading.
        file.close();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1：%2").arg(file.fileName(), file.errorString());
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

PrintLayout::Data PrintLayout::read(QSqlDatabase db, const QList<qint64> &orders, QString *error) {
    Data data;
    // No ids gives an empty Data without touching the database.
    if (orders.isEmpty()) {
        return data;
    }
    // The && chain stops at the first failing query, which leaves the later lists empty and error
    // set. LocalNo is aliased to localno to match the [[localno]] placeholder.
    const QString keys = keyList(orders);
    // Keys are integers. The lines are read into memory: two desks printing at once never share them.
    readRows(db,
             QStringLiteral("select distinct Email,UserID,Name1,Street1,Street2,Street3,CityName,StateOrProvince,"
                            "Country,Phone,PostalCode,OrderID,account_name from sor_tab_GetSellerTransactions where "
                            "LocalNo in (%1) order by UserID")
                 .arg(keys),
             &data.buyers, error) &&
        readRows(db,
                 QStringLiteral("select * from sor_tab_GetSellerTransactions where LocalNo in (%1) order by LocalNo "
                                "desc")
                     .arg(keys),
                 &data.orders, error) &&
        readRows(db,
                 QStringLiteral("select LocalNo as localno,UserID,Name1,Street1,Title,SKU,QuantityPurchased,LotSize,"
                                "TransactionPrice,VARSKU,BuyerCheckoutMessage,ppNote,CommentText,OrderID from "
                                "sor_tab_GetSellerTransactions where LocalNo in (%1) order by LocalNo")
                     .arg(keys),
                 &data.lines, error);
    return data;
}

QMap<QString, QString> PrintLayout::labelVariables(const ProgramHome &home) {
    const EubSettings eub = EubSettings::load(home);
    const EubSettings::Address &from = eub.shipFrom;
    // Parts are joined with a blank: a city "X" and a province "Y" give "X Y". The keys match the
    // Sf placeholders of the label template.
    return {{QStringLiteral("SfContact"), from.contact},
            {QStringLiteral("SfStreet"), from.street + u' ' + from.district},
            {QStringLiteral("SfCity"), from.city + u' ' + from.province},
            {QStringLiteral("SfCountry"), from.country + u' ' + from.postcode},
            {QStringLiteral("SfMobile"), from.mobile}};
}

QString PrintLayout::fill(const QString &layout, const Data &data) {
    QString page = fillSections(layout, data, {});
    // The break after the last order would leave an empty page.
    const QString pageBreak = QStringLiteral("page-break-after: always");
    // Only the last occurrence is switched to auto; with three orders, the first two pages still
    // break after them.
    const qsizetype last = page.lastIndexOf(pageBreak);
    if (last >= 0) {
        page.replace(last, pageBreak.size(), QStringLiteral("page-break-after: auto"));
    }
    return page;
}

// Reverses barcodeSource and answers empty for any source without the prefix.
QString PrintLayout::barcodeText(const QString &source) {
    if (!source.startsWith(BarcodeScheme)) {
        return {};
    }
    return QUrl::fromPercentEncoding(source.mid(BarcodeScheme.size()).toLatin1());
}
