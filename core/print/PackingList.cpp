/*
 * Builds an HTML packing list for the chosen orders and can save it to a file. html first selects
 * the distinct buyer address and order-number groups of those orders, sorted by UserID. For each
 * group, a prepared query then reads that group's lines joined to the items table, so a line
 * appears only when its ItemID matches an item row. Each group becomes a small table, and the
 * groups are placed two to a row of the outer page table. write stores the page through QSaveFile.
 */
#include "PackingList.h"

#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace {

QString keyList(const QList<qint64> &ids) {
    QStringList keys;
    for (qint64 id : ids) {
        keys << QString::number(id);
    }
    return keys.join(u',');
}

// Converts the value to text and HTML-escapes it, so a "<" or "&" in a name or title cannot break
// the markup.
QString esc(const QVariant &value) {
    return value.toString().toHtmlEscaped();
}

// A picture of the web, or none.
QString picture(const QString &address) {
    // The address is trimmed first. Only a valid http or https address yields an image; any other
    // scheme, or an empty or invalid address, yields nothing. The URL is fully encoded and then
    // escaped for the attribute.
    const QUrl url(address.trimmed());
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        return {};
    }
    return QStringLiteral("<img src=\"%1\" width=\"70\" height=\"70\">")
        .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped());
}

} // namespace

QByteArray PackingList::html(const QList<qint64> &orders, QString *error) const {
    QSqlQuery master(m_db);
    // Keys are integers.
    if (!master.exec(QStringLiteral("select distinct Email,UserID,Name1,Street1,Street2,Street3,CityName,"
                                    "StateOrProvince,Country,Phone,PostalCode,OrderID,account_name from "
                                    "sor_tab_GetSellerTransactions where LocalNo in (%1) order by UserID")
                         .arg(keyList(orders)))) {
        *error = master.lastError().text();
        return {};
    }
    QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Packing List</title>"
                                  "</head><body><p><font size=6><b>Packing List</b></font><p>(Your Items must be "
                                  "listed by Sorvane)<p><br><table width=\"780\" border=\"0\">");
    // Counts the groups; an even count opens an outer row and an odd count closes it.
    int block = 0;
    while (master.next()) {
        const QSqlRecord buyer = master.record();
        // Looks up a column of this group's record by name and escapes it.
        const auto v = [&](const char *name) { return esc(buyer.value(QLatin1String(name))); };
        QString cell = QStringLiteral("<table width=\"350\" style=\"font-size:8pt\">");
        cell += QStringLiteral("<tr><td><b>Shipping to:</b> %1</td></tr>").arg(v("Name1"));
        cell += QStringLiteral("<tr><td>%1 %2 %3</td></tr>").arg(v("Street1"), v("Street2"), v("Street3"));
        cell += QStringLiteral("<tr><td>%1 %2</td></tr>").arg(v("CityName"), v("StateOrProvince"));
        cell += QStringLiteral("<tr><td>%1 %2</td></tr>").arg(v("Country"), v("PostalCode"));
        cell += QStringLiteral("<tr><td>No# Title Sku Quantity Price </td></tr>");
        cell += QStringLiteral("<tr><td>%1</td></tr>").arg(QString(48, u'-'));
        QSqlQuery lines(m_db);
        // Uses the same IN list as the group query, with UserID and OrderID bound, so a group
        // lists only lines of the chosen orders.
        lines.prepare(QStringLiteral("select a.LocalNo,b.PictureDetails_PictureURL,a.Title,a.SKU,a.QuantityPurchased,"
                                     "a.TransactionPrice from sor_tab_GetSellerTransactions a,sor_tab_items b where "
                                     "a.ItemID=b.eBayItemID and a.LocalNo in (%1) and a.UserID=:UserID and "
                                     "a.OrderID=:OrderID order by a.LocalNo")
                          .arg(keyList(orders)));
        lines.bindValue(QStringLiteral(":UserID"), buyer.value(QStringLiteral("UserID")).toString());
        lines.bindValue(QStringLiteral(":OrderID"), buyer.value(QStringLiteral("OrderID")).toString());
        if (!lines.exec()) {
            *error = lines.lastError().text();
            return {};
        }
        // n numbers the lines within each group from 1. The picture markup goes in unescaped
        // because picture already escaped the address.
        for (int n = 1; lines.next(); ++n) {
            cell += QStringLiteral("<tr><td>%1:%2 %3 %4 %5 %6 %7</td></tr>")
                        .arg(QString::number(n), esc(lines.value(0)), picture(lines.value(1).toString()),
                             esc(lines.value(2)), esc(lines.value(3)), esc(lines.value(4)), esc(lines.value(5)));
        }
        cell += QStringLiteral("<tr><td>%1</td></tr></table>").arg(QString(49, u'='));
        page += block % 2 == 0 ? QStringLiteral("<tr><td valign=\"top\">") + cell + QStringLiteral("</td>")
                               : QStringLiteral("<td valign=\"top\">") + cell + QStringLiteral("</td></tr>");
        ++block;
    }
    // No group means no order was found; the empty answer also makes write fail.
    if (block == 0) {
        *error = QStringLiteral("没有找到这些订单");
        return {};
    }
    // An odd count leaves the last row open, so a filler cell closes it; e.g. three groups give
    // one full row and one row of a group plus the filler.
    if (block % 2 == 1) {
        page += QStringLiteral("<td>&nbsp;</td></tr>");
    }
    page += QStringLiteral("</table></body></html>");
    return page.toUtf8();
}

bool PackingList::write(const QList<qint64> &orders, const QString &path, QString *error) const {
    // An empty page means failure with error set; a successful page always holds at least the page
    // frame.
    const QByteArray page = html(orders, error);
    if (page.isEmpty()) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
