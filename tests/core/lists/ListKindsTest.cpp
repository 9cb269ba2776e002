#include "TestHome.h"

#include "lists/ListQuery.h"
#include "lists/NavigationTree.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class ListKindsTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
        seed();
    }

    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
    }

    // One row in every state the lists tell apart, for two accounts.
    void seed() {
        const char *items[] = {
            "101,'A',NULL,NULL,NULL,NULL", "102,'B',NULL,'2026-12-20 10:00',NULL,NULL",
            "103,'A',NULL,'x',NULL,NULL",  "104,'A',1,NULL,NULL,'1'",
            "105,'B',1,NULL,'0','1'",      "106,'A',1,NULL,'3','5'",
            "107,'B',1,NULL,'10','20'",    "108,'A',0,NULL,NULL,'1'",
            "109,'A',0,NULL,'2','5'",      "110,'B',0,NULL,'5','5'",
            "111,'A',0,NULL,'9','10'",
        };
        for (const char *row : items) {
            exec(QStringLiteral("insert into sor_tab_items(LocalNo,account_name,EbayStatus,ScheduleTime,QuantitySold,"
                                "Quantity) values(%1)")
                     .arg(QLatin1String(row)));
        }
        exec(QStringLiteral("insert into sor_tab_TreeMenu(MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,"
                            "account_name) values(60,'Folder',-3,12,20,3,'All')"));
        for (const char *row : {"201,NULL", "202,12", "203,60", "204,13"}) {
            exec(QStringLiteral("insert into sor_tab_temp_items(LocalNo,MenuID) values(%1)").arg(QLatin1String(row)));
        }
        const char *orders[] = {
            "301,'A','0',NULL,NULL",         "302,'A','1',NULL,NULL", "303,'B','1','0',NULL",
            "304,'A','1','2026-12-01',NULL", "305,'B','1',NULL,1",    "306,'A','0',NULL,1",
        };
        for (const char *row : orders) {
            exec(QStringLiteral("insert into sor_tab_GetSellerTransactions(LocalNo,account_name,Status,shippedtime,"
                                "CommentStatus,ItemID,TransactionID) values(%1,'it','tr'||'%2')")
                     .arg(QLatin1String(row))
                     .arg(QString::fromLatin1(row).left(3)));
        }
        exec(QStringLiteral("insert into sor_tab_GetBestOffers(LocalNo,account_name,Status,BestOfferID) values"
                            "(401,'A','Pending','o1'),(402,'B','Accept','o2')"));
        exec(QStringLiteral("insert into sor_tab_GetMemberMessages(LocalNo,account_name,MessageStatus,MessageID) values"
                            "(501,'A','Unanswered','m1'),(502,'B','Answered','m2')"));
        // A row being sent, or sent without an answer that says so, is still unsent.
        exec(QStringLiteral("insert into sor_tab_ReplyMessages(LocalNo,account_name,MessageStatus) values"
                            "(601,'A','NoSend'),(602,'B','Sent'),(603,'B','Uncertain'),(604,'A','Sending')"));
        exec(QStringLiteral("insert into sor_tab_NewMessages(LocalNo,account_name,MessageStatus) values"
                            "(701,'A','NoSend'),(702,'B','Sent'),(703,'A','Uncertain')"));
        exec(QStringLiteral("insert into sor_tab_mailOutbox(LocalNo,account_name,status) values"
                            "(801,'A','NoSend'),(802,'B','Sent'),(803,'A','Uncertain')"));
    }

    QList<qint64> list(const ListKind &kind, const ListFilter &filter) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(ListQuery(kind, m_ctx->dm().dialect()).selectPage(q, filter, 1000, 0))
            << q.lastError().text().toStdString();
        QList<qint64> ids;
        while (q.next()) {
            ids << q.value(0).toLongLong();
        }
        return ids;
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_P(ListKindsTest, EveryKindListsAndCountsItsRecords) {
    struct Case {
        int kind;
        QList<qint64> all;
        QList<qint64> accountA;
        const char *hints; // the tool buttons' commands in slot order
    };
    const QList<Case> cases = {
        {1, {103, 101}, {103, 101}, "Edit TimeItem VerifyAddItem AddItem"},
        {101, {102}, {}, "Edit TimeItem2 VerifyAddItem"},
        {200, {107, 106, 105, 104}, {106, 104}, "Edit ReviseItem EndItem GetSellerList ViewItOnline PUBADEMAIL"},
        {2, {105, 104}, {104}, "Edit ReviseItem EndItem GetSellerList ViewItOnline PUBADEMAIL"},
        // "10" sold is more than "0" as text too.
        {21, {107, 106}, {106}, "Edit ReviseItem EndItem GetSellerList ViewItOnline PUBADEMAIL"},
        {300, {111, 110, 109, 108}, {111, 109, 108}, "Edit RelistItem SecondChanceOffer"},
        {3, {108}, {108}, "Edit RelistItem SecondChanceOffer"},
        {31, {111, 109}, {111, 109}, "Edit RelistItem SecondChanceOffer"},
        {32, {110}, {}, "Edit RelistItem SecondChanceOffer"},
        {41,
         {301},
         {301},
         "GetSellerTransactions BatchMessage SendInvoice SendDispute EditOrder ViewDetails ExportOrder"},
        // A shipped time of "0" is not shipped.
        {4,
         {303, 302},
         {302},
         "GetSellerTransactions CompleteSale BatchMessage EditOrder ViewDetails EUBNUM EUBSHIP ExportOrder"},
        {42,
         {304},
         {304},
         "GetSellerTransactions LeaveFeedback BatchMessage EditOrder ViewDetails TrackShip ExportOrder"},
        {43, {306, 305}, {306}, "BatchMessage EditOrder ViewDetails WriteComment ExportOrder"},
        {241, {401}, {401}, "GetBestOffers RespondToBestOffer1 RespondToBestOffer2 CounterPrice RespondToBestOffer3"},
        {242, {402}, {}, "GetBestOffers"},
        {5, {501}, {501}, "GetMemberMessages ReplyMessage ViewDetails"},
        {51, {502}, {}, "GetMemberMessages ReplyMessage ViewDetails"},
        {6, {604, 603, 601}, {604, 601}, "AddMemberMessageRTQ ViewDetails MarkSent Requeue"},
        {61, {602}, {}, "AddMemberMessageRTQ ViewDetails"},
        {33, {703, 701}, {703, 701}, "AddMemberMessageAAQToPartner MarkSent Requeue"},
        {331, {702}, {}, "AddMemberMessageAAQToPartner"},
        {11, {803, 801}, {803, 801}, "SENDEMAIL WRITEEMAIL SETUPEMAILACCOUNT MarkSent Requeue"},
        {111, {802}, {}, "SENDEMAIL WRITEEMAIL SETUPEMAILACCOUNT"},
        // Drafts have no account: the filter leaves them all.
        {-3, {204, 203, 202, 201}, {204, 203, 202, 201}, "New Edit PREADDITEMS"},
    };
    QString error;
    const QHash<int, int> countsAll =
        ListQuery::countAll(m_ctx->dm().database(), m_ctx->dm().dialect(), QString(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QHash<int, int> countsA =
        ListQuery::countAll(m_ctx->dm().database(), m_ctx->dm().dialect(), QStringLiteral("A"), &error);
    for (const Case &c : cases) {
        const ListKind *kind = ListKinds::find(c.kind);
        ASSERT_TRUE(kind) << c.kind;
        EXPECT_EQ(list(*kind, {}), c.all) << "kind " << c.kind;
        EXPECT_EQ(list(*kind, {QStringLiteral("A")}), c.accountA) << "kind " << c.kind << " account A";
        EXPECT_EQ(countsAll.value(c.kind, -1), c.all.size()) << "count of kind " << c.kind;
        EXPECT_EQ(countsA.value(c.kind, -1), c.accountA.size()) << "count of kind " << c.kind << " account A";
        QStringList hints;
        for (const ListButton &b : kind->buttons) {
            hints << b.hint;
        }
        EXPECT_EQ(hints.join(u' ').toStdString(), c.hints) << "kind " << c.kind;
        EXPECT_TRUE(kind->columns.first().sql.endsWith(QLatin1String("LocalNo"))) << "kind " << c.kind;
    }
    EXPECT_EQ(ListKinds::find(4)->columns.at(8).header, QStringLiteral("客人"));
    EXPECT_EQ(ListKinds::find(43)->columns.at(16).header, QStringLiteral("异常类型"));
    EXPECT_EQ(ListKinds::find(0), nullptr);
}

TEST_P(ListKindsTest, FoldersListTheirOwnDraftsAndHideNone) {
    const ListKind &drafts = *ListKinds::find(-3);
    // The top node shows the unfiled drafts and any filed under a node it has no folder for.
    EXPECT_EQ(list(drafts, {QString(), 12, false}), (QList<qint64>{204, 202, 201}));
    EXPECT_EQ(list(drafts, {QString(), 60, true}), (QList<qint64>{203}));

    NavigationTree tree(m_ctx->dm().database());
    QString error;
    ASSERT_TRUE(tree.deleteFolder(60, &error)) << error.toStdString();
    EXPECT_EQ(list(drafts, {QString(), 12, false}), (QList<qint64>{204, 203, 202, 201}));

    const NavNode top{12, QStringLiteral("商品"), -3, 1, 1, 2};
    const int id = tree.createFolder(top, QStringLiteral("O'Brien %_ <script>"), &error);
    ASSERT_GT(id, 52) << error.toStdString();
    ASSERT_TRUE(tree.renameFolder(id, QStringLiteral("100% 'new'"), &error));
    const QList<NavGroup> groups = tree.load(&error);
    ASSERT_EQ(groups.size(), 5);
    ASSERT_GE(groups[0].items.size(), 2);
    EXPECT_EQ(groups[0].items[0].menuId, 12);
    EXPECT_EQ(groups[0].items[1].name, QStringLiteral("100% 'new'"));
    EXPECT_EQ(groups[0].items[1].level, 3);
    EXPECT_EQ(groups[1].items.last().tag, 101); // the scheduled list ends its group
}

TEST_P(ListKindsTest, SearchTakesWordsLiterally) {
    exec(QStringLiteral("update sor_tab_items set Title='50% off_now', Site='US' where LocalNo=101"));
    exec(QStringLiteral("update sor_tab_items set Title='500 off now', Site='USA' where LocalNo=103"));
    exec(QStringLiteral("update sor_tab_GetSellerTransactions set Name1='O''Neil', UserID='x' where LocalNo=302"));
    const ListKind &waiting = *ListKinds::find(1);
    struct Case {
        const char *word;
        bool exact;
        QList<qint64> found;
    };
    const Case cases[] = {
        {"50%", false, {101}},     {"%", false, {101}}, {"_now", false, {101}},     {"off", false, {103, 101}},
        {"us", false, {103, 101}}, {"US", true, {101}}, {"' or 1=1 --", false, {}},
    };
    for (const Case &c : cases) {
        ListFilter filter;
        filter.searchWord = QString::fromUtf8(c.word);
        filter.exactSearch = c.exact;
        EXPECT_EQ(list(waiting, filter), c.found) << c.word;
    }
    ListFilter name;
    name.searchWord = QStringLiteral("O'Neil");
    EXPECT_EQ(list(*ListKinds::find(4), name), (QList<qint64>{302}));
}

// Page after page from the last record shown gives each list in its order, the account filter and
// a folder included.
TEST_P(ListKindsTest, PagesAfterTheLastRecordShownGiveTheWholeList) {
    for (const ListKind &kind : ListKinds::all()) {
        for (const ListFilter &filter : {ListFilter{}, ListFilter{QStringLiteral("A")}, ListFilter{QString(), 12}}) {
            QList<qint64> paged;
            for (qint64 before = -1;;) {
                QSqlQuery q(m_ctx->dm().database());
                ASSERT_TRUE(ListQuery(kind, m_ctx->dm().dialect()).selectPage(q, filter, 1, 0, -1, true, before))
                    << q.lastError().text().toStdString();
                if (!q.next()) {
                    break;
                }
                before = q.value(0).toLongLong();
                paged << before;
            }
            EXPECT_EQ(paged, list(kind, filter)) << "kind " << kind.kind << " account " << filter.account.toStdString();
        }
    }
}

// A first screen of orders or items walks an index newest first and stops after its page: a list
// that sorts all its records first grows slower with every year of sales.
TEST_P(ListKindsTest, FirstScreensOfOrdersAndItemsNeedNoSort) {
    if (GetParam() != Backend::Sqlite) {
        GTEST_SKIP() << "the plan of an almost empty server table says nothing of a big one";
    }
    for (const ListKind &kind : ListKinds::all()) {
        if (kind.family != ListKind::Family::Orders && kind.family != ListKind::Family::Items) {
            continue;
        }
        for (const ListFilter &filter : {ListFilter{}, ListFilter{QStringLiteral("A"), 13}}) {
            QSqlQuery page(m_ctx->dm().database());
            ASSERT_TRUE(ListQuery(kind, m_ctx->dm().dialect()).selectPage(page, filter, 200, 0, -1, true, 1000));
            QSqlQuery plan(m_ctx->dm().database());
            ASSERT_TRUE(plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + page.lastQuery()));
            const QVariantList values = page.boundValues();
            for (int i = 0; i < values.size(); ++i) {
                plan.bindValue(i, values[i]);
            }
            ASSERT_TRUE(plan.exec()) << plan.lastError().text().toStdString();
            QStringList steps;
            while (plan.next()) {
                steps << plan.value(3).toString();
            }
            EXPECT_FALSE(steps.join(u'\n').contains(QLatin1String("TEMP B-TREE")))
                << "kind " << kind.kind << " account " << filter.account.toStdString() << ":\n"
                << steps.join(u'\n').toStdString();
        }
    }
}

// PostgreSQL guesses an account's share of a list from the whole table: with an empty list, or an
// account that has nothing in it, a first screen that walks the records newest first reads all of
// them to find none.
TEST_P(ListKindsTest, EmptyFirstScreensReadNoOtherRecords) {
    if (GetParam() != Backend::PostgreSql) {
        GTEST_SKIP() << "SQLite's planner takes IS NULL as an equality; desk_bench times its empty lists";
    }
    // Every order of 'quiet' is shipped; no item waits for its time, none sold out.
    exec(QStringLiteral("delete from sor_tab_GetSellerTransactions"));
    exec(QStringLiteral("delete from sor_tab_items"));
    exec(QStringLiteral("insert into sor_tab_GetSellerTransactions(LocalNo,account_name,Status,shippedtime,ItemID,"
                        "TransactionID) select i,case when i%20=0 then 'quiet' else 'shop'||(i%20) end,'1',"
                        "case when i%20=0 or i%3=0 then '2026-01-01' end,'I'||i,'T'||i "
                        "from generate_series(1,40000) i"));
    exec(QStringLiteral("insert into sor_tab_items(LocalNo,account_name,EbayStatus,Title) "
                        "select i,'shop'||(i%20),1,'Lamp' from generate_series(1,20000) i"));
    // As the server's autovacuum leaves the tables after a bulk import.
    exec(QStringLiteral("vacuum analyze sor_tab_GetSellerTransactions"));
    exec(QStringLiteral("vacuum analyze sor_tab_items"));
    const struct {
        int kind;
        const char *account;
    } cases[] = {{4, "quiet"}, {101, ""}, {101, "shop1"}, {32, ""}, {43, "quiet"}};
    const QRegularExpression removed(QStringLiteral("Rows Removed by Filter: (\\d+)"));
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " account " << c.account);
        ListFilter filter;
        filter.account = QLatin1String(c.account);
        QSqlQuery page(m_ctx->dm().database());
        ASSERT_TRUE(
            ListQuery(*ListKinds::find(c.kind), m_ctx->dm().dialect()).selectPage(page, filter, 200, 0, -1, true));
        EXPECT_FALSE(page.next());
        QString sql = page.lastQuery();
        sql.replace(QLatin1String(":account"), QStringLiteral("'%1'").arg(filter.account));
        QSqlQuery plan(m_ctx->dm().database());
        ASSERT_TRUE(plan.exec(QStringLiteral("explain analyze ") + sql)) << plan.lastError().text().toStdString();
        QStringList lines;
        int read = 0;
        while (plan.next()) {
            lines << plan.value(0).toString();
            const QRegularExpressionMatch m = removed.match(lines.last());
            read += m.hasMatch() ? m.captured(1).toInt() : 0;
        }
        EXPECT_LT(read, 100) << lines.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ListKindsTest, ::testing::Values(Backend::Sqlite, Backend::PostgreSql),
                         [](const auto &info) { return std::string(backendName(info.param)); });

} // namespace
