/*
 * Checks ProfileStore on each backend for both shipping and return policy profiles: saving,
 * listing, loading, removing and counting where a profile is used. The fixture opens a context and
 * builds a store of the needed kind on its database for each call. save() wraps a shipping save
 * and expects a positive id, and priorities() reads back the six service priority columns of one
 * profile. The tests cover priorities derived from the filled service slots, listing by site,
 * refusal of non-numeric sites, re-insertion when an edited profile is gone, and use counts across
 * drafts and items.
 */
#include "TestHome.h"

#include "preparation/ProfileStore.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Column name patterns for three domestic and three international service slots. arg() fills in
// the slot index, 0 to 2.
const QString Domestic = QStringLiteral("SPD_ShippingServiceOptions%1_ShippingService");
const QString DomesticPriority = QStringLiteral("SPD_ShippingServiceOptions%1_ShippingServicePriority");
const QString International = QStringLiteral("SPD_IntShippingServiceOption%1_ShippingService");
const QString InternationalPriority = QStringLiteral("SPD_IntShippingServiceOption%1_ShippingServicePriority");

class ProfileStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
    }
    // Both helpers open a store on the same database, so a profile saved through one call is
    // visible to the next.
    ProfileStore shipping() const { return ProfileStore(m_ctx->dm().database(), ProfileStore::Kind::Shipping); }
    ProfileStore policies() const { return ProfileStore(m_ctx->dm().database(), ProfileStore::Kind::ReturnPolicy); }
    QString value(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << q.lastError().text().toStdString() << sql.toStdString();
            return {};
        }
        return q.isNull(0) ? QStringLiteral("NULL") : q.value(0).toString();
    }
    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << sql.toStdString();
    }
    // The six priorities of a profile, domestic first.
    QStringList priorities(qint64 id) {
        // Six single-cell queries in a fixed order: domestic slots 0, 1 and 2, then international
        // slots 0, 1 and 2. A NULL cell shows as the text NULL through value().
        QStringList p;
        for (int k = 0; k <= 2; ++k) {
            p << value(QStringLiteral("select %1 from sor_tab_Shipping where Shipping_ID=%2")
                           .arg(DomesticPriority.arg(k))
                           .arg(id));
        }
        for (int k = 0; k <= 2; ++k) {
            p << value(QStringLiteral("select %1 from sor_tab_Shipping where Shipping_ID=%2")
                           .arg(InternationalPriority.arg(k))
                           .arg(id));
        }
        return p;
    }
    // The defaults save a new profile (edit false, loaded -1) for site 0. Passing edit true with a
    // loaded id updates that profile instead.
    qint64 save(const ProfileStore::Values &values, const QString &site = QStringLiteral("0"), bool edit = false,
                qint64 loaded = -1) {
        QString error;
        const qint64 id = shipping().save(edit, loaded, values, site, &error);
        // A non-positive id means the save failed, and the error text is printed with the failure.
        EXPECT_GT(id, 0) << error.toStdString();
        return id;
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_P(ProfileStoreTest, PrioritiesFollowTheSlotsOfTheSavedProfileOnly) {
    struct Case {
        const char *name;
        ProfileStore::Values values;
        QStringList priorities;
    };
    // Expected priorities follow one rule: a slot holding a non-blank service gets its index plus
    // one, and a blank or absent slot gets NULL. In SecondSlotOnly, domestic slot 0 holds only a
    // space, so slot 1 alone gets 2.
    const Case cases[] = {
        {"SecondSlotOnly",
         {{Domestic.arg(0), QStringLiteral(" ")}, {Domestic.arg(1), QStringLiteral("USPSPriority")}},
         {"NULL", "2", "NULL", "NULL", "NULL", "NULL"}},
        {"AllSix",
         {{Domestic.arg(0), QStringLiteral("USPSPriority")},
          {Domestic.arg(1), QStringLiteral("UPSGround")},
          {Domestic.arg(2), QStringLiteral("USPSMedia")},
          {International.arg(0), QStringLiteral("ePacketChina")},
          {International.arg(1), QStringLiteral("USPSPriorityMailInternational")},
          {International.arg(2), QStringLiteral("UPSWorldwideSaver")}},
         {"1", "2", "3", "1", "2", "3"}},
        {"BlankEntriesAndNothing",
         {{Domestic.arg(0), QStringLiteral(" ")}, {International.arg(2), QStringLiteral("ePacketChina")}},
         {"NULL", "NULL", "NULL", "NULL", "NULL", "3"}},
    };
    // Another site's profile with priorities of its own: a save elsewhere leaves it as it is.
    exec(QStringLiteral("insert into sor_tab_Shipping(site_id,SPD_Shipping_RuleName,%1,%2) "
                        "values(3,'UK','','7')")
             .arg(Domestic.arg(0), DomesticPriority.arg(0)));
    // Id of the other site's profile just inserted, read as the highest Shipping_ID.
    const QString other = value(QStringLiteral("select max(Shipping_ID) from sor_tab_Shipping"));
    for (const Case &c : cases) {
        // Each case saves a new profile for site 0, so the cases do not share rows.
        const qint64 id = save(c.values);
        EXPECT_EQ(priorities(id), c.priorities) << c.name;
        // Every saved shipping profile gets the shipping type Flat, although no case sets it.
        EXPECT_EQ(value(QStringLiteral("select SPD_ShippingType from sor_tab_Shipping where Shipping_ID=%1").arg(id)),
                  QStringLiteral("Flat"));
    }
    // The other site's profile keeps 7 as its first domestic priority even though its service is
    // empty, so the rule is applied only to the row being saved.
    EXPECT_EQ(priorities(other.toLongLong()), (QStringList{"7", "NULL", "NULL", "NULL", "NULL", "NULL"}));
    EXPECT_EQ(priorities(1), (QStringList{"1", "NULL", "NULL", "NULL", "NULL", "NULL"})); // the seeded profile

    // Editing moves the priorities with the services.
    const qint64 id = save(cases[1].values);
    // This starts from AllSix, empties domestic slot 0 and blanks international slot 1. The update
    // then yields NULL in exactly those two places and keeps the other four priorities.
    ProfileStore::Values emptied = cases[1].values;
    emptied[Domestic.arg(0)] = QString();
    emptied[International.arg(1)] = QStringLiteral(" ");
    // Editing returns the same id, so the existing row was updated and no new row was added.
    EXPECT_EQ(save(emptied, QStringLiteral("0"), true, id), id);
    EXPECT_EQ(priorities(id), (QStringList{"NULL", "2", "3", "1", "NULL", "3"}));
}

TEST_P(ProfileStoreTest, ProfilesAreListedPerSiteAndPoliciesEverywhere) {
    // Saved for site 0 by default; the next profile goes to site 77.
    const qint64 us = save({{QStringLiteral("SPD_Shipping_RuleName"), QStringLiteral("US free")}});
    const qint64 de =
        save({{QStringLiteral("SPD_Shipping_RuleName"), QStringLiteral("Versand")}}, QStringLiteral("77"));
    QString error;
    const auto usRows = shipping().list(QStringLiteral("0"), &error);
    ASSERT_TRUE(usRows) << error.toStdString();
    QStringList ids;
    for (const QStringList &row : *usRows) {
        ids << row.first();
    }
    // Site 0 lists the seeded profile 1 and the new one, with the id first in each row and in
    // ascending id order. The site 77 profile does not appear.
    EXPECT_EQ(ids, (QStringList{"1", QString::number(us)}));
    EXPECT_EQ(shipping().list(QStringLiteral("77"), &error)->size(), 1);
    // Column 1 of a listed row holds the rule name.
    EXPECT_EQ(shipping().list(QStringLiteral("77"), &error)->first().value(1), QStringLiteral("Versand"));
    EXPECT_EQ(value(QStringLiteral("select site_id from sor_tab_Shipping where Shipping_ID=%1").arg(de)),
              QStringLiteral("77"));
    // A site that is not a number reaches no SQL.
    EXPECT_FALSE(shipping().list(QStringLiteral("0 or 1=1"), &error));
    // save() refuses a site that is not a number as well, returning -1.
    EXPECT_EQ(shipping().save(false, -1, {}, QStringLiteral("0;drop table sor_tab_Shipping"), &error), -1);

    // Return policies are listed regardless of site. Site 77 sees the one policy present, although
    // none was saved for it.
    EXPECT_EQ(policies().list(QStringLiteral("77"), &error)->size(), 1);
}

TEST_P(ProfileStoreTest, EditingAGoneProfileInsertsAndConsecutiveSavesAddRows) {
    const ProfileStore::Values policy{
        {QStringLiteral("ReturnPolicy_ReturnsAcceptedOption"), QStringLiteral("ReturnsAccepted")},
        {QStringLiteral("ReturnPolicy_Description"), QStringLiteral("30 days, \"no\" <questions>")}};
    QString error;
    const qint64 first = policies().save(false, -1, policy, QStringLiteral("0"), &error);
    // The first saved policy gets an id above 1, because a policy with id 1 already exists.
    ASSERT_GT(first, 1) << error.toStdString();
    ASSERT_TRUE(policies().remove(first, &error));
    // Editing an id that has been removed inserts a new row with a larger id instead of failing.
    const qint64 again = policies().save(true, first, policy, QStringLiteral("0"), &error);
    EXPECT_GT(again, first);
    EXPECT_EQ(policies().load(again, &error)->value(QStringLiteral("ReturnPolicy_Description")),
              QStringLiteral("30 days, \"no\" <questions>"));
    // Loading a removed id gives no value and leaves error empty, so a missing profile is not
    // reported as an error.
    EXPECT_FALSE(policies().load(first, &error).has_value());
    EXPECT_TRUE(error.isEmpty());
    // Two rows remain: the policy present before and the re-inserted one. The removed row is gone.
    EXPECT_EQ(value(QStringLiteral("select count(*) from sor_tab_ReturnPolicy")), QStringLiteral("2"));
}

TEST_P(ProfileStoreTest, UsageCountsTheDraftsAndItemsThatNameAProfile) {
    exec(QStringLiteral("insert into sor_tab_temp_items(Title,Shipping_ID,ReturnPolicy_ID) values('a',1,1)"));
    exec(QStringLiteral("insert into sor_tab_items(Title,Shipping_ID,ReturnPolicy_ID) values('b',1,5)"));
    exec(QStringLiteral("insert into sor_tab_items(Title,Shipping_ID,ReturnPolicy_ID) values('c',1,1)"));
    QString error;
    // Profile 1 is named as Shipping_ID by the draft and both items, giving 3. As a return policy
    // it is named by the draft and item c, giving 2.
    EXPECT_EQ(shipping().usage(1, &error), 3);
    EXPECT_EQ(policies().usage(1, &error), 2);
    EXPECT_EQ(policies().usage(5, &error), 1);
    // An id that nothing names gives 0.
    EXPECT_EQ(shipping().usage(2, &error), 0);
}

INSTANTIATE_FOR_BACKENDS(ProfileStoreTest);

} // namespace
