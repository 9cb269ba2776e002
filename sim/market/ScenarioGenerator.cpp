#include "market/ScenarioGenerator.h"

#include "market/CategoryTree.h"
#include "market/MarketState.h"
#include "market/Rng.h"
#include "market/SiteData.h"
#include "xml/XmlNode.h"

namespace {

const char *const kSellers[] = {"huaxia_trading",    "lucky-mall-88",   "dragonfly.deals",  "shenzhen_gadget_hub",
                                "jade_garden_store", "silkroad-outlet", "panda_home_decor", "yiwu.wholesale.king"};

struct Buyer {
    const char *userId;
    const char *name;
    const char *street1;
    const char *street2;
    const char *city;
    const char *state;
    const char *country;
    const char *postal;
    const char *phone;
};

const Buyer kBuyers[] = {
    {"jose.muller_77", "José Müller", "Hauptstraße 12", "Hinterhaus, 3. OG", "München", "Bayern", "DE", "80331",
     "+49 89 1234567"},
    {"zoe-dangelo", "Zoë D'Angelo", "221 O'Farrell St", "Apt #4B", "San Francisco", "CA", "US", "94102",
     "(415) 555-0134"},
    {"obrien_sean", "Seán O'Brien", "14 Grafton Street", "", "Dublin", "Co. Dublin", "IE", "D02 VF65",
     "+353 1 555 0199"},
    {"wxm_2020", "王小明", "朝阳区建国路88号", "SOHO现代城 A座 1203室", "北京", "北京市", "CN", "100022",
     "+86 10 5555 0101"},
    {"flefevre", "Françoise Lefèvre", "8 rue de l'Église", "Bâtiment B", "Lyon", "Rhône", "FR", "69002",
     "+33 4 55 55 01 02"},
    {"bjorn.angstrom", "Björn Ångström", "Storgatan 5", "", "Göteborg", "", "SE", "411 38", "+46 31 555 01 03"},
    {"mjgarcia_lopez", "María José García-López", "Calle de Alcalá 45", "Piso 2º Izq.", "Madrid", "Madrid", "ES",
     "28014", "+34 91 555 0104"},
    {"lina_li88", "李娜", "Flat 12A, Tower 3, Harbour View", "8 Tat Chee Avenue, Kowloon Tong", "Hong Kong", "", "HK",
     "", "+852 5555 0105"},
    {"annemarie_oneil", "Anne-Marie O'Neil", "c/o Tom & Jerry's Café", "77 King's Road", "London", "", "GB", "SW3 4NX",
     "+44 20 5555 0106"},
    {"lukasz.z", "Łukasz Żółkiewski", "ul. Świętokrzyska 30/63", "", "Warszawa", "mazowieckie", "PL", "00-116",
     "+48 22 555 01 07"},
    {"nguyen_van_an", "Nguyễn Văn An", "1200 Bay Street", "Suite 1010 <Reception>", "Toronto", "ON", "CA", "M5R 2A5",
     "+1 416 555 0108"},
    {"kiwi_kate", "Kate \"Kiwi\" Thompson", "3/15 Queen's Parade", "", "Auckland", "Auckland", "NZ", "1010",
     "+64 9 555 0109"},
    {"dave_smith_tx", "David Smith", "4500 Main St", "Unit 12 & 13", "Houston", "TX", "US", "77002", "(713) 555-0110"},
    {"tanaka.yui", "田中 結衣", "1-2-3 Shibuya", "Shibuya Mark City 5F", "Tokyo", "Tokyo", "JP", "150-0002",
     "+81 3 5555 0111"},
    {"renee_dubois", "Renée Dubois-Côté", "1450 rue Sainte-Catherine O", "App. 702", "Montréal", "QC", "CA", "H3G 1R3",
     "+1 514 555 0112"},
    {"chen_wei_tw", "陳偉", "No. 7, Sec. 5, Xinyi Rd", "Xinyi Dist., 10F-2", "Taipei City", "", "TW", "110",
     "+886 2 5555 0113"},
};

struct Product {
    const char *title;
    const char *categoryId;
    double price;
    bool variations;
};

// Titles with ampersands, angle brackets, quotes and Chinese, as sellers really write them.
const Product kProducts[] = {
    {"Salt & Pepper Shakers <Set of 2> Ceramic Panda 熊猫调味瓶", "38252", 12.99, false},
    {"Women's Silk Scarf \"Peony\" Hand-Rolled Edge 100% Mulberry 真丝围巾", "63861", 24.50, true},
    {"Men's Slim Fit Stretch Jeans Dark Wash W28-W38 & Free Belt", "11483", 29.99, true},
    {"Phone Case for iPhone 15 Pro Max <Shockproof> Clear & Slim", "20349", 8.99, true},
    {"Vintage Jade Pendant Necklace 925 Silver Chain – Gift Box 翡翠吊坠", "155101", 45.00, false},
    {"Wireless Bluetooth Headphones Over-Ear, 40h Battery & Mic", "112529", 39.99, true},
    {"Men's Automatic Mechanical Wristwatch Stainless Steel <Skeleton>", "31387", 89.00, false},
    {"Scented Soy Candle \"Jasmine & Green Tea\" 200g Glass Jar", "46782", 15.95, false},
    {"Yixing Zisha Clay Teapot 200ml Handmade 宜兴紫砂壶 Kung Fu Tea", "1044", 58.00, false},
    {"1000 Piece Jigsaw Puzzle \"Great Wall at Dawn\" Adults & Teens", "19183", 18.99, false},
    {"LED Bike Light Set USB Rechargeable Front & Rear <IPX5>", "177813", 16.49, false},
    {"Matte Lipstick Set 6 Colors Long-Lasting Velvet 哑光口红", "72248", 11.99, true},
    {"Women's Crossbody Bag PU Leather Small Shoulder Purse", "169291", 21.99, true},
    {"Ceramic Table Lamp Blue & White Porcelain 青花瓷台灯 40cm", "112581", 76.00, false},
    {"Fishing Lures Kit 50pcs Crankbait Spinner & Soft Baits", "36150", 19.99, false},
    {"Running Shoes Men's Breathable Mesh Sneakers US 7-12", "15709", 34.99, true},
};

const char *const kQuestions[] = {
    "Hi, can you ship to P.O. Box 123 & combine shipping with my other order?",
    "Is the colour exactly as in the picture? The listing says <blue> but it looks green to me.",
    "你好，请问这个可以发顺丰吗？我比较急，谢谢！",
    "Bonjour, est-ce que l'article est disponible en taille M ? Merci d'avance.",
    "Do you offer a discount for 5 pcs? I'd like to buy them as gifts for my team's \"Secret Santa\".",
    "I haven't received my package yet (ordered 3 weeks ago). Could you send me the tracking number?",
    "Is this item brand new & in its original packaging?",
    "Kann ich die Ware auch abholen? Ich wohne in München-Schwabing.",
};

const char *const kCheckoutMessages[] = {
    "Please ship ASAP & wrap it as a gift <3 谢谢!",
    "Leave at the back door if nobody's home. Don't ring the bell – baby sleeping.",
    "请用中文写发票抬头：张三 & 李四有限公司",
    "Please write \"FRAGILE\" on the box.",
    // Longer than the 250 characters a buyer's note is cut to on import.
    "Hello! I'm buying this for my grandmother's 90th birthday party on the 14th, so it would be wonderful if it "
    "could arrive before then. If possible, please include a small card saying \"Happy Birthday, Oma – with love "
    "from all of us & the kids\". Also, could you double-check the colour before shipping? Thank you so much!",
};

const char *const kDisputeTexts[] = {
    "I never received the item. Tracking shows it stuck in customs for 3 weeks & no updates.",
    "Buyer has not paid after 7 days and does not answer my messages.",
    "Package arrived empty <no item inside>. Please advise.",
    "买家一直不付款，请求取消交易。",
};

QString token(quint64 seed, int index) {
    Rng rng(seed * 1000003ULL + quint64(index));
    QByteArray raw;
    for (int i = 0; i < 96; ++i) {
        raw.append(char(rng.next() & 0xFF));
    }
    return QStringLiteral("AgAAAA**AQAAAA**aAAAAA**") + QString::fromLatin1(raw.toBase64());
}

QString apiText(Rng &rng, int length, const char *alphabet) {
    const int n = int(strlen(alphabet));
    QString s;
    for (int i = 0; i < length; ++i) {
        s += QLatin1Char(alphabet[rng.next() % n]);
    }
    return s;
}

QString description(const QString &title, Rng &rng) {
    const QString t = escapeXmlText(title);
    QString html = QStringLiteral("<div style=\"font-family:Arial,'Microsoft YaHei',sans-serif;max-width:960px\">"
                                  "<h1 style=\"color:#c0392b\">%1</h1>")
                       .arg(t);
    html += QStringLiteral("<table border=\"0\" cellpadding=\"4\"><tr><td><b>Condition:</b></td><td>Brand new &amp; "
                           "unused</td></tr><tr><td><b>Ships from:</b></td><td>Shenzhen, China &lt;warehouse "
                           "#%1&gt;</td></tr></table>")
                .arg(rng.range(1, 9));
    const int paragraphs = rng.range(6, 14);
    for (int i = 0; i < paragraphs; ++i) {
        html += QStringLiteral("<p>Feature %1: carefully made and inspected before shipping. Our team checks every "
                               "piece for scratches &amp; defects; if you're not 100%% satisfied, contact us "
                               "first – we'll make it right. 质量保证，假一赔十。</p>")
                    .arg(i + 1);
    }
    html += QStringLiteral("<h3>Shipping &amp; Returns</h3><ul><li>Handling time: 1-3 business days</li>"
                           "<li>ePacket delivery: 7-15 business days</li><li>30-day returns, buyer pays return "
                           "shipping</li></ul><p style=\"font-size:11px\">Don't hesitate to ask questions "
                           "&lt;we answer within 24h&gt;.</p></div>");
    return html;
}

} // namespace

namespace ScenarioGenerator {

void generate(const GeneratorOptions &opt, MarketState &state) {
    Rng rng(opt.seed);
    const QDateTime now = state.seedTime.isValid() ? state.seedTime : state.clock.now();
    const Site *site = SiteData::site(opt.siteId) ? SiteData::site(opt.siteId) : SiteData::site(0);
    const auto tree = CategoryTree::forSite(site->id, state.settings.categoryCount);
    const std::vector<int> leaves = tree->leaves();

    const int accountCount = std::max(1, opt.accounts);
    QStringList sellers;
    for (int i = 0; i < accountCount; ++i) {
        Account a;
        a.userId = QString::fromLatin1(kSellers[i % std::size(kSellers)]);
        if (i >= int(std::size(kSellers))) {
            a.userId += QString::number(i / int(std::size(kSellers)) + 1);
        }
        if (state.account(a.userId)) {
            continue;
        }
        a.password = QStringLiteral("password");
        a.token = token(opt.seed, i);
        a.siteId = site->id;
        a.email = a.userId + QStringLiteral("@example.com");
        a.feedbackScore = rng.range(50, 25000);
        a.registered = now.addDays(-rng.range(400, 3000));
        a.payPal.email = QStringLiteral("pay.%1@example.com").arg(QString(a.userId).replace('_', '.'));
        a.payPal.apiUser = QStringLiteral("%1_api1.example.com").arg(QString(a.userId).remove('.').remove('-'));
        a.payPal.apiPassword = apiText(rng, 16, "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789");
        a.payPal.apiSignature = apiText(rng, 56, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-");
        if (i % 4 != 3) {
            Store store;
            store.name = QStringLiteral("%1 Store & More").arg(a.userId);
            store.description = QStringLiteral("Quality goods from Shenzhen – 深圳直发");
            store.subscription = i % 2 ? QStringLiteral("Premium") : QStringLiteral("Basic");
            store.categories = {{1, QStringLiteral("Other"), 0, {}},
                                {2,
                                 QStringLiteral("Home & Kitchen"),
                                 1,
                                 {{21, QStringLiteral("Tea Sets & Teapots"), 0, {}},
                                  {22, QStringLiteral("Salt & Pepper <Shakers>"), 1, {}}}},
                                {3, QStringLiteral("Women's Fashion"), 2, {{31, QStringLiteral("Scarves"), 0, {}}}},
                                {4, QStringLiteral("电子产品 Electronics"), 3, {}}};
            a.store = store;
        }
        state.accounts.append(a);
        sellers.append(a.userId);
    }
    if (sellers.isEmpty()) {
        return;
    }

    QStringList items;
    for (int i = 0; i < opt.listings; ++i) {
        Listing l;
        l.seller = sellers[i % sellers.size()];
        l.itemId = state.newId("item");
        l.siteId = site->id;
        l.currency = site->currency;
        l.country = QStringLiteral("CN");
        l.location = rng.chance(50) ? QStringLiteral("Shenzhen, Guangdong") : QStringLiteral("Yiwu, Zhejiang 义乌");
        const Product &p = kProducts[rng.next() % std::size(kProducts)];
        const bool anchored = rng.chance(70) && tree->find(QString::fromLatin1(p.categoryId));
        if (anchored) {
            l.title = QString::fromUtf8(p.title);
            l.categoryId = QString::fromLatin1(p.categoryId);
            l.startPrice = p.price;
        } else {
            const Category &c = tree->categories()[leaves[rng.next() % leaves.size()]];
            l.categoryId = c.id;
            l.title = QStringLiteral("%1 – Lot of %2 <New> & Free Shipping").arg(c.name).arg(rng.range(2, 20));
            l.startPrice = rng.range(199, 9999) / 100.0;
        }
        l.title = l.title.left(80);
        l.sku = QStringLiteral("SKU-%1-%2").arg(l.categoryId).arg(i + 1, 4, 10, QLatin1Char('0'));
        l.description = description(l.title, rng);
        l.listingType = rng.chance(15) ? QStringLiteral("Chinese") : QStringLiteral("FixedPriceItem");
        l.duration = l.isAuction() ? QStringLiteral("Days_7") : QStringLiteral("GTC");
        l.startTime = now.addSecs(-qint64(rng.range(1, opt.days + 20)) * 86400 + rng.range(0, 86399));
        l.endTime = l.startTime.addDays(SiteData::durationDays(l.duration));
        l.quantity = l.isAuction() ? 1 : rng.range(5, 200);
        l.currentPrice = l.startPrice;
        l.buyItNowPrice = l.isAuction() && rng.chance(40) ? l.startPrice * 2 : 0;
        l.payPalEmail = state.account(l.seller)->payPal.email;
        l.paymentMethods = {QStringLiteral("PayPal")};
        l.dispatchTimeMax = rng.range(1, 5);
        l.conditionId = QStringLiteral("1000");
        l.hitCounter = QStringLiteral("BasicStyle");
        l.hitCount = rng.range(0, 900);
        l.watchCount = rng.range(0, 40);
        l.pictureUrls = {QStringLiteral("https://i.ebayimg.com/images/g/%1/s-l1600.jpg").arg(l.itemId)};
        l.galleryUrl = l.pictureUrls.first();
        l.bestOfferEnabled = !l.isAuction() && rng.chance(50);
        for (const ShippingServiceInfo &s : SiteData::shippingServices(site->id)) {
            if (!s.international && l.shipping.size() < 2 && (s.category == "ECONOMY" || s.category == "STANDARD")) {
                l.shipping.append(
                    {s.service, l.shipping.isEmpty() ? 0.0 : 4.99, 0, int(l.shipping.size()) + 1, false, {}});
            }
        }
        l.shipping.append({QStringLiteral("ePacketChinaInternational"), 6.5, 1.5, 1, true, {"Worldwide"}});
        l.returnPolicy = {{"ReturnsAcceptedOption", "ReturnsAccepted"},
                          {"RefundOption", "MoneyBack"},
                          {"ReturnsWithinOption", "Days_30"},
                          {"ShippingCostPaidByOption", "Buyer"},
                          {"Description", "Returns accepted within 30 days & item must be unused."}};
        for (const SpecificRule &r : tree->specifics(*tree->find(l.categoryId))) {
            if (r.required || rng.chance(50)) {
                l.itemSpecifics.append({r.name, {r.values.at(int(rng.next() % r.values.size()))}});
            }
        }
        if (anchored && p.variations && !l.isAuction()) {
            const QStringList sizes = {"S", "M", "L", "XL"};
            const QStringList colors = {"Black", "Navy Blue", "Rosé Pink"};
            l.variationSpecificsSet = {{"Size", sizes}, {"Color", colors}};
            VariationPictures pics;
            pics.specificName = QStringLiteral("Color");
            for (const QString &c : colors) {
                pics.urlsByValue.insert(c, {QStringLiteral("https://i.ebayimg.com/images/g/%1-%2/s-l1600.jpg")
                                                .arg(l.itemId, QString(c).remove(' '))});
                for (const QString &sz : sizes) {
                    Variation v;
                    v.sku = QStringLiteral("%1-%2-%3").arg(l.sku, QString(c).remove(' ').left(4).toUpper(), sz);
                    v.startPrice = l.startPrice + (sz == "XL" ? 2 : 0);
                    v.quantity = rng.range(3, 30);
                    v.specifics = {{"Size", {sz}}, {"Color", {c}}};
                    l.variations.append(v);
                }
            }
            l.variationPictures = pics;
            l.quantity = 0;
            for (const Variation &v : l.variations) {
                l.quantity += v.quantity;
            }
        }
        items.append(l.itemId);
        state.listings.insert(l.itemId, l);
    }
    if (items.isEmpty()) {
        return;
    }

    QList<int> unpaidOrders;
    QList<int> shippedOrders;
    for (int i = 0; i < opt.orders; ++i) {
        qsizetype pick = qsizetype(rng.next() % items.size());
        // An auction sells once: its winner is its only buyer.
        for (qsizetype tries = 0; tries < items.size() && state.listings[items[pick]].isAuction() &&
                                  state.listings[items[pick]].quantitySold > 0;
             ++tries) {
            pick = (pick + 1) % items.size();
        }
        Listing &l = state.listings[items[pick]];
        if (l.isAuction() && l.quantitySold > 0) {
            continue;
        }
        const Buyer &b = kBuyers[rng.next() % std::size(kBuyers)];
        Order o;
        o.seller = l.seller;
        o.itemId = l.itemId;
        o.transactionId = state.newId("transaction");
        o.orderId = o.itemId + '-' + o.transactionId;
        o.buyer = QString::fromUtf8(b.userId);
        o.buyerEmail = o.buyer + QStringLiteral("@example.com");
        o.address = {QString::fromUtf8(b.name),  QString::fromUtf8(b.street1), QString::fromUtf8(b.street2),
                     QString::fromUtf8(b.city),  QString::fromUtf8(b.state),   QString::fromUtf8(b.country),
                     QString::fromUtf8(b.phone), QString::fromUtf8(b.postal)};
        o.buyerFirstName = o.address.name.section(' ', 0, 0);
        o.buyerLastName = o.address.name.section(' ', 1);
        o.quantity = l.isAuction() ? 1 : (rng.chance(80) ? 1 : rng.range(2, 4));
        o.currency = l.currency;
        o.created = now.addSecs(-qint64(rng.range(0, opt.days * 86400)));
        if (o.created < l.startTime) {
            o.created = l.startTime.addSecs(rng.range(600, 86400));
        }
        if (o.created > now) {
            o.created = now.addSecs(-60);
        }
        if (!l.variations.isEmpty()) {
            const Variation &v = l.variations[int(rng.next() % l.variations.size())];
            o.variationSku = v.sku;
            o.variationSpecifics = v.specifics;
            o.price = v.startPrice;
        } else {
            o.price = l.currentPrice;
        }
        const ShippingOption &ship = l.shipping.first();
        o.shippingService = ship.service;
        o.shippingCost = ship.cost;
        // Every twentieth order is pending and the next one unpaid, so a generated marketplace always
        // has both, whatever the dice say.
        int roll = rng.range(1, 100);
        if (i % 20 == 7) {
            roll = 81;
        } else if (i % 20 == 8) {
            roll = 100;
        }
        if (roll <= 80) {
            o.paidTime = o.created.addSecs(rng.range(60, 7200));
            o.amountPaid = o.price * o.quantity + o.shippingCost;
            o.externalTransactionId = state.newId("paypal");
            o.payerId = apiText(rng, 13, "ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
            // The dice are thrown whatever the date, so a seed gives the same marketplace on any day.
            const bool ships = rng.chance(60);
            if (o.paidTime.daysTo(now) >= 2 && ships) {
                o.shippedTime = o.paidTime.addSecs(rng.range(3600, 2 * 86400));
                if (rng.chance(70)) {
                    o.trackingNumber = QStringLiteral("LX%1CN").arg(rng.range(100000000, 999999999));
                    o.carrier = QStringLiteral("ChinaPost");
                }
            }
        } else if (roll <= 85) {
            o.payPalStatus = QStringLiteral("Pending");
            o.payPalPendingReason = QStringLiteral("echeck");
            o.paymentStatus = QStringLiteral("PayPalPaymentInProcess");
            o.completeStatus = QStringLiteral("Pending");
            o.externalTransactionId = state.newId("paypal");
            o.payerId = apiText(rng, 13, "ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
        } else {
            o.checkoutStatus = QStringLiteral("CheckoutIncomplete");
            o.completeStatus = QStringLiteral("Incomplete");
            o.payPalStatus.clear();
        }
        if (rng.chance(30)) {
            o.checkoutMessage = QString::fromUtf8(kCheckoutMessages[rng.next() % std::size(kCheckoutMessages)]);
        }
        if (!o.externalTransactionId.isEmpty() && rng.chance(30)) {
            o.payPalNote =
                QStringLiteral("Note from buyer: %1")
                    .arg(o.checkoutMessage.isEmpty() ? QStringLiteral("Thanks & regards!") : o.checkoutMessage);
        }
        o.salesRecordNumber = state.nextSalesRecord(o.seller);
        o.finalValueFee = qRound((o.price * o.quantity + o.shippingCost) * 10.0) / 100.0;
        o.lastModified = std::max({o.created, o.paidTime.isValid() ? o.paidTime : o.created,
                                   o.shippedTime.isValid() ? o.shippedTime : o.created});
        l.quantitySold += o.quantity;
        l.quantity = std::max(l.quantity, l.quantitySold);
        if (l.isAuction()) {
            l.bidCount = std::max(l.bidCount, rng.range(1, 12));
            l.endTime = std::min(l.endTime, o.created);
        }
        for (Variation &v : l.variations) {
            if (v.sku == o.variationSku) {
                v.quantitySold += o.quantity;
                v.quantity = std::max(v.quantity, v.quantitySold);
            }
        }
        if (!o.isPaid() && o.payPalStatus.isEmpty()) {
            unpaidOrders.append(int(state.orders.size()));
        }
        if (o.shippedTime.isValid()) {
            shippedOrders.append(int(state.orders.size()));
        }
        state.orders.append(o);
        if (o.shippedTime.isValid() && rng.chance(50)) {
            Feedback f;
            f.feedbackId = state.newId("feedback");
            f.seller = o.seller;
            f.itemId = o.itemId;
            f.transactionId = o.transactionId;
            f.commentingUser = o.buyer;
            f.targetUser = o.seller;
            f.role = QStringLiteral("Seller");
            f.type = rng.chance(90) ? QStringLiteral("Positive") : QStringLiteral("Neutral");
            f.text = f.type == "Positive" ? QStringLiteral("A+++ fast shipping & exactly as described!")
                                          : QStringLiteral("Item OK but took 5 weeks <slow>.");
            f.itemTitle = l.title;
            f.itemPrice = o.price;
            f.currency = o.currency;
            f.time = o.shippedTime.addDays(rng.range(5, 20));
            if (f.time > now) {
                f.time = now.addSecs(-30);
            }
            state.feedback.append(f);
        }
    }

    for (int i = 0; i < opt.messages; ++i) {
        const Listing &l = state.listings[items[int(rng.next() % items.size())]];
        const Buyer &b = kBuyers[rng.next() % std::size(kBuyers)];
        MemberMessage m;
        m.messageId = state.newId("message");
        m.seller = l.seller;
        m.itemId = l.itemId;
        m.sender = QString::fromUtf8(b.userId);
        m.senderEmail = m.sender + QStringLiteral("@example.com");
        m.body = QString::fromUtf8(kQuestions[rng.next() % std::size(kQuestions)]);
        m.subject = QStringLiteral("%1 sent a message about %2 #%3").arg(m.sender, l.title.left(30), l.itemId);
        static const char *const types[] = {"General", "Shipping", "Payment", "CustomizedSubject"};
        m.questionType = QString::fromLatin1(types[rng.next() % std::size(types)]);
        m.created = now.addSecs(-qint64(rng.range(0, opt.days * 86400)));
        m.modified = m.created;
        if (rng.chance(30)) {
            m.status = QStringLiteral("Answered");
            m.response = QStringLiteral("Thanks for asking – yes, we can do that & ship tomorrow.");
            m.modified = m.created.addSecs(3600);
        }
        state.messages.append(m);
    }

    for (int i = 0; i < opt.disputes; ++i) {
        const bool upi = !unpaidOrders.isEmpty() && (shippedOrders.isEmpty() || rng.chance(60));
        QList<int> &pool = upi ? unpaidOrders : shippedOrders;
        if (pool.isEmpty()) {
            break;
        }
        const Order &o = state.orders[pool.takeAt(int(rng.next() % pool.size()))];
        Dispute d;
        d.disputeId = state.newId("dispute");
        d.seller = o.seller;
        d.buyer = o.buyer;
        d.itemId = o.itemId;
        d.transactionId = o.transactionId;
        d.recordType = upi ? QStringLiteral("UnpaidItem") : QStringLiteral("ItemNotReceived");
        d.state = upi ? QStringLiteral("UnpaidItemOpen") : QStringLiteral("NotReceivedNoSellerResponse");
        d.status = upi ? QStringLiteral("WaitingForBuyerResponse") : QStringLiteral("WaitingForSellerResponse");
        d.awaitingSeller = !upi;
        d.reason = upi ? QStringLiteral("BuyerHasNotPaid") : QStringLiteral("ItemNotReceived");
        d.explanation = upi ? QStringLiteral("BuyerNotPaid") : QStringLiteral("BuyerNoLongerWantsItem");
        d.created = std::min(now.addSecs(-3600), o.created.addDays(upi ? 4 : 20));
        d.modified = d.created;
        const int count = rng.range(1, 3);
        for (int k = 0; k < count; ++k) {
            DisputeMessage m;
            m.messageId = state.newId("dmessage");
            m.source = k % 2 == 0 ? (upi ? QStringLiteral("Seller") : QStringLiteral("Buyer")) : QStringLiteral("eBay");
            m.text = QString::fromUtf8(kDisputeTexts[rng.next() % std::size(kDisputeTexts)]);
            m.created = d.created.addSecs(k * 3600);
            d.modified = std::max(d.modified, m.created);
            d.messages.append(m);
        }
        state.disputes.append(d);
    }

    QStringList offerItems;
    for (const QString &id : items) {
        if (state.listings[id].bestOfferEnabled) {
            offerItems.append(id);
        }
    }
    for (int i = 0; i < opt.offers && !offerItems.isEmpty(); ++i) {
        const Listing &l = state.listings[offerItems[int(rng.next() % offerItems.size())]];
        const Buyer &b = kBuyers[rng.next() % std::size(kBuyers)];
        BestOffer bo;
        bo.offerId = state.newId("offer");
        bo.itemId = l.itemId;
        bo.seller = l.seller;
        bo.buyer = QString::fromUtf8(b.userId);
        bo.buyerEmail = bo.buyer + QStringLiteral("@example.com");
        bo.buyerFeedback = rng.range(0, 800);
        bo.buyerPostalCode = QString::fromUtf8(b.postal);
        bo.price = qRound(l.currentPrice * rng.range(60, 95)) / 100.0;
        bo.quantity = rng.chance(85) ? 1 : rng.range(2, 5);
        if (rng.chance(50)) {
            bo.buyerMessage = QStringLiteral("Would you take %1 for %2? I'll pay right away & leave 5★ feedback.")
                                  .arg(formatAmount(bo.price))
                                  .arg(bo.quantity);
        }
        bo.created = now.addSecs(-qint64(rng.range(600, 40 * 3600)));
        bo.expiration = bo.created.addDays(2);
        state.offers.append(bo);
    }
}

} // namespace ScenarioGenerator
