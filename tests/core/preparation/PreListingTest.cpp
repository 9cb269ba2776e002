/*
 * Checks PreListing::copy, which turns saved drafts into items for chosen accounts, once per
 * database backend. The fixture opens a fresh context and seeds three accounts, one of them with
 * apostrophes in its name. draft() inserts a draft with a distinct value in every copied column,
 * value() reads one cell, row() reads one record and items() counts rows in sor_tab_items. The
 * tests compare each created item column by column with its source draft. They also check that an
 * unknown draft or account leaves the items table empty.
 */
#include "TestHome.h"

#include "preparation/PreListing.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <memory>

namespace {

// draft() gives these copied columns an integer, n*100 plus the column's index. Every other copied
// column gets a text value.
const QStringList IntegerColumns{QStringLiteral("ItemSpecifics_No"), QStringLiteral("Shipping_ID"),
                                 QStringLiteral("ReturnPolicy_ID")};

// Parameterized on Backend, so each test runs once for every backend registered by
// INSTANTIATE_FOR_BACKENDS at the end of the file.
class PreListingTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        // The backend is checked before a context is opened, so no SQL runs on a backend this
        // setup does not accept.
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
        // Each account is inserted with a bound value, so the name containing apostrophes reaches
        // the table as written. Tests later pass these names to copy() as accounts.
        for (const char *name : {"huaxia", "o'brien's shop", "third"}) {
            QSqlQuery q(m_ctx->dm().database());
            q.prepare(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token) values(:a,'t')"));
            q.bindValue(QStringLiteral(":a"), QString::fromUtf8(name));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }
    // A draft with a value of its own in every copied column, filed in a folder.
    qint64 draft(int n) {
        // One named placeholder per copied column: the column Title becomes :Title. The insert
        // therefore pairs columns and values by name, not by position.
        const QStringList &columns = PreListing::copiedColumns();
        QStringList marks;
        for (const QString &c : columns) {
            marks << u':' + c;
        }
        QSqlQuery q(m_ctx->dm().database());
        // MenuID 7 files the draft in a folder, so the first test can check that a copy does not
        // keep that folder.
        q.prepare(QStringLiteral("insert into sor_tab_temp_items(%1,MenuID) values(%2,7)")
                      .arg(columns.join(u','), marks.join(u',')));
        for (int i = 0; i < columns.size(); ++i) {
            // Values are unique per draft and column. For draft 2, the column at index 5 gets 205
            // if it is an integer column. Otherwise it gets text like "Title d2 «5» & 'x'", whose
            // guillemets, ampersand and quotes show that values are copied byte for byte.
            q.bindValue(u':' + columns[i],
                        IntegerColumns.contains(columns[i])
                            ? QVariant(n * 100 + i)
                            : QVariant(QStringLiteral("%1 d%2 «%3» & 'x'").arg(columns[i]).arg(n).arg(i)));
        }
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // The highest LocalNo is taken as this draft's number, which relies on each insert getting
        // a larger LocalNo.
        return value(QStringLiteral("select max(LocalNo) from sor_tab_temp_items")).toLongLong();
    }
    QString value(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        // A failed query or an empty result records a failure and returns an empty string, so the
        // test carries on and reports every mismatch.
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << q.lastError().text().toStdString() << sql.toStdString();
            return {};
        }
        // SQL NULL comes back as the text NULL, so a null cell is told apart from an empty string
        // in comparisons.
        return q.isNull(0) ? QStringLiteral("NULL") : q.value(0).toString();
    }
    QSqlRecord row(const QString &table, qint64 localNo) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(QStringLiteral("select * from %1 where LocalNo=%2").arg(table).arg(localNo)) && q.next());
        return q.record();
    }
    int items() { return value(QStringLiteral("select count(*) from sor_tab_items")).toInt(); }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_P(PreListingTest, ThreeDraftsAndTwoAccountsGiveSixItemsWithEveryCopiedColumn) {
    // Pins the copied column list at 61 entries, so adding or dropping a copied column shows up
    // here first.
    ASSERT_EQ(PreListing::copiedColumns().size(), 61);
    const QList<qint64> drafts{draft(1), draft(2), draft(3)};
    // The accounts are passed in the reverse of their seeding order. The results below show that
    // created is grouped draft by draft and, within a draft, follows the account order given here.
    const PreListing::Result r =
        PreListing(m_ctx->dm().database(), m_ctx->dm().dialect())
            .copy(drafts, {QStringLiteral("o'brien's shop"), QStringLiteral("huaxia")}, QStringLiteral("Zoë's desk"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.created.size(), 6);
    EXPECT_EQ(items(), 6);
    for (int i = 0; i < 6; ++i) {
        // Item i comes from draft i/2 and account i%2. For example, i = 3 means the second draft
        // and the second account passed, huaxia.
        const qint64 from = drafts[i / 2];
        const QSqlRecord item = row(QStringLiteral("sor_tab_items"), r.created[i]);
        const QSqlRecord source = row(QStringLiteral("sor_tab_temp_items"), from);
        for (const QString &c : PreListing::copiedColumns()) {
            EXPECT_EQ(item.value(c).toString(), source.value(c).toString()) << c.toStdString();
        }
        // templocalno links each item back to the draft it was copied from.
        EXPECT_EQ(item.value(QStringLiteral("templocalno")).toLongLong(), from);
        EXPECT_EQ(item.value(QStringLiteral("account_name")).toString(),
                  i % 2 == 0 ? QStringLiteral("o'brien's shop") : QStringLiteral("huaxia"));
        EXPECT_EQ(item.value(QStringLiteral("username")).toString(), QStringLiteral("Zoë's desk"));
        // A copy waits to be listed: no status, no schedule, no folder of the drafts.
        EXPECT_TRUE(item.value(QStringLiteral("EbayStatus")).isNull());
        EXPECT_TRUE(item.value(QStringLiteral("ScheduleTime")).isNull());
        EXPECT_TRUE(item.value(QStringLiteral("MenuID")).isNull());
    }
}

TEST_P(PreListingTest, AnUnknownDraftOrAccountCopiesNothing) {
    const qint64 one = draft(1);
    struct Case {
        QList<qint64> drafts;
        QStringList accounts;
        QString named;
    };
    // The first case names a draft 50 past the only one, so that draft does not exist. The second
    // case names an account that reads like an SQL condition. Each error must contain the unknown
    // value.
    const Case cases[] = {
        {{one, one + 50}, {QStringLiteral("huaxia")}, QString::number(one + 50)},
        {{one}, {QStringLiteral("huaxia"), QStringLiteral("nobody' or '1'='1")}, QStringLiteral("nobody' or '1'='1")},
    };
    for (const Case &c : cases) {
        const PreListing::Result r = PreListing(m_ctx->dm().database(), m_ctx->dm().dialect())
                                         .copy(c.drafts, c.accounts, QStringLiteral("Admin"));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(c.named)) << r.error.toStdString();
        EXPECT_TRUE(r.created.isEmpty());
        // Items stay at zero after each case, so a refused call writes nothing, even for the known
        // draft and account passed alongside the unknown one.
        EXPECT_EQ(items(), 0);
    }
    // Repeated drafts and accounts count once; none checked copies nothing.
    PreListing pre(m_ctx->dm().database(), m_ctx->dm().dialect());
    // An empty account list succeeds and creates nothing.
    EXPECT_TRUE(pre.copy({one}, {}, QStringLiteral("Admin")).ok);
    EXPECT_EQ(items(), 0);
    // The same draft twice and the same account twice yield one item, not four.
    EXPECT_EQ(pre.copy({one, one}, {QStringLiteral("third"), QStringLiteral("third")}, QStringLiteral("Admin"))
                  .created.size(),
              1);
}

INSTANTIATE_FOR_BACKENDS(PreListingTest);

} // namespace
