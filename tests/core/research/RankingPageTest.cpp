/*
 * Checks that RankingPage::html turns every field of a ranked item into escaped text, and that
 * rankBySales puts items in order of quantity sold. The page test runs a table of cases. Each case
 * builds one item, renders it alone, and looks for the strings that must appear and the strings
 * that must not. A link or gallery image is emitted only for web addresses, and a quote inside an
 * address never closes the attribute.
 */
#include "research/RankingPage.h"

#include <gtest/gtest.h>

namespace {

using ResearchAnswers::RankedItem;

// Only the title and the two addresses vary. Price, quantity sold and user id are fixed values
// holding markup and a quote, so every case also checks that these three cells come out escaped.
RankedItem item(const QString &title, const QString &url, const QString &gallery) {
    RankedItem i;
    i.title = title;
    i.url = url;
    i.galleryUrl = gallery;
    i.currentPrice = QStringLiteral("<b>1</b>");
    i.quantitySold = QStringLiteral("3\"");
    i.userId = QStringLiteral("<img src=x onerror=alert(1)>");
    return i;
}

// Whatever an answer carries, the page shows it as text and links only to web addresses.
TEST(RankingPageTest, EveryValueOfTheAnswerIsText) {
    struct Case {
        const char *name;
        RankedItem item;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"script in the title",
         item(QStringLiteral("Lamp <script>document.title='ran'</script> & Shade"), QStringLiteral("https://s/itm/1"),
              QStringLiteral("https://i/1.jpg")),
         {QStringLiteral("Lamp &lt;script&gt;document.title='ran'&lt;/script&gt; &amp; Shade</a>"),
          QStringLiteral("<a href=\"https://s/itm/1\" target=\"_blank\">"),
          QStringLiteral("<img src=\"https://i/1.jpg\">"),
          QStringLiteral("<td>&lt;b&gt;1&lt;/b&gt;</td><td>3&quot;</td><td>&lt;img src=x onerror=alert(1)&gt;</td>")},
         {QStringLiteral("<script"), QStringLiteral("<b>"), QStringLiteral("<img src=x")}},
        {"addresses that are not web addresses",
         item(QStringLiteral("Lamp"), QStringLiteral("javascript:document.title='ran'"),
              QStringLiteral("javascript:alert(1)")),
         {QStringLiteral("<td>Lamp</td>")},
         {QStringLiteral("javascript:"), QStringLiteral("<a ")}},
        {"quotes in an address",
         item(QStringLiteral("Lamp"), QStringLiteral("https://s/itm/1\" onmouseover=\"alert(1)"),
              QStringLiteral("https://i/1.jpg\"><script>x</script>")),
         {},
         {QStringLiteral("\" onmouseover"), QStringLiteral("<script"), QStringLiteral("\">&lt;script")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString page = RankingPage::html({c.item});
        for (const QString &p : c.present) {
            EXPECT_TRUE(page.contains(p)) << p.toStdString() << "\n" << page.toStdString();
        }
        for (const QString &a : c.absent) {
            EXPECT_FALSE(page.contains(a)) << a.toStdString() << "\n" << page.toStdString();
        }
    }
}

TEST(RankingPageTest, NumbersSoldRankNumericallyAndTiesKeepTheirOrder) {
    QList<RankedItem> items;
    // The items get ids 0 to 5 in input order, so the expected list shows how each item moved. The
    // numeric values go in descending order: 100, 10, 10, 9, 2. The non-number "x" goes last. The
    // two "10" items stay as 1 before 4, which shows the sort is stable.
    for (const char *sold : {"9", "10", "x", "100", "10", "2"}) {
        RankedItem i;
        i.quantitySold = QLatin1String(sold);
        i.itemId = QString::number(items.size());
        items << i;
    }
    ResearchAnswers::rankBySales(items);
    QStringList order;
    for (const RankedItem &i : items) {
        order << i.quantitySold + u'#' + i.itemId;
    }
    EXPECT_EQ(order, (QStringList{"100#3", "10#1", "10#4", "9#0", "2#5", "x#2"}));
}

} // namespace
