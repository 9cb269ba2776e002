/*
 * Checks, on SQLite and PostgreSQL, the schema that opening a home creates: every defined table
 * and column with its first rows, upgrades that can be rerun and keep seller data, identity
 * columns that continue after the seeded rows, unique keys, query text that runs unchanged on both
 * engines, and several programs starting at once. SetUp opens a context per test, and the count
 * and insert helpers run raw or prepared SQL on its database. A second namespace checks that the
 * checked-in SQL Server script equals what Schema::script produces for that dialect.
 */
#include "TestHome.h"

#include "db/Schema.h"
#include "db/SchemaTables.h"
#include "db/SeedData.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <thread>

namespace {

class SchemaTest : public ::testing::TestWithParam<Backend> {
protected:
    QSqlDatabase db() { return m_ctx->dm().database(); }
    SqlDialect dialect() { return m_ctx->dm().dialect(); }

    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
    }

    int count(const QString &sql) {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
        // Returns the first column of the first row, or -1 when the query fails or yields no row.
        // So the site query for 'US' expects 0, the site_id itself, while -1 would mean the row is
        // missing.
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Runs a prepared insert with values bound in column order.
    bool insert(const QString &table, const QStringList &columns, const QVariantList &values,
                QString *error = nullptr) {
        // Placeholders are :v0, :v1, … one per column; values are bound through marks[i], so
        // values must not have more entries than columns.
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) {
            marks << QStringLiteral(":v%1").arg(i);
        }
        QSqlQuery q(db());
        q.prepare(QStringLiteral("insert into %1(%2) values(%3)").arg(table, columns.join(u','), marks.join(u',')));
        for (int i = 0; i < values.size(); ++i) {
            q.bindValue(marks[i], values[i]);
        }
        const bool ok = q.exec();
        // The error text is written only when a pointer is given; the duplicate insert below
        // passes none because it is expected to fail.
        if (!ok && error) {
            *error = q.lastError().text();
        }
        return ok;
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_P(SchemaTest, CreatesEveryTableWithItsColumnsAndFirstRows) {
    EXPECT_EQ(Schema(db()).version(), Schema::CurrentVersion);
    int tables = 0;
    // Tables are matched without case because PostgreSQL folds unquoted names to lower case; 37 of
    // them must carry the prefix.
    for (const QString &name : db().tables()) {
        tables += name.startsWith(QLatin1String("sor_tab_"), Qt::CaseInsensitive) ? 1 : 0;
    }
    EXPECT_EQ(tables, 37);
    for (const TableDef &table : schemaTablesV1()) {
        // The lowercase name finds the record on PostgreSQL, where unquoted names are folded to
        // lower case.
        const QSqlRecord record = db().record(table.name.toLower());
        for (const ColumnDef &column : table.columns) {
            // Column names are looked up without case on every engine; PostgreSQL keeps 63 characters.
            const QString name = GetParam() == Backend::PostgreSql ? column.name.left(63) : column.name;
            EXPECT_GE(record.indexOf(name), 0) << table.name.toStdString() << "." << column.name.toStdString();
        }
    }
    // Exactly one seeded Admin user with an empty password.
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_users where UserName='Admin' and psw=''")), 1);
    EXPECT_EQ(count(QStringLiteral("select site_id from sor_tab_site where site='US'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_site")), 22);
    // Reads the MenuTag value itself through count, so a negative value here is data, not the -1
    // of a missing row.
    EXPECT_EQ(count(QStringLiteral("select MenuTag from sor_tab_TreeMenu where MenuID=%1").arg(DraftsNodeMenuID)), -3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_TreeMenu where ParentID=-1")), 5);
    EXPECT_GT(count(QStringLiteral("select count(*) from sor_tab_ShippingToLocation")), 10);

    // A second start changes nothing.
    QString error;
    // Running the upgrade on a current database must not seed again: one user and 35 menu rows, as
    // before.
    ASSERT_TRUE(Schema(db()).upgrade(&error)) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_users")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_TreeMenu")), 35);
}

// The first shipping profile can list as it comes; a service the seller gave it is kept when an
// older database is upgraded.
TEST_P(SchemaTest, FirstProfileHasAShippingService) {
    // Counts profile 1 when its first service is the given one with priority '1'; a fresh database
    // must have ePacketChina there.
    const QString service = QStringLiteral("select count(*) from sor_tab_Shipping where Shipping_ID=1 and "
                                           "SPD_ShippingServiceOptions0_ShippingService='%1' and "
                                           "SPD_ShippingServiceOptions0_ShippingServicePriority='1'");
    EXPECT_EQ(count(service.arg(QStringLiteral("ePacketChina"))), 1);
    const struct {
        const char *name;
        const char *before; // profile 1 as an older version left it
        const char *option0;
    } cases[] = {
        {"untouched", "", "ePacketChina"},
        {"seller's first option", "SPD_ShippingServiceOptions0_ShippingService='UPSGround'", "UPSGround"},
        {"seller's second option", "SPD_ShippingServiceOptions1_ShippingService='UPSGround'", ""},
    };
    // Each case clears both options, writes the older state, rewinds the version and upgrades.
    // Untouched gets ePacketChina, a seller's first option stays, and a seller who filled only the
    // second option gets no first one ("").
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QSqlQuery q(db());
        ASSERT_TRUE(
            q.exec(QStringLiteral("update sor_tab_Shipping set SPD_ShippingServiceOptions0_ShippingService=NULL,"
                                  "SPD_ShippingServiceOptions1_ShippingService=NULL where Shipping_ID=1")));
        if (*c.before) {
            ASSERT_TRUE(q.exec(
                QStringLiteral("update sor_tab_Shipping set %1 where Shipping_ID=1").arg(QLatin1String(c.before))));
        }
        // Rewinding to version 1 makes upgrade run every later step again over the existing rows.
        ASSERT_TRUE(q.exec(QStringLiteral("update sor_schema_version set version=1")));
        QString error;
        ASSERT_TRUE(Schema(db()).upgrade(&error)) << error.toStdString();
        EXPECT_EQ(Schema(db()).version(), Schema::CurrentVersion);
        // coalesce turns a NULL first option into '', which is what the third case expects.
        ASSERT_TRUE(q.exec(QStringLiteral("select coalesce(SPD_ShippingServiceOptions0_ShippingService,'') from "
                                          "sor_tab_Shipping where Shipping_ID=1")) &&
                    q.next());
        EXPECT_EQ(q.value(0).toString(), QLatin1String(c.option0));
    }
}

TEST_P(SchemaTest, NewItemJoinsTheFirstProfilePolicyAndSpecifics) {
    // The account row is needed because the query below joins the item to sor_tab_eBayAccounts by
    // account_name.
    ASSERT_TRUE(
        insert(QStringLiteral("sor_tab_eBayAccounts"), {QStringLiteral("account_name")}, {QStringLiteral("shop1")}));
    ASSERT_TRUE(insert(QStringLiteral("sor_tab_items"),
                       {QStringLiteral("Title"), QStringLiteral("account_name"), QStringLiteral("Shipping_ID"),
                        QStringLiteral("ReturnPolicy_ID"), QStringLiteral("ItemSpecifics_No"), QStringLiteral("Site")},
                       {QStringLiteral("Lamp"), QStringLiteral("shop1"), 1, 1, 1, QStringLiteral("US")}));
    QSqlQuery q(db());
    // Inner joins to the seeded shipping, return policy, specifics and site rows: if any of them
    // were missing, no row would come back and the next ASSERT would fail. localno=1 picks the
    // item just inserted as the table's first row.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT a.Title, SPD_ShippingType, ReturnPolicy_ReturnsAcceptedOption, "
                                      "ItemSpecifics_NameValueList0_Name, PayPalEmailAddress, b.site_id "
                                      "FROM sor_tab_items a, sor_tab_Shipping b, sor_tab_ReturnPolicy c, "
                                      "sor_tab_ItemSpecifics d, sor_tab_eBayAccounts e, sor_tab_site s "
                                      "where a.Shipping_ID=b.Shipping_ID and a.ReturnPolicy_ID=c.ReturnPolicy_ID and "
                                      "a.ItemSpecifics_No=d.ItemSpecifics_No and a.account_name=e.account_name and "
                                      "a.Site=s.site and localno=1")))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Flat"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("ReturnsAccepted"));
}

TEST_P(SchemaTest, SeededIdentitiesContinueAfterTheFirstRows) {
    struct Case {
        QString table;
        QString column;
        QString id;
    };
    const Case cases[] = {
        {QStringLiteral("sor_tab_Shipping"), QStringLiteral("SPD_Shipping_RuleName"), QStringLiteral("Shipping_ID")},
        {QStringLiteral("sor_tab_ReturnPolicy"), QStringLiteral("ReturnPolicy_Description"),
         QStringLiteral("ReturnPolicy_ID")},
        {QStringLiteral("sor_tab_ItemSpecifics"), QStringLiteral("ItemSpecifics_NameValueList0_Name"),
         QStringLiteral("ItemSpecifics_No")},
    };
    for (const Case &c : cases) {
        QSqlQuery q(db());
        // Inserts one column and reads back the new id; it must be 2 because the seeded first row
        // already holds 1.
        q.prepare(dialect().insertText(c.table, {c.column}, c.id));
        // The placeholder is ':' plus the column name, which is the form insertText is expected to
        // write.
        q.bindValue(u':' + c.column, QStringLiteral("second"));
        const QVariant id = dialect().insertReturningId(q, c.id);
        EXPECT_EQ(id.toInt(), 2) << c.table.toStdString() << " " << q.lastError().text().toStdString();
    }
}

TEST_P(SchemaTest, UniqueKeysRejectTheirDuplicates) {
    struct Case {
        QString table;
        QStringList keys;
    };
    const Case cases[] = {
        {QStringLiteral("sor_tab_GetSellerTransactions"), {QStringLiteral("ItemID"), QStringLiteral("TransactionID")}},
        {QStringLiteral("sor_tab_GetMemberMessages"), {QStringLiteral("MessageID")}},
        {QStringLiteral("sor_tab_GetDispute"), {QStringLiteral("DisputeID")}},
        {QStringLiteral("sor_tab_GetDispute_Details"), {QStringLiteral("DisputeID"), QStringLiteral("MessageID")}},
        {QStringLiteral("sor_tab_GetBestOffers"), {QStringLiteral("BestOfferID")}},
        {QStringLiteral("sor_tab_eBayAccounts"), {QStringLiteral("account_name")}},
        {QStringLiteral("sor_tab_Params"), {QStringLiteral("command_name"), QStringLiteral("account_name")}},
        {QStringLiteral("sor_tab_categories"), {QStringLiteral("site_id"), QStringLiteral("CategoryID")}},
    };
    for (const Case &c : cases) {
        QVariantList first;
        for (const QString &key : c.keys) {
            // Every key column gets "110012345678" except site_id, which gets the integer 3.
            first << (key == QLatin1String("site_id") ? QVariant(3) : QVariant(QStringLiteral("110012345678")));
        }
        QString error;
        EXPECT_TRUE(insert(c.table, c.keys, first, &error)) << c.table.toStdString() << ": " << error.toStdString();
        EXPECT_FALSE(insert(c.table, c.keys, first)) << c.table.toStdString() << " took a duplicate";
        // The same value in the last key column of another record is a different record.
        QVariantList other = first;
        // Only the last key changes (site_id to 77, otherwise to "0"), so single-key tables get a
        // new key, and composite keys differ in their last column alone.
        other.last() = c.keys.last() == QLatin1String("site_id") ? QVariant(77) : QVariant(QStringLiteral("0"));
        EXPECT_TRUE(insert(c.table, c.keys, other, &error)) << c.table.toStdString() << ": " << error.toStdString();
    }
    // Two buyers' order lines of one fixed-price listing differ only in TransactionID.
    EXPECT_EQ(count(QStringLiteral("select count(*) from sor_tab_GetSellerTransactions")), 2);
}

// The same SQL text imports an order and lists it, on every engine.
TEST_P(SchemaTest, ImportAndListQueriesRunAsWritten) {
    // The named placeholders match the columns, so the same text is prepared on either engine.
    const QString importSql = QStringLiteral(
        "insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,UserID,Name1,Title,AmountPaid,Status,"
        "account_name,CreatedDate,BuyerCheckoutMessage) values(:ItemID,:TransactionID,:UserID,:Name1,:Title,"
        ":AmountPaid,:Status,:account_name,:CreatedDate,:BuyerCheckoutMessage)");
    struct Order {
        const char *item, *transaction, *buyer, *name, *status, *account;
    };
    // Names with quotes, CJK, "&" and "<" check the binding. The last order repeats item 110001
    // with transaction 2001 and must be refused by the unique key, which leaves 4 stored.
    const Order orders[] = {
        {"110001", "2001", "buyer_a", "Zoë O'Hara", "1", "shop1"},
        {"110001", "2002", "buyer_b", "王小明", "1", "shop1"},
        {"110002", "0", "buyer_c", "José & <Co>", "0", "shop1"},
        {"110003", "2003", "buyer_d", "Anna", "1", "shop2"},
        {"110001", "2001", "buyer_a", "Zoë O'Hara", "1", "shop1"}, // downloaded again
    };
    int stored = 0;
    for (const Order &o : orders) {
        QSqlQuery q(db());
        q.prepare(importSql);
        q.bindValue(QStringLiteral(":ItemID"), QString::fromUtf8(o.item));
        q.bindValue(QStringLiteral(":TransactionID"), QString::fromUtf8(o.transaction));
        q.bindValue(QStringLiteral(":UserID"), QString::fromUtf8(o.buyer));
        q.bindValue(QStringLiteral(":Name1"), QString::fromUtf8(o.name));
        q.bindValue(QStringLiteral(":Title"), QStringLiteral("Lamp & <Shade> 台灯"));
        q.bindValue(QStringLiteral(":AmountPaid"), QStringLiteral("12.50"));
        q.bindValue(QStringLiteral(":Status"), QString::fromUtf8(o.status));
        q.bindValue(QStringLiteral(":account_name"), QString::fromUtf8(o.account));
        q.bindValue(QStringLiteral(":CreatedDate"), QStringLiteral("2026-12-01T08:15:00.000Z"));
        // 3000 characters, so BuyerCheckoutMessage must hold long checkout notes on every engine.
        q.bindValue(QStringLiteral(":BuyerCheckoutMessage"), QString(3000, u'x'));
        // A failed exec adds nothing; the repeated download is expected to be that failure.
        stored += q.exec() ? 1 : 0;
    }
    EXPECT_EQ(stored, 4);

    // Paid and not shipped, for one account, headers in Chinese, newest first.
    QSqlQuery list(db());
    // Chinese aliases must come back as field names, and dialect().length supplies each engine's
    // length function. status '1' drops buyer_c and the account drops buyer_d. LocalNo descending
    // then puts 王小明 (inserted second) before Zoë O'Hara.
    list.prepare(QStringLiteral("select localNo as 序号, account_name as 帐号, Title as 商品标题, UserID as 客人, "
                                "Name1 from sor_tab_GetSellerTransactions a where status='1' and "
                                "(Shippedtime is null or %1<5)  and CommentStatus is null and a.account_name=:acc "
                                "order by LocalNo desc")
                     .arg(dialect().length(QStringLiteral("shippedtime"))));
    list.bindValue(QStringLiteral(":acc"), QStringLiteral("shop1"));
    ASSERT_TRUE(list.exec()) << list.lastError().text().toStdString();
    EXPECT_EQ(list.record().fieldName(2), QStringLiteral("商品标题"));
    QStringList names;
    while (list.next()) {
        names << list.value(4).toString();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("王小明"), QStringLiteral("Zoë O'Hara")}));
}

TEST_P(SchemaTest, ProgramsStartingTogetherUpgradeOnce) {
    // A second, empty database that several programs open at the same moment.
    TestHome fresh(GetParam());
    REQUIRE_BACKEND(fresh);
    std::vector<std::thread> programs;
    // Atomic because the four threads increment it at the same time.
    std::atomic<int> succeeded{0};
    for (int i = 0; i < 4; ++i) {
        programs.emplace_back([&] {
            // Each thread builds its own context on the same fresh home, so the starts race on one
            // empty database; all four must succeed and leave exactly one Admin user.
            AppContext ctx(fresh.home());
            QString error;
            if (StartDatabase(ctx, &error)) {
                ++succeeded;
            } else {
                ADD_FAILURE() << error.toStdString();
            }
            // A Qt SQL connection may be used only by the thread that made it, so each thread
            // drops its own before ending.
            ctx.dm().releaseThreadConnection();
        });
    }
    for (std::thread &t : programs) {
        t.join();
    }
    EXPECT_EQ(succeeded, 4);
    auto ctx = fresh.openContext();
    ASSERT_TRUE(ctx);
    QSqlQuery q(ctx->dm().database());
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from sor_tab_users")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

// A database the previous version made: its offers and queued messages stay, the counter price and
// the send claims get their columns.
TEST_P(SchemaTest, StepThreeAddsItsColumnsToAnOlderDatabase) {
    TestHome older(GetParam());
    REQUIRE_BACKEND(older);
    AppContext ctx(older.home());
    QString error;
    // Opens the database without starting it, so the tables below are made by hand in the state
    // version 2 left them.
    ASSERT_TRUE(ctx.dm().open(&error)) << error.toStdString();
    QSqlDatabase db = ctx.dm().database();
    QSqlQuery q(db);
    const SqlDialect dialect = SqlDialect::forDatabase(db);
    // columnType gives each engine's integer type for the version table that Schema reads.
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE sor_schema_version (version %1 NOT NULL)")
                           .arg(dialect.columnType(SqlDialect::ColumnType::Integer))));
    for (int step = 1; step <= 2; ++step) {
        for (const QString &statement : Schema::stepStatements(step, dialect)) {
            ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString() << statement.toStdString();
        }
    }
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO sor_schema_version (version) VALUES (2)")));
    ASSERT_TRUE(
        q.exec(QStringLiteral("insert into sor_tab_GetBestOffers(BestOfferID,OfferPrice) values('B1','8.00')")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into sor_tab_NewMessages(Body,MessageStatus) values('hi','NoSend')")));
    // Before the upgrade CounterOfferPrice must be absent; this confirms the database really
    // predates step 3.
    EXPECT_LT(db.record(QStringLiteral("sor_tab_getbestoffers")).indexOf(QStringLiteral("CounterOfferPrice")), 0);

    ASSERT_TRUE(Schema(db).upgrade(&error)) << error.toStdString();
    EXPECT_EQ(Schema(db).version(), Schema::CurrentVersion);
    // Every column that steps 3 through CurrentVersion add must exist after a single upgrade.
    for (int step = 3; step <= Schema::CurrentVersion; ++step) {
        for (const Schema::AddedColumn &c : Schema::addedColumns(step)) {
            EXPECT_GE(db.record(c.table.toLower()).indexOf(c.column), 0)
                << c.table.toStdString() << "." << c.column.toStdString();
        }
    }
    ASSERT_TRUE(q.exec(QStringLiteral("select OfferPrice,CounterOfferPrice from sor_tab_GetBestOffers")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("8.00"));
    // Rows made before the upgrade keep their values, and the new columns are NULL for them.
    EXPECT_TRUE(q.value(1).isNull());
    ASSERT_TRUE(q.exec(QStringLiteral("select MessageStatus,SendClaim from sor_tab_NewMessages")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("NoSend"));
    EXPECT_TRUE(q.value(1).isNull());
    ctx.dm().releaseThreadConnection();
}

// Instances are named by backendName, so failures show the engine.
INSTANTIATE_TEST_SUITE_P(Backends, SchemaTest, ::testing::Values(Backend::Sqlite, Backend::PostgreSql),
                         [](const auto &info) { return std::string(backendName(info.param)); });

} // namespace

namespace {

// The script for setting up a SQL Server by hand must say what the programs would create.
TEST(SchemaScript, SqlServerScriptIsCurrent) {
    QFile file(QStringLiteral(SORVANE_SOURCE_DIR "/scripts/sqlserver-schema.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as whole texts, so any difference in the script, including whitespace, fails the
    // test.
    EXPECT_TRUE(QString::fromUtf8(file.readAll()) == Schema::script(SqlDialect(SqlDialect::Kind::SqlServer)))
        << "run: build/bin/sorvanectl schema-sql sqlserver > scripts/sqlserver-schema.sql";
}

} // namespace
