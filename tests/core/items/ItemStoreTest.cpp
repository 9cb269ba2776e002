/*
 * Tests ItemStore, which saves and loads item records and supplies defaults for new ones, on both
 * backends. Each test runs as user Admin with CurrentMenuID 1. Helpers run SQL, read a single
 * value, count rows, build a minimal request that can be saved, and write a specifics row through
 * SqlDialect. The tests show that a save commits its specifics row and the user's defaults
 * together, and that a failure anywhere leaves the database, config file and session as they were.
 * They also cover the live editor's refusal to recreate a vanished item, and how site lookup and
 * loading fill the session.
 */
#include "TestHome.h"

#include "items/ItemStore.h"
#include "settings/IniFile.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ItemStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
        // SaveItem stores defaults in the sor_tab_users row with this name, which the checks read
        // back by UserName='Admin'.
        m_ctx->Session.UserName = QStringLiteral("Admin");
        m_ctx->CurrentMenuID = 1;
    }

    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
    }
    QString value(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
            return {};
        }
        // A null is returned as <null> so that it can be told apart from an empty text.
        return q.isNull(0) ? QStringLiteral("<null>") : q.value(0).toString();
    }
    int count(const QString &table) { return value(QStringLiteral("select count(*) from ") + table).toInt(); }

    // A title, a category and a listing type: enough to be saved.
    static ItemStore::SaveRequest request(const QString &title) {
        ItemStore::SaveRequest r;
        // Site Germany, country DE, location Köln, dispatch time 2 and the two ids are the values
        // the defaults test expects to find again after a save.
        r.texts = {{QStringLiteral("Title"), title},
                   {QStringLiteral("PrimaryCategory_CategoryID"), QStringLiteral("11483")},
                   {QStringLiteral("ListingType"), QStringLiteral("FixedPriceItem")},
                   {QStringLiteral("Site"), QStringLiteral("Germany")},
                   {QStringLiteral("Country"), QStringLiteral("DE")},
                   {QStringLiteral("Location"), QStringLiteral("Köln")},
                   {QStringLiteral("ListingDuration"), QStringLiteral("Days_30")},
                   {QStringLiteral("DispatchTimeMax"), QStringLiteral("2")},
                   {QStringLiteral("Shipping_ID"), QStringLiteral("1")},
                   {QStringLiteral("ReturnPolicy_ID"), QStringLiteral("1")}};
        return r;
    }

    // Writes a specifics row as the specifics page will, and answers its number.
    static int writeSpecificsRow(QSqlDatabase &db, QString *error) {
        QSqlQuery q(db);
        // insertText builds an insert of the single name column. insertReturningId runs it and
        // answers the generated ItemSpecifics_No, or an invalid value on failure, in which case
        // the query's error is handed back and the result is -1.
        q.prepare(SqlDialect::forDatabase(db).insertText(QStringLiteral("sor_tab_ItemSpecifics"),
                                                         {QStringLiteral("ItemSpecifics_NameValueList0_Name")},
                                                         QStringLiteral("ItemSpecifics_No")));
        q.bindValue(QStringLiteral(":ItemSpecifics_NameValueList0_Name"), QStringLiteral("Brand"));
        const QVariant id = SqlDialect::forDatabase(db).insertReturningId(q, QStringLiteral("ItemSpecifics_No"));
        if (!id.isValid()) {
            *error = q.lastError().text();
            return -1;
        }
        return id.toInt();
    }

    qint64 insertItem(const QString &table, const QString &title) {
        // Every such row points at specifics row 7, and the new row's LocalNo is taken as the
        // table's largest.
        exec(QStringLiteral("insert into %1(Title,ItemSpecifics_No) values('%2',7)").arg(table, title));
        return value(QStringLiteral("select max(LocalNo) from ") + table).toLongLong();
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

struct FailureCase {
    const char *name;
    const char *tableAway; // renamed before the save, so that writing to it fails
    // When set, the writer inserts its row and then reports failure, so the save must also undo
    // that insert.
    bool specificsFail;
};

TEST_P(ItemStoreTest, AFailingSaveWritesNothingAndChangesNothing) {
    const FailureCase cases[] = {
        {"the specifics row cannot be written", nullptr, true},
        {"the draft cannot be written", "sor_tab_temp_items", false},
        {"the user's defaults cannot be written", "sor_tab_users", false},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        const int specificsBefore = count(QStringLiteral("sor_tab_ItemSpecifics"));
        // While a table is renamed to away, the checks must read it under that name.
        const QString draftsTable = QLatin1String(c.tableAway) == QLatin1String("sor_tab_temp_items")
                                        ? QStringLiteral("away")
                                        : QStringLiteral("sor_tab_temp_items");
        const QString usersTable = QLatin1String(c.tableAway) == QLatin1String("sor_tab_users")
                                       ? QStringLiteral("away")
                                       : QStringLiteral("sor_tab_users");
        // Renaming makes the named table missing at save time, so the save's write to it fails.
        if (c.tableAway) {
            exec(QStringLiteral("alter table %1 rename to away").arg(QLatin1String(c.tableAway)));
        }
        // A copy of the session, used to show that a failed save changes none of its defaults.
        const TSession before = m_ctx->Session;

        ItemStore store(*m_ctx, ItemEditorSpec::draft());
        ItemStore::SaveRequest r = request(QStringLiteral("Teapot"));
        // The writer always inserts its row in the save's database before it may fail. An
        // unchanged specifics count below therefore proves the insert was rolled back along with
        // everything else.
        r.writeSpecifics = [&](QSqlDatabase &db, QString *error) {
            const int number = writeSpecificsRow(db, error);
            if (c.specificsFail) {
                *error = QStringLiteral("specifics refused");
                return -1;
            }
            return number;
        };
        const ItemStore::SaveResult result = store.SaveItem(r);

        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(count(QStringLiteral("sor_tab_ItemSpecifics")), specificsBefore);
        // The drafts table holds no rows before the save, so zero means no draft was written.
        EXPECT_EQ(count(draftsTable), 0);
        // The stored ItemCountry is still CN, so the users row kept its earlier defaults.
        EXPECT_EQ(value(QStringLiteral("select ItemCountry from %1 where UserName='Admin'").arg(usersTable)),
                  QStringLiteral("CN"));
        // The Shipping_ID default only reaches the config file when a save succeeds; here it must
        // still be absent.
        EXPECT_TRUE(IniFile::read(m_home->home().configFile(), QStringLiteral("Ebay"), QStringLiteral("Shipping_ID"))
                        .isEmpty());
        EXPECT_EQ(m_ctx->Session.ItemCountry, before.ItemCountry);
        EXPECT_EQ(m_ctx->Session.ListingDuration, before.ListingDuration);
        // The table is renamed back so that the next case starts with every table in place.
        if (c.tableAway) {
            exec(QStringLiteral("alter table away rename to %1").arg(QLatin1String(c.tableAway)));
        }
    }
}

// The saved draft must point at the row the writer inserted, which holds Brand. The number must
// not be 1, the row a new record gets when there is no writer, so the draft did not fall back to
// it.
TEST_P(ItemStoreTest, ASaveIsOneTransactionWithItsSpecifics) {
    ItemStore store(*m_ctx, ItemEditorSpec::draft());
    ItemStore::SaveRequest r = request(QStringLiteral("Teapot"));
    r.writeSpecifics = writeSpecificsRow;
    const ItemStore::SaveResult result = store.SaveItem(r);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QString number =
        value(QStringLiteral("select ItemSpecifics_No from sor_tab_temp_items where LocalNo=%1").arg(result.localNo));
    EXPECT_EQ(value(QStringLiteral("select ItemSpecifics_NameValueList0_Name from sor_tab_ItemSpecifics where "
                                   "ItemSpecifics_No=%1")
                        .arg(number)),
              QStringLiteral("Brand"));
    EXPECT_NE(number, QStringLiteral("1"));
}

TEST_P(ItemStoreTest, WithoutASpecificsWriterTheRecordKeepsItsSpecifics) {
    // With no writeSpecifics set, a loaded number such as "7" is kept, an empty loaded number
    // stores null, and no loaded number at all gives row 1.
    struct Case {
        const char *name;
        std::optional<QString> loaded;
        const char *stored;
    };
    const Case cases[] = {
        {"a loaded record keeps its row", QStringLiteral("7"), "7"},
        {"a loaded record without a row keeps none", QString(), "<null>"},
        {"a new record gets the empty row 1", std::nullopt, "1"},
    };
    ItemStore store(*m_ctx, ItemEditorSpec::draft());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItemStore::SaveRequest r = request(QStringLiteral("Teapot"));
        r.loadedSpecificsNo = c.loaded;
        const ItemStore::SaveResult result = store.SaveItem(r);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(
            value(
                QStringLiteral("select ItemSpecifics_No from sor_tab_temp_items where LocalNo=%1").arg(result.localNo)),
            QLatin1String(c.stored));
    }
}

TEST_P(ItemStoreTest, TheLiveEditorNeverInsertsAnItemWhoseRowVanished) {
    struct Case {
        const char *name;
        ItemEditorSpec spec;
        bool inserts;
    };
    // Each case inserts a row and deletes it, so r.localNo names a record that no longer exists.
    // The draft editor inserts it again and succeeds. The live editor fails with its message and
    // writes no row.
    const Case cases[] = {{"draft", ItemEditorSpec::draft(), true}, {"item", ItemEditorSpec::live(), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 gone = insertItem(c.spec.table, QStringLiteral("Lamp"));
        exec(QStringLiteral("delete from %1 where LocalNo=%2").arg(c.spec.table).arg(gone));
        // ItemCountry is reset to CN before each case, so the live case can show that the users
        // row was not touched by the refused save.
        exec(QStringLiteral("update sor_tab_users set ItemCountry='CN'"));
        ItemStore store(*m_ctx, c.spec);
        ItemStore::SaveRequest r = request(QStringLiteral("Lamp, edited"));
        r.update = true;
        r.localNo = gone;
        r.loadedSpecificsNo = QStringLiteral("7");
        const ItemStore::SaveResult result = store.SaveItem(r);
        EXPECT_EQ(result.ok, c.inserts) << result.error.toStdString();
        EXPECT_EQ(count(c.spec.table), c.inserts ? 1 : 0);
        if (!c.inserts) {
            EXPECT_EQ(result.error, QStringLiteral("这个商品已经不在数据库里了（可能已被删除或移走），没有保存。"));
            EXPECT_EQ(value(QStringLiteral("select ItemCountry from sor_tab_users where UserName='Admin'")),
                      QStringLiteral("CN"));
        }
    }
}

TEST_P(ItemStoreTest, SavingLeavesItsDefaultsForTheNextRecordAndLogin) {
    ItemStore store(*m_ctx, ItemEditorSpec::draft());
    // LookupSite("Germany") runs first; after the save the user's stored site_id is 77, the id
    // that lookup finds for Germany.
    store.LookupSite(QStringLiteral("Germany"));
    ItemStore::SaveRequest r = request(QStringLiteral("Teapot"));
    // The blanks around Shipping_ID and Location are trimmed before anything is stored: the
    // database holds "Köln" and the config file holds "1".
    r.texts[QStringLiteral("Shipping_ID")] = QStringLiteral(" 1 ");
    r.texts[QStringLiteral("Location")] = QStringLiteral("  Köln  ");
    ASSERT_TRUE(store.SaveItem(r).ok);

    EXPECT_EQ(value(QStringLiteral("select site_id from sor_tab_users where UserName='Admin'")), QStringLiteral("77"));
    EXPECT_EQ(value(QStringLiteral("select itemLocation from sor_tab_users where UserName='Admin'")),
              QStringLiteral("Köln"));
    EXPECT_EQ(value(QStringLiteral("select ListingDuration from sor_tab_users where UserName='Admin'")),
              QStringLiteral("Days_30"));
    const QString config = m_home->home().configFile();
    EXPECT_EQ(IniFile::read(config, QStringLiteral("Ebay"), QStringLiteral("Shipping_ID")), QStringLiteral("1"));
    EXPECT_EQ(IniFile::read(config, QStringLiteral("Ebay"), QStringLiteral("ReturnPolicy_ID")), QStringLiteral("1"));

    // defaults() answers the texts the next new record starts with. They hold the saved site,
    // country, location, dispatch time and shipping id, plus a Quantity of 1 that the request
    // never set.
    const ItemTexts next = store.defaults();
    EXPECT_EQ(next.value(QStringLiteral("Site")), QStringLiteral("Germany"));
    EXPECT_EQ(next.value(QStringLiteral("Country")), QStringLiteral("DE"));
    EXPECT_EQ(next.value(QStringLiteral("Location")), QStringLiteral("Köln"));
    EXPECT_EQ(next.value(QStringLiteral("DispatchTimeMax")), QStringLiteral("2"));
    EXPECT_EQ(next.value(QStringLiteral("Shipping_ID")), QStringLiteral("1"));
    EXPECT_EQ(next.value(QStringLiteral("Quantity")), QStringLiteral("1"));
}

TEST_P(ItemStoreTest, TheSiteIsLookedUpAsTyped) {
    struct Case {
        const char *site;
        const char *siteId, *country, *currency;
    };
    // Site names are trimmed before lookup. An empty name, and a name holding quotes and SQL
    // words, both end with id 0, country US and currency USD.
    const Case cases[] = {
        {" Germany ", "77", "DE", "EUR"},
        {"HongKong", "201", "HK", "HKD"},
        {"US' or site<>'", "0", "US", "USD"},
        {"", "0", "US", "USD"},
    };
    ItemStore store(*m_ctx, ItemEditorSpec::draft());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.site);
        // Currency99 is set to a marker first, so each case proves that LookupSite overwrote it.
        m_ctx->Session.Currency99 = QStringLiteral("none yet");
        store.LookupSite(QString::fromUtf8(c.site));
        EXPECT_EQ(m_ctx->Session.site, QString::fromUtf8(c.site).trimmed());
        EXPECT_EQ(m_ctx->Session.site_id, QLatin1String(c.siteId));
        EXPECT_EQ(m_ctx->Session.Country, QLatin1String(c.country));
        EXPECT_EQ(m_ctx->Session.Currency99, QLatin1String(c.currency));
    }
}

TEST_P(ItemStoreTest, LoadingTakesTheRecordsSiteCurrencyDefaultsAndAccount) {
    // The record's country CN differs from its site UK, so the checks can tell the session's site
    // country from the item country.
    exec(QStringLiteral("insert into sor_tab_items(Title,Site,Currency99,Country,Location,ListingDuration,"
                        "DispatchTimeMax,Shipping_ID,ReturnPolicy_ID,account_name) values('Lamp','UK','EUR','CN',"
                        "'Shenzhen','GTC','5',1,1,'东方小铺')"));
    const qint64 item = value(QStringLiteral("select max(LocalNo) from sor_tab_items")).toLongLong();
    ItemStore store(*m_ctx, ItemEditorSpec::live());
    QString error;
    const std::optional<ItemTexts> texts = store.LoadItem(item, &error);
    ASSERT_TRUE(texts) << error.toStdString();
    EXPECT_EQ(texts->value(QStringLiteral("Title")), QStringLiteral("Lamp"));
    const TSession &s = m_ctx->Session;
    EXPECT_EQ(s.site, QStringLiteral("UK"));
    // site_id and Country come from looking up the record's site UK, while ItemCountry, location,
    // duration, dispatch time and shipping id come from the record itself.
    EXPECT_EQ(s.site_id, QStringLiteral("3"));
    EXPECT_EQ(s.Country, QStringLiteral("GB"));
    // The record's own currency, not the site's.
    EXPECT_EQ(s.Currency99, QStringLiteral("EUR"));
    EXPECT_EQ(s.ItemCountry, QStringLiteral("CN"));
    EXPECT_EQ(s.itemLocation, QStringLiteral("Shenzhen"));
    EXPECT_EQ(s.ListingDuration, QStringLiteral("GTC"));
    EXPECT_EQ(s.DispatchTimeMax, QStringLiteral("5"));
    EXPECT_EQ(s.Shipping_ID, QStringLiteral("1"));
    EXPECT_EQ(m_ctx->CurrentAccount.account_name, QStringLiteral("东方小铺"));

    // No such record: nothing changes.
    m_ctx->CurrentAccount.account_name = QStringLiteral("alpha");
    EXPECT_FALSE(store.LoadItem(item + 1, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(m_ctx->CurrentAccount.account_name, QStringLiteral("alpha"));
}

INSTANTIATE_FOR_BACKENDS(ItemStoreTest);

} // namespace
