#include "Placeholders.h"

#include <QVariant>

namespace {

struct Column {
    const char *name;
    const char *meaning; // UTF-8
};

// In this order: a value that contains a later placeholder gets that one filled too.
const Column Columns[] = {
    {"salesrecordnum", "销售号"},
    {"userid", "买家ID"},
    {"name1", "收货人"},
    {"street1", "收货地址"},
    {"street2", "收货地址"},
    {"cityname", "城市"},
    {"stateorprovince", "省"},
    {"country", "国家"},
    {"phone", "电话"},
    {"email", "Email"},
    {"quantitypurchased", "购买数量"},
    {"title", "商品标题"},
    {"itemid", "ebayItemID"},
    {"transactionid", "交易号"},
    {"externaltransactionid", "paypal交易号"},
    {"transactionprice", "交易金额"},
    {"AmountPaid", "总金额"},
    {"shipmenttrackingnumber", "跟踪号"},
    {"shippingcarrierused", "运输公司"},
    {"account_name", "卖家"},
};

} // namespace

QString FillPlaceholders(const QString &body, const QSqlRecord &order, const QString &date) {
    QString text = body;
    for (const Column &column : Columns) {
        const QString name = QLatin1String(column.name);
        // Column names compare without case: PostgreSQL answers them in lower case.
        const int index = order.indexOf(name);
        text.replace(QStringLiteral("[[%1]]").arg(name), index < 0 ? QString() : order.value(index).toString());
    }
    return text.replace(QStringLiteral("[[date]]"), date);
}

const QList<Placeholder> &PlaceholderVocabulary() {
    static const QList<Placeholder> vocabulary = [] {
        QList<Placeholder> list;
        for (const Column &column : Columns) {
            list << Placeholder{QStringLiteral("[[%1]]").arg(QLatin1String(column.name)),
                                QString::fromUtf8(column.meaning)};
        }
        list << Placeholder{QStringLiteral("[[date]]"), QStringLiteral("日期")};
        return list;
    }();
    return vocabulary;
}
