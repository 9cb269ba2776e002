#include "PreviewPages.h"

#include "db/SqlDialect.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace {

const QString Body = QStringLiteral("<body bgcolor=#F4FAEF>");

// A column's text, escaped, with its line breaks kept.
QString v(const QSqlRecord &r, const char *column) {
    return PreviewPages::escape(r.value(QLatin1String(column)).toString());
}

QString orderPage(const QSqlRecord &r) {
    QString p = Body + QStringLiteral("销售号:") + v(r, "salesrecordnum") + QStringLiteral("<br>Item#:") +
                v(r, "ItemID") + QStringLiteral(" 货号:") + v(r, "SKU") + QStringLiteral(" 子货号:") + v(r, "VARSKU") +
                QStringLiteral("<br>商品:<font color=blue>") + v(r, "Title") +
                QStringLiteral("</font><p>买家:<font color=red>") + v(r, "UserID") + QStringLiteral("   <u>") +
                v(r, "Email") + QStringLiteral("</u></font>") + QStringLiteral("<br>eBay Address : ") + v(r, "Name1") +
                QStringLiteral(" <font color=blue>") + v(r, "Street1") + u' ' + v(r, "Street2") + u' ' +
                v(r, "Street3") + QStringLiteral("   ") + v(r, "CityName") + QStringLiteral("   ") +
                v(r, "StateOrProvince") + QStringLiteral("  ") + v(r, "Country") + QStringLiteral("  ") +
                v(r, "PostalCode") + QStringLiteral("</font> <font color=red>TEL:") + v(r, "Phone") +
                QStringLiteral("</font>") + QStringLiteral("<br>PayPalAddress: ") + v(r, "ppSHIPTONAME") +
                QStringLiteral(" <font color=blue>") + v(r, "ppSHIPTOSTREET") + u' ' + v(r, "ppSHIPTOSTREET2") + u' ' +
                v(r, "ppSHIPTOCITY") + QStringLiteral("   ") + v(r, "ppSHIPTOSTATE") + QStringLiteral("   ") +
                v(r, "ppSHIPTOCOUNTRYNAME") + QStringLiteral("  ") + v(r, "ppSHIPTOZIP") + QStringLiteral("</font>");
    p += QStringLiteral("<p>数量:") + v(r, "QuantityPurchased") + QStringLiteral(" x ") + v(r, "LotSize");
    p += QStringLiteral("<br>交易额:<font color=red>") + v(r, "TransactionPrice") +
         QStringLiteral("</font><br>总金额:<font color=red>") + v(r, "AmountPaid") + QStringLiteral("</font>") +
         QStringLiteral("</font><br>手续费:<font color=red>") + v(r, "FinalValueFee") +
         QStringLiteral("</font><P>购买日期:<font color=red>") + v(r, "CreatedDate") +
         QStringLiteral("</font><br></font>  付款日期:<font color=red>") + v(r, "PaidTime") +
         QStringLiteral("</font>PayPal付款单号:") + v(r, "ExternalTransactionID") +
         QStringLiteral("<br></font>  发货日期:<font color=red>") + v(r, "shippedtime") + QStringLiteral("</font>");
    p += QStringLiteral("<p>买家选择的发货方式:") + v(r, "ShippingService") + QStringLiteral("<br>") +
         QStringLiteral("买家支付的运费:") + v(r, "ShippingServiceCost") + QStringLiteral("<br>") +
         QStringLiteral("买家留言:") + v(r, "BuyerCheckoutMessage") + QStringLiteral("<br>") +
         QStringLiteral("PayPal留言:") + v(r, "ppNOTE") + QStringLiteral("<br>") + QStringLiteral("实际发货方式:") +
         v(r, "ShippingCarrierUsed") + QStringLiteral(" 跟踪号:") + v(r, "ShipmentTrackingNumber") +
         QStringLiteral("<p>查看商品:") + v(r, "ViewItemURL");
    return p;
}

// The short order block of a buyer's history.
QString historyOrder(const QSqlRecord &r) {
    return QStringLiteral("<p>销售号:") + v(r, "salesrecordnum") + QStringLiteral("<br>Item#:") + v(r, "ItemID") +
           QStringLiteral(" 货号:") + v(r, "SKU") + QStringLiteral("<br>商品:<font color=blue>") + v(r, "Title") +
           QStringLiteral("</font><p>买家:<font color=red>") + v(r, "UserID") + QStringLiteral("   <u>") +
           v(r, "Email") + QStringLiteral("</u></font><br>地址:<font color=blue>") + v(r, "Street1") +
           QStringLiteral("   ") + v(r, "CityName") + QStringLiteral("   ") + v(r, "StateOrProvince") +
           QStringLiteral("  ") + v(r, "Country") + QStringLiteral("</font> <font color=red>TEL:") + v(r, "Phone") +
           QStringLiteral("</font><p>数量:") + v(r, "QuantityPurchased") + QStringLiteral(" x ") + v(r, "LotSize") +
           QStringLiteral("<br>交易额:<font color=red>") + v(r, "TransactionPrice") +
           QStringLiteral("</font><br>总金额:<font color=red>") + v(r, "AmountPaid") + QStringLiteral("</font>") +
           QStringLiteral("</font><br>手续费:<font color=red>") + v(r, "FinalValueFee") +
           QStringLiteral("</font><P>购买日期:<font color=red>") + v(r, "CreatedDate") +
           QStringLiteral("</font><br></font>  付款日期:<font color=red>") + v(r, "PaidTime") +
           QStringLiteral("</font>PayPal付款单号:") + v(r, "ExternalTransactionID") +
           QStringLiteral("<br></font>  发货日期:<font color=red>") + v(r, "shippedtime") + QStringLiteral("</font>") +
           QStringLiteral("<p>买家选择的发货方式:") + v(r, "ShippingService") + QStringLiteral("<br>") +
           QStringLiteral("买家支付的运费:") + v(r, "ShippingServiceCost") + QStringLiteral("<br>") +
           QStringLiteral("实际发货方式:") + v(r, "ShippingCarrierUsed") + QStringLiteral(" 跟踪号:") +
           v(r, "ShipmentTrackingNumber") + QStringLiteral("<p>查看商品:") + v(r, "ViewItemURL");
}

QString messagePage(const QSqlRecord &r) {
    const QUrl url(r.value(QStringLiteral("ViewItemURL")).toString());
    const QString scheme = url.scheme().toLower();
    // Only web addresses become links.
    const QString title = (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
                              ? QStringLiteral("<a href=\"%1\" target=\"_blank\">%2</a>")
                                    .arg(PreviewPages::escape(url.toString()), v(r, "Title"))
                              : v(r, "Title");
    return Body + QStringLiteral("商品:<font color=blue>") + title + QStringLiteral("</font> Item#:") + v(r, "ItemID") +
           QStringLiteral("<p>From:") + v(r, "SenderID") + QStringLiteral("   <u>") + v(r, "SenderEmail") +
           QStringLiteral("</u><P>主题:<font color=blue>") + v(r, "Subject") + QStringLiteral("</font><P>内容:") +
           v(r, "Body") + QStringLiteral("<p>日期:") + v(r, "CreationDate") + QStringLiteral("状态:") +
           v(r, "MessageStatus");
}

// The one row of a query by record number, or an empty record.
QSqlRecord row(const QSqlDatabase &db, const QString &sql, qint64 localNo, bool *found) {
    QSqlQuery q(db);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":key"), localNo);
    *found = q.exec() && q.next();
    return *found ? q.record() : QSqlRecord();
}

} // namespace

QString PreviewPages::escape(const QString &text) {
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1String("\r\n"), QLatin1String("<br>")).replace(u'\n', QLatin1String("<br>"));
    return out;
}

QString PreviewPages::pane(const ListKind &kind, qint64 localNo) const {
    bool found = false;
    switch (kind.preview) {
    case ListKind::Preview::None:
        return {};
    case ListKind::Preview::Description:
    case ListKind::Preview::DraftDescription: {
        const QSqlRecord r =
            row(m_db,
                QStringLiteral("select Description from %1 where LocalNo=:key")
                    .arg(kind.preview == ListKind::Preview::Description ? QStringLiteral("sor_tab_items")
                                                                        : QStringLiteral("sor_tab_temp_items")),
                localNo, &found);
        // The seller's own markup with its pictures; the pane runs none of its scripts.
        return found ? r.value(0).toString() : QString();
    }
    case ListKind::Preview::Order: {
        const QSqlRecord r = row(m_db, QStringLiteral("select * from sor_tab_GetSellerTransactions where LocalNo=:key"),
                                 localNo, &found);
        return found ? orderPage(r) + QStringLiteral("</body>") : QString();
    }
    case ListKind::Preview::Exception: {
        const QSqlRecord r = row(m_db,
                                 QStringLiteral("select CommentType,commentText from sor_tab_GetSellerTransactions "
                                                "where LocalNo=:key"),
                                 localNo, &found);
        return found ? Body + QStringLiteral("异常类型:") + v(r, "CommentType") + QStringLiteral("<p>备注:<p>") +
                           v(r, "commentText") + QStringLiteral("</body>")
                     : QString();
    }
    case ListKind::Preview::Message: {
        const QSqlRecord r =
            row(m_db, QStringLiteral("select * from sor_tab_GetMemberMessages where LocalNo=:key"), localNo, &found);
        return found ? messagePage(r) + QStringLiteral("</body>") : QString();
    }
    case ListKind::Preview::Reply:
    case ListKind::Preview::ToBuyer: {
        const bool reply = kind.preview == ListKind::Preview::Reply;
        const QSqlRecord r = row(
            m_db,
            reply ? QStringLiteral("select SenderID,Subject,Title,Body from sor_tab_ReplyMessages where LocalNo=:key")
                  : QStringLiteral("select RecipientID,Subject,Title,Body from sor_tab_NewMessages where LocalNo=:key"),
            localNo, &found);
        return found ? Body + QStringLiteral("To:") + escape(r.value(0).toString()) +
                           QStringLiteral("<P><font color=blue>") + v(r, "Subject") +
                           QStringLiteral("</font><P><P><font color=blue>") + v(r, "Title") +
                           QStringLiteral("</font><P>") + v(r, "Body") + QStringLiteral("</body>")
                     : QString();
    }
    case ListKind::Preview::Mail: {
        const QSqlRecord r =
            row(m_db, QStringLiteral("select subject,recipient,body from sor_tab_mailOutbox where LocalNo=:key"),
                localNo, &found);
        return found ? QStringLiteral("主题:") + v(r, "subject") + QStringLiteral("<P><font color=blue>") +
                           v(r, "recipient") + QStringLiteral("</font><P>") + v(r, "body")
                     : QString();
    }
    }
    return {};
}

QString PreviewPages::detail(int kind, qint64 localNo) const {
    bool found = false;
    if (kind == 4 || kind == 41 || kind == 42 || kind == 43) {
        const QSqlRecord r = row(m_db, QStringLiteral("select * from sor_tab_GetSellerTransactions where LocalNo=:key"),
                                 localNo, &found);
        return found ? orderPage(r) + QStringLiteral("</body>") : QString();
    }
    if (kind != 5 && kind != 51) {
        return {};
    }
    const QSqlRecord message =
        row(m_db, QStringLiteral("select * from sor_tab_GetMemberMessages where LocalNo=:key"), localNo, &found);
    if (!found) {
        return {};
    }
    const QString buyer = message.value(QStringLiteral("SenderID")).toString();
    QString page =
        messagePage(message) +
        QStringLiteral("<br><br><br><br><br><br><p><font color=red>该买家的消息回复记录和历史购买记录</font><br>"
                       "<hr color=#016296> ");
    const QString separator = QStringLiteral("<p><hr color=#866296>");
    QSqlQuery replies(m_db);
    replies.prepare(QStringLiteral("select LocalNo,Subject,Body from sor_tab_ReplyMessages where SenderID=:buyer "
                                   "order by LocalNo desc"));
    replies.bindValue(QStringLiteral(":buyer"), buyer);
    if (replies.exec()) {
        while (replies.next()) {
            page += QStringLiteral("<p>Subject:") + escape(replies.value(1).toString()) +
                    QStringLiteral("<br>Message:") + escape(replies.value(2).toString()) + separator;
        }
    }
    QSqlQuery orders(m_db);
    orders.prepare(
        QStringLiteral("select salesrecordnum,Title,ItemID,SKU,UserID,Email,Street1,CityName,StateOrProvince,"
                       "Country,Phone,QuantityPurchased,LotSize,TransactionPrice,AmountPaid,FinalValueFee,"
                       "CreatedDate,PaidTime,ExternalTransactionID,shippedtime,ShippingService,"
                       "ShippingServiceCost,ShippingCarrierUsed,ShipmentTrackingNumber,ViewItemURL "
                       "from sor_tab_GetSellerTransactions where UserID=:buyer order by CreatedDate desc") +
        SqlDialect::forDatabase(m_db).page(10, 0));
    orders.bindValue(QStringLiteral(":buyer"), buyer);
    if (orders.exec()) {
        while (orders.next()) {
            page += historyOrder(orders.record()) + separator;
        }
    }
    return page + QStringLiteral("</body>");
}
