/*
 * Tests SiteCategories, which browses, searches and walks the category tree of one site, and
 * StoreCategories, which lists one account's store categories. The fixture seeds a three-level
 * tree for site 0 and a small one for site 3 that reuses id 11483, so the tests can show each
 * query stays within its site. Results are compared as "(id)name" texts, and a failed query and an
 * empty one both become an empty list.
 */
#include "TestHome.h"

#include "preparation/SiteCategories.h"
#include "preparation/StoreCategories.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CategoryListsTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
        // site, id, level, name, parent, set
        const char *rows[][6] = {
            {"0", "11450", "1", "Clothing, Shoes & Accessories", "11450", ""},
            {"0", "20081", "1", "Antiques", "20081", ""},
            {"0", "1059", "2", "Men's Clothing", "11450", ""},
            {"0", "15724", "2", "Women's Clothing", "11450", ""},
            {"0", "11483", "3", "Jeans", "1059", "2136"},
            {"0", "57988", "3", "Coats 100% Wool", "1059", ""},
            {"0", "57989", "3", "Coats 100X Wool", "1059", ""},
            {"0", "63861", "3", "Dresses", "15724", ""},
            {"3", "11483", "3", "Jeans (UK)", "1059", "99"},
            {"3", "9999", "1", "Antiques UK", "9999", ""},
        };
        // Top-level rows name themselves as their parent. On site 0 only Jeans has a set. Its
        // site-3 copy has a different set, and its parent 1059 is not stored on site 3.
        for (const auto &r : rows) {
            QSqlQuery q(m_ctx->dm().database());
            q.prepare(QStringLiteral("insert into sor_tab_categories(site_id,CategoryID,CategoryLevel,CategoryName,"
                                     "CategoryParentID,leaf,AttributeSetID) values(:s,:i,:l,:n,:p,'true',:a)"));
            // The site is bound as an integer and every other value as text. All rows are stored
            // as leaves.
            q.bindValue(QStringLiteral(":s"), QString::fromUtf8(r[0]).toInt());
            q.bindValue(QStringLiteral(":i"), QString::fromUtf8(r[1]));
            q.bindValue(QStringLiteral(":l"), QString::fromUtf8(r[2]));
            q.bindValue(QStringLiteral(":n"), QString::fromUtf8(r[3]));
            q.bindValue(QStringLiteral(":p"), QString::fromUtf8(r[4]));
            q.bindValue(QStringLiteral(":a"), QString::fromUtf8(r[5]));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }
    // Builds a new tree object for the given site on each call.
    SiteCategories tree(int site = 0) const {
        return SiteCategories(m_ctx->dm().database(), m_ctx->dm().dialect(), site);
    }
    // A nullopt result gives an empty list, the same as no rows; the error text tells which
    // happened.
    static QStringList texts(const std::optional<QList<SiteCategories::Entry>> &entries) {
        QStringList t;
        for (const SiteCategories::Entry &e : entries.value_or(QList<SiteCategories::Entry>())) {
            t << e.text();
        }
        return t;
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_P(CategoryListsTest, EachLevelListsTheParentsChildrenOfTheSessionsSiteByName) {
    QString error;
    // Level 1 with no parent gives the top rows sorted by name, so Antiques comes before Clothing.
    EXPECT_EQ(texts(tree().level(1, QString(), &error)),
              (QStringList{"(20081)Antiques", "(11450)Clothing, Shoes & Accessories"}));
    EXPECT_EQ(texts(tree().level(2, QStringLiteral("11450"), &error)),
              (QStringList{"(1059)Men's Clothing", "(15724)Women's Clothing"}));
    // Sorted by name: "100%" sorts before "100X" because '%' comes before 'X' in character order,
    // and Jeans comes last.
    EXPECT_EQ(texts(tree().level(3, QStringLiteral("1059"), &error)),
              (QStringList{"(57988)Coats 100% Wool", "(57989)Coats 100X Wool", "(11483)Jeans"}));
    // The quoted parent matches no row, so it was compared as a single value.
    EXPECT_EQ(texts(tree().level(3, QStringLiteral("1059' or '1'='1"), &error)), QStringList());
    // Site 3 shows only its own top category.
    EXPECT_EQ(texts(tree(3).level(1, QString(), &error)), QStringList{"(9999)Antiques UK"});
}

TEST_P(CategoryListsTest, TheSearchFindsNamesInAnyCaseAndNumbersWithWildcardsTakenLiterally) {
    struct Case {
        const char *text;
        QStringList found;
    };
    // "100_" finds nothing, although a LIKE wildcard _ would match both Coats rows. "100%" finds
    // only the row with a real percent sign. Blank text and quoted text find nothing.
    const Case cases[] = {
        {"jeans", {"(11483)Jeans"}},
        {"CLOTHING", {"(11450)Clothing, Shoes & Accessories", "(1059)Men's Clothing", "(15724)Women's Clothing"}},
        {"100%", {"(57988)Coats 100% Wool"}},
        {"100_", {}},
        {"63861", {"(63861)Dresses"}},
        {"  ", {}},
        {"' or 1=1 --", {}},
    };
    QString error;
    for (const Case &c : cases) {
        // The number text 63861 finds its category by id rather than by name.
        EXPECT_EQ(texts(tree().search(QString::fromUtf8(c.text), 50, &error)), c.found)
            << c.text << error.toStdString();
    }
    // "o" matches several names, but the limit of 2 caps the result.
    EXPECT_EQ(texts(tree().search(QStringLiteral("o"), 2, &error)).size(), 2);
}

TEST_P(CategoryListsTest, APathRunsFromTheTopAndTheSetBelongsToTheSite) {
    QString error;
    // The path runs from the top category down to the one asked for. A top category is its own
    // whole path.
    EXPECT_EQ(texts(tree().path(QStringLiteral("11483"), &error)),
              (QStringList{"(11450)Clothing, Shoes & Accessories", "(1059)Men's Clothing", "(11483)Jeans"}));
    EXPECT_EQ(texts(tree().path(QStringLiteral("20081"), &error)), QStringList{"(20081)Antiques"});
    // An unknown id gives an empty path.
    EXPECT_TRUE(texts(tree().path(QStringLiteral("424242"), &error)).isEmpty());
    // The UK copy of Jeans has no parents stored on its site.
    EXPECT_TRUE(texts(tree(3).path(QStringLiteral("11483"), &error)).isEmpty());
    // The id is trimmed, and the set read is the one for the tree's site: 2136 on site 0 and 99 on
    // site 3.
    EXPECT_EQ(tree().characteristicSet(QStringLiteral(" 11483 "), &error), QStringLiteral("2136"));
    EXPECT_EQ(tree(3).characteristicSet(QStringLiteral("11483"), &error), QStringLiteral("99"));
    // A category with an empty set and a missing category both give an empty string.
    EXPECT_EQ(tree().characteristicSet(QStringLiteral("63861"), &error), QString());
    EXPECT_EQ(tree().characteristicSet(QStringLiteral("404"), &error), QString());
}

TEST_P(CategoryListsTest, StoreCategoriesAreTheAccountsOfTheSiteWithChildrenUnderTheirParents) {
    // site, account, id, name, parent (NULL for a NULL parent)
    const char *rows[][5] = {
        {"0", "o'shop", "20", "Tea", ""},        {"0", "o'shop", "3", "Cups & Mugs", ""},
        {"0", "o'shop", "31", "Glass", "3"},     {"0", "o'shop", "30", "Porcelain", "3"},
        {"0", "o'shop", "4", "Orphan", nullptr}, {"0", "other", "5", "Not mine", ""},
        {"3", "o'shop", "6", "UK only", ""},
    };
    for (const auto &r : rows) {
        QSqlQuery q(m_ctx->dm().database());
        q.prepare(QStringLiteral("insert into sor_tab_StoreCategories(site_id,account_name,CategoryID,CategoryName,"
                                 "ParentID) values(:s,:a,:i,:n,:p)"));
        q.bindValue(QStringLiteral(":s"), QString::fromUtf8(r[0]).toInt());
        q.bindValue(QStringLiteral(":a"), QString::fromUtf8(r[1]));
        q.bindValue(QStringLiteral(":i"), QString::fromUtf8(r[2]));
        q.bindValue(QStringLiteral(":n"), QString::fromUtf8(r[3]));
        // A null string variant stores NULL, which is distinct from the empty parent given to top
        // categories.
        q.bindValue(QStringLiteral(":p"),
                    r[4] ? QVariant(QString::fromUtf8(r[4])) : QVariant(QMetaType(QMetaType::QString)));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QString error;
    // Only site 0 and the quoted account name are asked for, so the other account's rows and site
    // 3's rows stay out.
    const auto list = StoreCategories(m_ctx->dm().database()).list(0, QStringLiteral("o'shop"), &error);
    ASSERT_TRUE(list) << error.toStdString();
    // Top categories sort by id as text. Each child follows its parent indented by eight spaces,
    // with 30 before 31. Orphan, whose parent is NULL, is not listed at all.
    QStringList shown;
    for (const StoreCategories::Entry &e : *list) {
        shown << e.text;
    }
    // Ids are text: "20" sorts after "3".
    EXPECT_EQ(shown, (QStringList{"(20)Tea", "(3)Cups & Mugs", "        (30)Porcelain", "        (31)Glass"}));
}

INSTANTIATE_FOR_BACKENDS(CategoryListsTest);

} // namespace
