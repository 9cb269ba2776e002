#include "ListKinds.h"

#include "engine/CallNames.h"

#include <QHash>

namespace {

using Family = ListKind::Family;
using Preview = ListKind::Preview;
using Search = ListKind::Search;
using DoubleClick = ListKind::DoubleClick;

QList<ListColumn> columns(std::initializer_list<std::pair<const char *, const char *>> names,
                          std::initializer_list<int> widths) {
    QList<ListColumn> result;
    auto width = widths.begin();
    for (const auto &[sql, header] : names) {
        result << ListColumn{QString::fromUtf8(sql), QString::fromUtf8(header), width != widths.end() ? *width++ : 80};
    }
    return result;
}

QList<ListButton> buttons(std::initializer_list<std::tuple<int, const char *, const char *>> list) {
    QList<ListButton> result;
    for (const auto &[slot, caption, hint] : list) {
        result << ListButton{slot, QString::fromUtf8(caption), QString::fromUtf8(hint)};
    }
    return result;
}

const QList<ListColumn> &draftColumns() {
    static const auto c = columns({{"a.LocalNo", "商品序号"},
                                   {"a.Title", "商品标题"},
                                   {"a.SKU", "货号"},
                                   {"a.ListingType", "类型"},
                                   {"a.ListingDuration", "天数"},
                                   {"a.StartPrice", "起价"},
                                   {"a.ReservePrice", "保底价"},
                                   {"a.BuyItNowPrice", "一口价"},
                                   {"a.Quantity", "数量"},
                                   {"a.Site", "站点"}},
                                  {80, 290, 80, 100, 60, 50, 60, 100, 60, 40});
    return c;
}

const QList<ListColumn> &waitingColumns() {
    static const auto c = columns({{"a.LocalNo", "序号"},
                                   {"a.account_name", "帐号"},
                                   {"a.templocalno", "商品序号"},
                                   {"a.Title", "商品标题"},
                                   {"a.SKU", "货号"},
                                   {"a.ListingType", "类型"},
                                   {"a.ListingDuration", "天数"},
                                   {"a.StartPrice", "起价"},
                                   {"a.ReservePrice", "保底价"},
                                   {"a.BuyItNowPrice", "一口价"},
                                   {"a.Quantity", "数量"},
                                   {"a.Site", "站点"},
                                   {"a.PayFee", "费用"}},
                                  {80, 100, 80, 290, 80, 100, 60, 50, 60, 100, 60, 40, 40});
    return c;
}

const QList<ListColumn> &listedColumns() {
    static const auto c = columns({{"a.LocalNo", "序号"},
                                   {"a.account_name", "帐号"},
                                   {"a.Title", "商品标题"},
                                   {"a.SKU", "货号"},
                                   {"a.ListingType", "类型"},
                                   {"a.ListingDuration", "天数"},
                                   {"a.EndTime", "结束日期"},
                                   {"a.TimeLeft", "剩余时间"},
                                   {"a.StartPrice", "起价"},
                                   {"a.Quantity", "数量"},
                                   {"a.Site", "站点"},
                                   {"a.HitCount", "点击"},
                                   {"a.BidCount", "出价次"},
                                   {"a.QuantitySold", "卖出数"},
                                   {"a.PayFee", "费用"}},
                                  {80, 100, 290, 60, 100, 60, 100, 70, 60, 60, 60, 60, 60, 60, 40});
    return c;
}

// The order columns up to the site, which all order lists share.
QList<ListColumn> orderColumns(std::initializer_list<std::pair<const char *, const char *>> tail,
                               std::initializer_list<int> tailWidths) {
    QList<ListColumn> c = columns({{"a.LocalNo", "序号"},
                                   {"a.account_name", "帐号"},
                                   {"a.Title", "商品标题"},
                                   {"a.SKU", "货号"},
                                   {"a.QuantityPurchased", "购买数"},
                                   {"a.LotSize", "批发"},
                                   {"a.AmountPaid", "金额"},
                                   {"a.CreatedDate", "日期"},
                                   {"a.UserID", "客人"},
                                   {"a.Email", "Email"},
                                   {"a.ItemID", "ItemID"},
                                   {"a.TransactionID", "TransactionID"},
                                   {"a.salesrecordnum", "销售号"},
                                   {"a.PaidTime", "付款时间"},
                                   {"a.TransactionSiteID", "站点"}},
                                  {80, 100, 290, 80, 60, 40, 100, 100, 120, 100, 100, 70, 100, 100, 70});
    c << columns(tail, tailWidths);
    return c;
}

const QList<ListColumn> &messageColumns(const char *person, const char *titleHeader) {
    static QHash<QString, QList<ListColumn>> cache;
    const QString key = QString::fromUtf8(person) + QString::fromUtf8(titleHeader);
    if (!cache.contains(key)) {
        cache.insert(key, columns({{"a.LocalNo", "序号"},
                                   {"a.account_name", "帐号"},
                                   {person, "客人"},
                                   {"a.Subject", "主题"},
                                   {"a.Title", titleHeader},
                                   {"a.CreationDate", "日期"},
                                   {"a.MessageStatus", "状态"}},
                                  {80, 100, 160, 280, 150, 80, 70}));
    }
    return cache[key];
}

QList<ListKind> buildKinds() {
    QList<ListKind> k;
    const QList<int> basic{4, 5, 6};
    const QString items = QStringLiteral("sor_tab_items");
    const QString orders = QStringLiteral("sor_tab_GetSellerTransactions");

    ListKind drafts;
    drafts.kind = -3;
    drafts.family = Family::Drafts;
    drafts.table = QStringLiteral("sor_tab_temp_items");
    drafts.columns = draftColumns();
    drafts.buttons = buttons({{1, "新建", "New"}, {2, "编辑", "Edit"}, {8, "准备上传", "PREADDITEMS"}});
    drafts.popupPositions = basic;
    drafts.deleteTable = drafts.table;
    drafts.preview = Preview::DraftDescription;
    drafts.search = Search::Items;
    drafts.doubleClick = DoubleClick::Edit;
    drafts.accountFilter = false;
    drafts.folderFilter = true;
    k << drafts;

    const auto itemKind = [&](int kind, const char *state, const QList<ListColumn> &cols, QList<ListButton> btns,
                              QList<int> popup, bool deletes) {
        ListKind item;
        item.kind = kind;
        item.family = Family::Items;
        item.table = items;
        item.state = QString::fromUtf8(state);
        item.columns = cols;
        item.buttons = std::move(btns);
        item.popupPositions = std::move(popup);
        item.deleteTable = deletes ? items : QString();
        item.preview = Preview::Description;
        item.search = Search::Items;
        item.doubleClick = DoubleClick::Edit;
        return item;
    };
    ListKind waiting =
        itemKind(1, "EbayStatus is null and (ScheduleTime is null or {len}(ScheduleTime)<8)", waitingColumns(),
                 buttons({{2, "编辑", "Edit"},
                          {5, "定时刊登", "TimeItem"},
                          {6, "验证测试", "VerifyAddItem"},
                          {8, "上传", "AddItem"}}),
                 {4, 5, 6, 7, 8, 9}, true);
    waiting.folderFilter = true;
    k << waiting;
    k << itemKind(101, "EbayStatus is null and {len}(ScheduleTime)>=8", waitingColumns(),
                  buttons({{2, "编辑", "Edit"}, {5, "定时刊登", "TimeItem2"}, {6, "验证测试", "VerifyAddItem"}}),
                  {4, 5, 6, 7, 8, 9}, true);
    const auto activeButtons = buttons({{1, "编辑", "Edit"},
                                        {3, "提交修改到eBay", "ReviseItem"},
                                        {4, "下架", "EndItem"},
                                        {5, "同步商品状态", "GetSellerList"},
                                        {6, "在线查看", "ViewItOnline"},
                                        {7, "促销邮件", "PUBADEMAIL"}});
    k << itemKind(200, "EbayStatus=1", listedColumns(), activeButtons, {4, 5, 6, 10, 11}, true);
    k << itemKind(2, "EbayStatus=1 and (QuantitySold is null or QuantitySold<='0')", listedColumns(), activeButtons,
                  {4, 5, 6, 10, 11}, false);
    k << itemKind(21, "EbayStatus=1 and QuantitySold>'0'", listedColumns(), activeButtons, {4, 5, 6, 10, 11}, false);
    const auto endedButtons = buttons(
        {{3, "编辑", "Edit"}, {6, "重新发布到eBay", "RelistItem"}, {7, "Second Chance Offer", "SecondChanceOffer"}});
    k << itemKind(300, "EbayStatus=0", listedColumns(), endedButtons, {4, 5, 6, 12}, true);
    k << itemKind(3, "EbayStatus=0 and (QuantitySold is null or QuantitySold<='0')", listedColumns(), endedButtons,
                  {4, 5, 6, 12}, true);
    k << itemKind(31, "EbayStatus=0 and QuantitySold>'0' and Quantity<>QuantitySold", listedColumns(), endedButtons,
                  {4, 5, 6, 12}, true);
    k << itemKind(32, "EbayStatus=0 and QuantitySold>'0' and Quantity=QuantitySold", listedColumns(), endedButtons,
                  {4, 5, 6, 12}, true);

    const auto orderKind = [&](int kind, const char *fixed, const char *state, QList<ListColumn> cols,
                               QList<ListButton> btns, QList<int> popup, bool deletes, Preview preview) {
        ListKind order;
        order.kind = kind;
        order.family = Family::Orders;
        order.table = orders;
        order.fixedCondition = QString::fromUtf8(fixed);
        order.state = QString::fromUtf8(state);
        order.columns = std::move(cols);
        order.buttons = std::move(btns);
        order.popupPositions = std::move(popup);
        order.deleteTable = deletes ? orders : QString();
        order.preview = preview;
        order.search = Search::Orders;
        order.doubleClick = DoubleClick::ViewDetails;
        return order;
    };
    const auto plainOrders = orderColumns({{"a.Country", "国家"}, {"a.CompleteSale", "状态"}}, {70, 70});
    k << orderKind(41, "status='0'", "CommentStatus is null", plainOrders,
                   buttons({{2, "下载订单", "GetSellerTransactions"},
                            {3, "发消息", "BatchMessage"},
                            {4, "发帐单", "SendInvoice"},
                            {5, "投诉", "SendDispute"},
                            {6, "编辑订单", "EditOrder"},
                            {7, "详细内容", "ViewDetails"},
                            {8, "打印", "ExportOrder"}}),
                   {}, false, Preview::Order);
    ListKind paid = orderKind(4, "status='1'",
                              "(shippedtime is null or {len}(shippedtime)<5) and CommentStatus is null", plainOrders,
                              buttons({{2, "下载订单", "GetSellerTransactions"},
                                       {3, "发货", "CompleteSale"},
                                       {4, "发消息", "BatchMessage"},
                                       {5, "编辑订单", "EditOrder"},
                                       {6, "详细内容", "ViewDetails"},
                                       {8, "申请E邮宝", "EUBNUM"},
                                       {9, "E邮宝交运", "EUBSHIP"},
                                       {10, "打印", "ExportOrder"}}),
                              {}, false, Preview::Order);
    paid.spacers = {4, 5};
    k << paid;
    k << orderKind(42, "status='1'", "{len}(shippedtime)>=5 and CommentStatus is null",
                   orderColumns({{"a.CompleteSale", "状态"},
                                 {"a.FeedBackType", "买家给我评价"},
                                 {"a.LeaveFeedback", "给买家好评"},
                                 {"a.Country", "国家"}},
                                {70, 100, 100, 70}),
                   buttons({{2, "下载订单", "GetSellerTransactions"},
                            {3, "留好评", "LeaveFeedback"},
                            {4, "发消息", "BatchMessage"},
                            {5, "编辑订单", "EditOrder"},
                            {6, "详细内容", "ViewDetails"},
                            {7, "物流跟踪", "TrackShip"},
                            {8, "打印", "ExportOrder"}}),
                   {13}, true, Preview::Order);
    k << orderKind(
        43, "", "CommentStatus=1",
        orderColumns({{"a.CompleteSale", "状态"}, {"a.CommentType", "异常类型"}, {"a.Country", "国家"}}, {70, 160, 70}),
        buttons({{4, "发消息", "BatchMessage"},
                 {5, "编辑订单", "EditOrder"},
                 {6, "详细内容", "ViewDetails"},
                 {7, "备注", "WriteComment"},
                 {8, "打印", "ExportOrder"}}),
        {}, true, Preview::Exception);

    const auto offerColumns = columns({{"a.LocalNo", "序号"},
                                       {"a.account_name", "帐号"},
                                       {"a.Title", "商品标题"},
                                       {"a.BuyerID", "客人"},
                                       {"a.BuyItNowPrice", "一口价"},
                                       {"a.OfferPrice", "还价"},
                                       {"a.OfferQuantity", "购买数量"},
                                       {"a.Status", "状态"},
                                       {"a.ExpirationTime", "有效期"},
                                       {"a.CounterOfferPrice", "我的还价"}},
                                      {80, 100, 290, 80, 70, 70, 100, 100, 120, 80});
    const auto offerKind = [&](int kind, const char *state, QList<ListButton> btns) {
        ListKind offer;
        offer.kind = kind;
        offer.family = Family::Offers;
        offer.table = QStringLiteral("sor_tab_GetBestOffers");
        offer.state = QString::fromUtf8(state);
        offer.columns = offerColumns;
        offer.buttons = std::move(btns);
        return offer;
    };
    k << offerKind(241, "Status='Pending'",
                   buttons({{4, "下载 Offers", "GetBestOffers"},
                            {5, "同意", "RespondToBestOffer1"},
                            {6, "拒绝", "RespondToBestOffer2"},
                            {7, "还价", "CounterPrice"},
                            {8, "提交还价", "RespondToBestOffer3"}}));
    k << offerKind(242, "Status<>'Pending'", buttons({{4, "下载 Offers", "GetBestOffers"}}));

    const auto messageKind = [&](int kind, Family family, const char *table, const char *state,
                                 const QList<ListColumn> &cols, QList<ListButton> btns, Preview preview, Search search,
                                 DoubleClick dbl) {
        ListKind m;
        m.kind = kind;
        m.family = family;
        m.table = QString::fromUtf8(table);
        m.state = QString::fromUtf8(state);
        m.columns = cols;
        m.buttons = std::move(btns);
        m.deleteTable = m.table;
        m.preview = preview;
        m.search = search;
        m.doubleClick = dbl;
        return m;
    };
    const auto receivedButtons = buttons(
        {{4, "下载消息", "GetMemberMessages"}, {5, "回复消息", "ReplyMessage"}, {6, "详细内容", "ViewDetails"}});
    const auto received = messageColumns("a.SenderID", "商品标题");
    k << messageKind(5, Family::Received, "sor_tab_GetMemberMessages", "MessageStatus='Unanswered'", received,
                     receivedButtons, Preview::Message, Search::Messages, DoubleClick::ViewDetails);
    k << messageKind(51, Family::Received, "sor_tab_GetMemberMessages", "MessageStatus='Answered'", received,
                     receivedButtons, Preview::Message, Search::Messages, DoubleClick::ViewDetails);
    // Not sent yet: waiting, being sent, or sent without an answer that says so (the seller decides).
    const char *const unsent = "MessageStatus in ('NoSend','Sending','Uncertain')";
    const auto replyButtons = buttons({{4, "上传回复消息", "AddMemberMessageRTQ"},
                                       {5, "详细内容", "ViewDetails"},
                                       {6, "标为已发送", "MarkSent"},
                                       {7, "放回发送队列", "Requeue"}});
    k << messageKind(6, Family::Replies, "sor_tab_ReplyMessages", unsent, received, replyButtons, Preview::Reply,
                     Search::Messages, DoubleClick::ViewDetails);
    const auto sentReplyButtons = buttons({{4, "上传回复消息", "AddMemberMessageRTQ"}, {5, "详细内容", "ViewDetails"}});
    k << messageKind(61, Family::Replies, "sor_tab_ReplyMessages", "MessageStatus='Sent'", received, sentReplyButtons,
                     Preview::Reply, Search::Messages, DoubleClick::ViewDetails);
    const auto toBuyers = messageColumns("a.RecipientID", "商品");
    const auto toBuyerButtons = buttons({{4, "发送消息", "AddMemberMessageAAQToPartner"},
                                         {5, "标为已发送", "MarkSent"},
                                         {6, "放回发送队列", "Requeue"}});
    k << messageKind(33, Family::ToBuyers, "sor_tab_NewMessages", unsent, toBuyers, toBuyerButtons, Preview::ToBuyer,
                     Search::ToBuyers, DoubleClick::None);
    k << messageKind(331, Family::ToBuyers, "sor_tab_NewMessages", "MessageStatus='Sent'", toBuyers,
                     buttons({{4, "发送消息", "AddMemberMessageAAQToPartner"}}), Preview::ToBuyer, Search::ToBuyers,
                     DoubleClick::None);

    const auto mailColumns = columns({{"a.LocalNo", "序号"},
                                      {"a.account_name", "帐号"},
                                      {"a.recipient", "收信人"},
                                      {"a.subject", "主题"},
                                      {"a.maildate", "日期"}},
                                     {80, 100, 100, 300, 100});
    const auto mailButtons =
        buttons({{2, "发送邮件", "SENDEMAIL"}, {3, "写邮件", "WRITEEMAIL"}, {5, "设置邮箱", "SETUPEMAILACCOUNT"}});
    const auto unsentMailButtons = buttons({{2, "发送邮件", "SENDEMAIL"},
                                            {3, "写邮件", "WRITEEMAIL"},
                                            {5, "设置邮箱", "SETUPEMAILACCOUNT"},
                                            {6, "标为已发送", "MarkSent"},
                                            {7, "放回发送队列", "Requeue"}});
    k << messageKind(11, Family::Mail, "sor_tab_mailOutbox", "status in ('NoSend','Sending','Uncertain')", mailColumns,
                     unsentMailButtons, Preview::Mail, Search::None, DoubleClick::None);
    k << messageKind(111, Family::Mail, "sor_tab_mailOutbox", "status='Sent'", mailColumns, mailButtons, Preview::Mail,
                     Search::None, DoubleClick::None);
    return k;
}

} // namespace

QString ListKind::condition(const QString &lengthFunction) const {
    QStringList parts;
    if (!fixedCondition.isEmpty()) {
        parts << fixedCondition;
    }
    if (!state.isEmpty()) {
        QString s = state;
        parts << u'(' + s.replace(QLatin1String("{len}"), lengthFunction) + u')';
    }
    return parts.isEmpty() ? QStringLiteral("1=1") : parts.join(QStringLiteral(" and "));
}

namespace ListKinds {

const QList<ListKind> &all() {
    static const QList<ListKind> kinds = buildKinds();
    return kinds;
}

const ListKind *find(int kind) {
    for (const ListKind &k : all()) {
        if (k.kind == kind) {
            return &k;
        }
    }
    return nullptr;
}

bool runsPerRecord(const QString &call) {
    return CallNames::isOneOf(call, {"AddItem", "ReviseItem", "RelistItem", "CompleteSale", "LeaveFeedback",
                                     "AddMemberMessageRTQ", "EndItem", "AddDisputeResponse", "VerifyAddItem",
                                     "VerifyAddFixedPriceItem", "AddFixedPriceItem", "ReviseFixedPriceItem",
                                     "RelistFixedPriceItem", "EndFixedPriceItem", "AddMemberMessageAAQToPartner",
                                     "GetFeedback", "RespondToBestOffer"});
}

bool followsWithGetItem(const QString &call) {
    return CallNames::isOneOf(call, {"AddItem", "RelistItem", "AddFixedPriceItem", "RelistFixedPriceItem"});
}

bool removesRow(const QString &call) {
    return followsWithGetItem(call) ||
           CallNames::isOneOf(call, {"EndItem", "AddMemberMessageRTQ", "AddDisputeResponse", "CompleteSale",
                                     "EndFixedPriceItem", "AddMemberMessageAAQToPartner", "RespondToBestOffer"});
}

bool reloadsAfterRun(const QString &call) {
    return !CallNames::isOneOf(call, {"AddItem", "ReviseItem", "RelistItem", "EndItem", "CompleteSale",
                                      "AddMemberMessageRTQ", "AddDisputeResponse", "AddFixedPriceItem",
                                      "ReviseFixedPriceItem", "RelistFixedPriceItem", "EndFixedPriceItem",
                                      "AddMemberMessageAAQToPartner", "RespondToBestOffer"});
}

const QList<PopupEntry> &popupEntries() {
    static const QList<PopupEntry> entries{
        {QStringLiteral("全选"), QStringLiteral("SelectAll")},
        {QStringLiteral("全不选"), QStringLiteral("UnSelectALL")},
        {QStringLiteral("反选"), QStringLiteral("InvertSelect")},
        {QString(), QString()},
        {QStringLiteral("批量修改"), QStringLiteral("BatchEdit")},
        {QString(), QString()},
        {QStringLiteral("移动...."), QStringLiteral("MoveTo")},
        {QString(), QString()},
        {QStringLiteral("多属性商品刊登费用评估"), QStringLiteral("VerifyAddFixedPriceItem")},
        {QStringLiteral("多属性商品刊登上传发布"), QStringLiteral("AddFixedPriceItem")},
        {QStringLiteral("多属性商品刊登修改上传"), QStringLiteral("ReviseFixedPriceItem")},
        {QStringLiteral("多属性商品刊登下架"), QStringLiteral("EndFixedPriceItem")},
        {QStringLiteral("多属性商品刊登重新上传发布"), QStringLiteral("RelistFixedPriceItem")},
        {QStringLiteral("下载评价"), QStringLiteral("GetFeedback")},
    };
    return entries;
}

} // namespace ListKinds
