#include "ListingTestSupport.h"

#include "engine/EngineSettings.h"
#include "import/ImportBatch.h"
#include "listings/ListingImportLock.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QDomDocument>

namespace {

// The recorded GetItem answer as a page of GetSellerList: its Item, byte-order mark, tabs and the
// elements newer than the compatibility level all kept.
QByteArray getItemAsPage() {
    QByteArray page = fixtureBytes(QStringLiteral("EbayServiceGetItemResponseWithItemSku.xml"));
    page.replace("GetItemResponse", "GetSellerListResponse");
    page.replace("\t<Item>\n", "\t<ItemArray>\n\t<Item>\n");
    page.replace("\t</Item>\n", "\t</Item>\n\t</ItemArray>\n");
    return page;
}

QDomElement rootOf(const QByteArray &xml, QDomDocument &doc) {
    EXPECT_TRUE(doc.setContent(xml));
    return doc.documentElement();
}

QString page(const QStringList &items) {
    QString body;
    for (const QString &item : items) {
        body += item;
    }
    return QStringLiteral("<GetSellerListResponse xmlns=\"urn:ebay:apis:eBLBaseComponents\"><Ack>Success</Ack>"
                          "<ItemArray>%1</ItemArray><PageNumber>1</PageNumber></GetSellerListResponse>")
        .arg(body);
}

QString item(const QString &id, const QString &title) {
    return QStringLiteral("<Item><ItemID>%1</ItemID><Title>%2</Title></Item>").arg(id, title);
}

class PageImportTest : public ListingImportTest {
protected:
    bool importPage(const QByteArray &xml, const QString &account = QStringLiteral("shop1")) {
        SellerListImport import(*m_ctx, m_log, TradingEnvironment::read(m_home->home()));
        import.Prepare(account, QDate::currentDate(), QDate::currentDate());
        QDomDocument doc;
        const bool stored = import.ImportSellerListPage(rootOf(xml, doc));
        m_added = import.added();
        m_known = import.known();
        return stored;
    }

    QStringList rowOf(const QString &itemId, const QStringList &columns) {
        QStringList values;
        for (const QString &c : columns) {
            values << column(QStringLiteral("select %1 from sor_tab_items where eBayItemID='%2'").arg(c, itemId))
                          .value(0, QStringLiteral("<no row>"));
        }
        return values;
    }

    int m_added = 0;
    int m_known = 0;
};

struct Expected {
    const char *column;
    QString value;
};

TEST_P(PageImportTest, RecordedAnswersFillTheItemsColumns) {
    const QList<Expected> getItem{
        {"AutoPay", "false"},
        {"BuyItNowPrice", "0.0"},
        {"Country", "US"},
        {"Currency99", "USD"},
        {"Description", ""},
        {"StartTime", "2014-05-02T13:07:23.000Z"},
        {"EndTime", "2014-06-01T13:07:23.000Z"},
        {"ViewItemURL", "http://cgi.sandbox.ebay.com/levis-501-teenager-Trousers-/110142400319"},
        {"ListingDuration", "GTC"},
        {"ListingType", "FixedPriceItem"},
        {"Location", "Seattle, Washington"},
        {"PaymentMethods", "PayPal"},
        {"HitCounter", "NoHitCounter"},
        {"PrimaryCategory_CategoryID", "11483"},
        {"Quantity", "900"},
        {"ReservePrice", "0.0"},
        {"HitCount", "0"},
        {"BidCount", "0"},
        {"QuantitySold", "4"},
        {"EbayStatus", "1"},
        {"Site", "US"}, // the item's, not its seller's
        {"StartPrice", "1.12"},
        {"TimeLeft", QStringLiteral("29天 18时52分20秒")},
        {"Title", "levis 501 teenager Trousers"},
        {"SKU", "TestSku501Tr"},
        {"PictureDetails_PictureURL", "http://i.ebayimg.sandbox.ebay.com/00/s/MzY1WDQ1Nw==/"
                                      "$(KGrHqNHJEwFMV+N6SDcBTY5UR(kbg~~60_1.JPG?set_id=8800005007"},
        {"DispatchTimeMax", "2"},
        {"LotSize", ""},
        {"ConditionID", "1000"},
        {"Storefront_StoreCategoryID", "1"},
        {"account_name", "shop1"},
        {"command_name", "AddItem"},
        {"Shipping_ID", "1"},
        {"ReturnPolicy_ID", "1"},
        {"ItemSpecifics_No", "1"},
        {"Storefront_StoreCategory2ID", "<null>"}, // not part of the import
    };
    // The recorded page holds a bare listing: it ended, and has no store category, no title.
    const QList<Expected> sellerList{
        {"StartTime", "2014-01-27T21:12:54.000Z"},
        {"EndTime", "2014-02-03T21:12:54.000Z"},
        {"EbayStatus", "0"},
        {"Storefront_StoreCategoryID", ""},
        {"Title", ""},
        {"TimeLeft", ""},
        {"ConditionID", "1000"},
        {"Shipping_ID", "1"},
        {"account_name", "shop1"},
    };
    const struct {
        const char *name;
        QByteArray answer;
        const char *itemId;
        QList<Expected> expected;
    } cases[] = {
        {"GetItem", getItemAsPage(), "110142400319", getItem},
        {"GetSellerList", fixtureBytes(QStringLiteral("EbayServiceGetSellerListResponseWith1PageOf4Contains1Item.xml")),
         "110136942332", sellerList},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.answer.startsWith("\xEF\xBB\xBF"));
        ASSERT_TRUE(importPage(c.answer));
        EXPECT_EQ(m_added, 1);
        QStringList columns;
        QStringList expected;
        for (const Expected &e : c.expected) {
            columns << QLatin1String(e.column);
            expected << e.value;
        }
        EXPECT_EQ(rowOf(QLatin1String(c.itemId), columns), expected) << columns.join(u',').toStdString();
    }
}

TEST_P(PageImportTest, AListingIsStoredOnceWhateverAccountHasIt) {
    exec(QStringLiteral("insert into sor_tab_items(eBayItemID,account_name,Title) values('300','shop2','kept')"));
    const QByteArray answer =
        page({item("100", "first"), item("200", "second"), item(" 100 ", "again"), item("300", "shop2's")}).toUtf8();
    ASSERT_TRUE(importPage(answer));
    EXPECT_EQ(m_added, 2);
    EXPECT_EQ(m_known, 2);
    EXPECT_EQ(column(QStringLiteral("select eBayItemID||'|'||account_name||'|'||Title from sor_tab_items "
                                    "order by eBayItemID")),
              (QStringList{"100|shop1|first", "200|shop1|second", "300|shop2|kept"}));

    ASSERT_TRUE(importPage(answer));
    EXPECT_EQ(m_added, 0);
    EXPECT_EQ(m_known, 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_items")), 3);
}

TEST_P(PageImportTest, OneImportAtATimePerAccount) {
    const QString stale = QDateTime::currentDateTimeUtc().addSecs(-700).toString(Qt::ISODate);
    const QString fresh = QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODate);
    const QString here = Platform::machineId();
    ASSERT_FALSE(here.isEmpty());
    const QString alive = QString::number(QCoreApplication::applicationPid());
    QProcess finished;
    finished.start(QStringLiteral("true"), {});
    ASSERT_TRUE(finished.waitForStarted());
    const QString gone = QString::number(finished.processId());
    ASSERT_TRUE(finished.waitForFinished());
    const QString elsewhere = QStringLiteral("other-run desk-7 pid %1 machine 0123456789abcdef").arg(gone);
    const struct {
        const char *name;
        QString heldSince; // empty: nobody holds shop1
        QString owner;
        ListingImportLock::Take expected;
    } cases[] = {
        {"free", {}, {}, ListingImportLock::Take::Taken},
        {"held", fresh, QStringLiteral("other-run desk-7 pid 1"), ListingImportLock::Take::Busy},
        {"abandoned", stale, QStringLiteral("other-run desk-7 pid 1"), ListingImportLock::Take::TakenOver},
        {"unreadable", QStringLiteral("yesterday"), QStringLiteral("other-run desk-7 pid 1"),
         ListingImportLock::Take::TakenOver},
        {"held by a running program here", fresh, QStringLiteral("other-run desk-7 pid %1 machine %2").arg(alive, here),
         ListingImportLock::Take::Busy},
        {"left by a crash here", fresh, QStringLiteral("other-run desk-7 pid %1 machine %2").arg(gone, here),
         ListingImportLock::Take::TakenOver},
        // Its process ids mean nothing on this computer.
        {"held on another computer", fresh, elsewhere, ListingImportLock::Take::Busy},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from sor_tab_Params"));
        if (!c.heldSince.isEmpty()) {
            exec(QStringLiteral("insert into sor_tab_Params(command_name,account_name,Param1,Param2) values"
                                "('SorvaneImport','shop1','%1','%2')")
                     .arg(c.owner, c.heldSince));
        }
        {
            ListingImportLock lock(*m_ctx, QStringLiteral("shop1"), 600);
            EXPECT_EQ(lock.take(), c.expected);
            // The other account is never in the way.
            ListingImportLock other(*m_ctx, QStringLiteral("shop2"), 600);
            EXPECT_EQ(other.take(), ListingImportLock::Take::Taken);
            if (c.expected == ListingImportLock::Take::Busy) {
                EXPECT_TRUE(lock.holder().startsWith(QStringLiteral("desk-7"))) << lock.holder().toStdString();
            } else {
                // A run of this very program holds it now.
                ListingImportLock second(*m_ctx, QStringLiteral("shop1"), 600);
                EXPECT_EQ(second.take(), ListingImportLock::Take::Busy);
            }
        }
        // Runs let go when they end; the other program's row stays.
        EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_Params where account_name in ('shop1','shop2')")),
                  c.expected == ListingImportLock::Take::Busy ? 1 : 0);
    }
}

TEST_P(PageImportTest, ARunWhoseAccountWasTakenOverStoresNothingMore) {
    ListingImportLock lock(*m_ctx, QStringLiteral("shop1"), 600);
    ASSERT_EQ(lock.take(), ListingImportLock::Take::Taken);
    ImportBatch batch(*m_ctx, m_log, QStringLiteral("GetSellerList"));
    EXPECT_TRUE(batch.run([&](ImportBatch &b) { return lock.holdForPage(b); }));
    // Another run found the row stale and took it.
    exec(QStringLiteral("update sor_tab_Params set Param1='thief' where account_name='shop1'"));
    EXPECT_FALSE(batch.run([&](ImportBatch &b) { return lock.holdForPage(b); }));
    EXPECT_FALSE(lock.isHeld());
    lock.release();
    EXPECT_EQ(value(QStringLiteral("select Param1 from sor_tab_Params where account_name='shop1'")), "thief");
}

INSTANTIATE_FOR_BACKENDS(PageImportTest);

} // namespace
