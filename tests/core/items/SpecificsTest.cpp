/*
 * Tests how category recommendations become form groups, how stored name/value pairs are marked in
 * those groups, and how ItemSpecificsStore writes and reads specifics rows. The SpecificGroups
 * tests need no database: they build groups from a fixed recommendation list and compare them
 * through describe(), which renders each group as one line of text. The store tests run on each
 * backend. collect() writes pairs with CollectSpecifics and returns the row number, and stored()
 * reads that row back with pairsOfRow, so each case is a write-then-read round trip. Further tests
 * cover the caller's transaction, records that point at rows, and the per-site recommendation
 * lookup.
 */
#include "../import/ImportTestSupport.h"

#include "items/ItemSpecificsStore.h"
#include "items/SpecificGroups.h"

#include <QSqlQuery>

// Found by the printer through the pair's own namespace.
inline void PrintTo(const SpecificPair &pair, std::ostream *os) {
    *os << pair.name.toStdString() << '=' << pair.value.toStdString();
}

namespace {

using Pairs = QList<SpecificPair>;

// A quote, an ampersand and angle brackets in one value: a value that comes back equal shows that
// no SQL quoting or markup escaping altered it on the way.
const QString Tricky = QStringLiteral("Say \"hi\" & <b>bold</b>");

// Brand and Style take one value and one of the seller's own; Fit only one of its own list.
// Colour_Main takes several and the seller's own, Department several of its own list (MaxValues NULL).
QList<Recommendation> recommendations() {
    QList<Recommendation> rows;
    // Appends one row per value, each repeating the name and MaxValues text, so the list keeps the
    // given order and any duplicates.
    const auto add = [&](const char *name, const char *maxValues, const QStringList &values) {
        for (const QString &v : values) {
            rows.append(Recommendation{QString::fromUtf8(name), v, QString::fromUtf8(maxValues)});
        }
    };
    // Style and Fit both offer Classic, so a stored Classic must land only in the group of its own
    // name. The OthersN entries never appear among the expected offered values; the groups that
    // have one expect the '+' mark, and Fit, which has none, does not.
    add("Style", "1", {"Classic", "Modern", "Others4"});
    add("Colour_Main", "30", {"Black", Tricky, "Red", "Others1"});
    // Padded name and value: the expected group reads Brand with H&M, so both sides are trimmed.
    add(" Brand ", "1", {"Unbranded", " H&M ", "Others0"});
    add("Fit", "1", {"Classic", "Slim"});
    // An empty MaxValues is expected as several values (n), and the repeated Men appears only
    // once.
    add("Department", "", {"Men", "Women", "Men"});
    return rows;
}

// Each group as "name[1|n][+]: offered / chosen".
QStringList describe(const SpecificGroups &groups) {
    // Example: a group Fit with single set, no free entry, offering Classic and Slim and with
    // nothing chosen gives "Fit[1]: Classic|Slim / ", ending in a space because chosen is empty.
    QStringList lines;
    for (const SpecificGroup &g : groups.groups()) {
        lines << QStringLiteral("%1[%2%3]: %4 / %5")
                     .arg(g.name, g.single ? QStringLiteral("1") : QStringLiteral("n"),
                          g.freeEntry ? QStringLiteral("+") : QString(), g.offered.join(u'|'), g.chosen.join(u'|'));
    }
    return lines;
}

TEST(SpecificGroups, RecommendationsBecomeGroupsByName) {
    // The expected lines are in name order, not the order recommendations() adds them; values keep
    // their first-seen order within a group.
    EXPECT_EQ(describe(SpecificGroups::fromRecommendations(recommendations())),
              (QStringList{QStringLiteral("Brand[1+]: Unbranded|H&M / "),
                           QStringLiteral("Colour_Main[n+]: Black|") + Tricky + QStringLiteral("|Red / "),
                           QStringLiteral("Department[n]: Men|Women / "), QStringLiteral("Fit[1]: Classic|Slim / "),
                           QStringLiteral("Style[1+]: Classic|Modern / ")}));
}

TEST(SpecificGroups, StoredValuesAreMarkedInTheirOwnGroup) {
    struct Case {
        const char *name;
        Pairs stored;
        QStringList changed; // the groups that differ from the unmarked form
    };
    // From the expectations: a stored value outside the list is trimmed and added to both offered
    // and chosen, but only in a free-entry group (Fit and Department ignore Baggy and Kids). A
    // single group keeps only the first stored value. Names and values must match case exactly.
    const QList<Case> cases{
        {"one value of a list", {{"Brand", "H&M"}}, {"Brand[1+]: Unbranded|H&M / H&M"}},
        {"a value two lists offer", {{"Style", "Classic"}}, {"Style[1+]: Classic|Modern / Classic"}},
        {"check boxes in the form's order",
         {{"Colour_Main", "Red"}, {"Colour_Main", Tricky}},
         {"Colour_Main[n+]: Black|" + Tricky + "|Red / " + Tricky + "|Red"}},
        {"the seller's own value of a list", {{"Brand", " Acme "}}, {"Brand[1+]: Unbranded|H&M / Acme"}},
        {"the seller's own value among check boxes",
         {{"Colour_Main", "Teal"}, {"Colour_Main", "Black"}},
         {"Colour_Main[n+]: Black|" + Tricky + "|Red|Teal / Black|Teal"}},
        {"the first of two values of a list",
         {{"Brand", "H&M"}, {"Brand", "Unbranded"}},
         {"Brand[1+]: Unbranded|H&M / H&M"}},
        {"a value the group does not take", {{"Fit", "Baggy"}, {"Department", "Kids"}}, {}},
        {"a name the category no longer has", {{"Material", "Wool"}}, {}},
        {"names and values match exactly", {{"brand", "H&M"}, {"Fit", "classic"}}, {}},
    };
    // The unmarked text is the baseline; only lines that differ after mark() count as changed, so
    // each case lists just the groups it touched.
    const QStringList unmarked = describe(SpecificGroups::fromRecommendations(recommendations()));
    for (const Case &c : cases) {
        // Rebuilt for every case so that marks from an earlier case cannot carry over.
        SpecificGroups groups = SpecificGroups::fromRecommendations(recommendations());
        groups.mark(c.stored);
        QStringList changed;
        for (const QString &line : describe(groups)) {
            if (!unmarked.contains(line)) {
                changed << line;
            }
        }
        EXPECT_EQ(changed, c.changed) << c.name;
    }
}

class SpecificsStoreTest : public ImportTest {
protected:
    // A row number of 1 or less fails the expectation, and the store's error text is printed with
    // it.
    int collect(const Pairs &pairs) {
        QString error;
        const int number = ItemSpecificsStore::CollectSpecifics(m_ctx->dm().database(), pairs, &error);
        EXPECT_GT(number, 1) << error.toStdString();
        return number;
    }
    Pairs stored(int number) {
        QString error;
        const Pairs pairs = ItemSpecificsStore::pairsOfRow(m_ctx->dm().database(), number, &error);
        // A read that succeeds leaves the error text empty.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return pairs;
    }
};

// count names N01, N02, ... with one value each, or one name with count values v1, v2, ...
Pairs names(int count) {
    Pairs pairs;
    for (int i = 1; i <= count; ++i) {
        // Two-digit padding gives N01 to N22, so names(21) is exactly the first 21 pairs of
        // names(22), which is what the 22-names case expects back.
        pairs.append({QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("v%1").arg(i)});
    }
    return pairs;
}

Pairs values(const QString &name, int count) {
    Pairs pairs;
    for (int i = 1; i <= count; ++i) {
        pairs.append({name, QStringLiteral("v%1").arg(i)});
    }
    return pairs;
}

TEST_P(SpecificsStoreTest, CollectSpecificsStoresTheChosenPairs) {
    struct Case {
        const char *name;
        Pairs chosen;
        Pairs stored;
    };
    // An empty stored list means the chosen pairs should come back unchanged. The other cases set
    // the limits: at most five values per name and 21 names. A name that comes back goes into the
    // slot of its first use, and an exact duplicate pair is kept once. Names and values are
    // trimmed, and a pair with a blank side is dropped.
    const QList<Case> cases{
        {"a name with _", {{"Colour_Main", "Black"}, {"Size_Type", "Plus_Size"}}, {}},
        {"a value with \" & <", {{"Note", Tricky}, {"名称", "中文 'x'"}}, {}},
        {"seven checked values keep five", values("Colour", 7), values("Colour", 5)},
        {"22 names keep 21", names(22), names(21)},
        {"a name coming back shares its slot",
         {{"A", "1"}, {"B", "2"}, {"A", "3"}, {"A", "3"}},
         {{"A", "1"}, {"A", "3"}, {"B", "2"}}},
        {"empty values are not stored", {{"A", " "}, {" ", "x"}, {" B ", " 2 "}}, {{"B", "2"}}},
    };
    // Taken by value so that stored can be filled in from chosen without changing the case list.
    for (Case c : cases) {
        if (c.stored.isEmpty()) {
            c.stored = c.chosen;
        }
        EXPECT_EQ(stored(collect(c.chosen)), c.stored) << c.name;
    }
}

TEST_P(SpecificsStoreTest, NothingChosenStoresARowWithAnEmptyFirstName) {
    const int first = collect({});
    const int second = collect({});
    // Two empty collects still produce two distinct rows, the second with a higher number.
    EXPECT_GT(second, first);
    // The first name column holds an empty string, while its first value and the next slot's name
    // stay NULL (read back as <null>).
    EXPECT_EQ(rows(QStringLiteral("select ItemSpecifics_NameValueList0_Name,ItemSpecifics_NameValueList0_Value1,"
                                  "ItemSpecifics_NameValueList1_Name from sor_tab_ItemSpecifics where "
                                  "ItemSpecifics_No=%1")
                       .arg(first)),
              (Rows{{"", "<null>", "<null>"}}));
}

TEST_P(SpecificsStoreTest, CollectSpecificsIsPartOfTheCallersTransaction) {
    QSqlDatabase db = m_ctx->dm().database();
    // The rollback pass must leave no row and the commit pass must leave one, so the row stands or
    // falls with the caller's transaction rather than one committed inside CollectSpecifics.
    for (const bool commit : {false, true}) {
        ASSERT_TRUE(db.transaction());
        const int number = collect({{"Brand", "Acme"}});
        ASSERT_TRUE(commit ? db.commit() : db.rollback());
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from sor_tab_ItemSpecifics where ItemSpecifics_No=%1").arg(number)),
            commit ? 1 : 0)
            << (commit ? "commit" : "rollback");
    }
}

TEST_P(SpecificsStoreTest, RecordsReadTheRowTheyPointAt) {
    const int draftRow = collect({{"Brand", "Acme"}, {"Colour_Main", "Red"}, {"Colour_Main", "Blue"}});
    const int itemRow = collect({{"Brand", "Other"}});
    // Drafts and live items are in separate tables, each pointing at its own specifics row, so
    // reading through the wrong table would return the other row's Brand.
    exec(QStringLiteral("insert into sor_tab_temp_items(Title,ItemSpecifics_No) values('draft',%1)").arg(draftRow));
    exec(QStringLiteral("insert into sor_tab_items(Title,ItemSpecifics_No) values('item',%1)").arg(itemRow));
    const qint64 draft = std::stoll(value(QStringLiteral("select max(LocalNo) from sor_tab_temp_items")));
    const qint64 item = std::stoll(value(QStringLiteral("select max(LocalNo) from sor_tab_items")));
    QString error;
    const QSqlDatabase db = m_ctx->dm().database();
    EXPECT_EQ(ItemSpecificsStore::storedPairs(db, ItemColumns::Editor::Draft, draft, &error),
              (Pairs{{"Brand", "Acme"}, {"Colour_Main", "Red"}, {"Colour_Main", "Blue"}}));
    EXPECT_EQ(ItemSpecificsStore::storedPairs(db, ItemColumns::Editor::Live, item, &error),
              (Pairs{{"Brand", "Other"}}));
    // A LocalNo with no record gives an empty list and leaves the error text empty, which the next
    // line checks.
    EXPECT_EQ(ItemSpecificsStore::storedPairs(db, ItemColumns::Editor::Live, item + 100, &error), Pairs());
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST_P(SpecificsStoreTest, RecommendationsOfTheCategoryOnTheSessionsSite) {
    exec(QStringLiteral("insert into sor_tab_CategorySpecifics(site_id,CategoryID,RecommendationName,"
                        "RecommendationValue,MaxValues) values(0,'11483','Brand','Acme','1'),"
                        "(3,'11483','Marke','UK','1'),(0,'99','Other','x','1')"));
    const QSqlDatabase db = m_ctx->dm().database();
    QString error;
    // The padded id is trimmed. Only the site 0 row of category 11483 is expected: the site 3 row
    // and the category 99 row must both be left out.
    const QList<Recommendation> us = ItemSpecificsStore::recommendations(db, QStringLiteral(" 11483 "), 0, &error);
    ASSERT_EQ(us.size(), 1) << error.toStdString();
    EXPECT_EQ(us[0].name + u'=' + us[0].value + u'/' + us[0].maxValues, QStringLiteral("Brand=Acme/1"));
    // The quote must be taken as part of the id; if it were pasted into the SQL, the always-true
    // clause would return every row.
    EXPECT_TRUE(ItemSpecificsStore::recommendations(db, QStringLiteral("11483' or '1'='1"), 0, &error).isEmpty());
}

INSTANTIATE_FOR_BACKENDS(SpecificsStoreTest);

} // namespace
