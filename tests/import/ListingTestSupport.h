#pragma once

#include "SimServer.h"
#include "TestHome.h"

#include "engine/RunLog.h"
#include "listings/SellerListImport.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline const QString Token = QStringLiteral("AgAAAA**import-token-shop1");

// A listing of the marketplace's seed: started `daysAgo` days ago, good 'til cancelled unless a
// duration is given.
QJsonObject listing(const QString &itemId, int daysAgo, const QJsonObject &more = {});
// The item number of the nth listing of listings(): 110000000001, ...
QString itemId(int n);
// `count` listings 110000000001.. started 2 to 28 days ago, every seventh a 7-day listing that ended.
QJsonArray listings(int count);
// The sellers' marketplace: shop1 with the given listings and token, shop2 with one listing.
QJsonObject scenario(const QJsonArray &shop1Listings, const QJsonObject &more = {});

// A program folder on one backend with the accounts shop1 and shop2 and the marketplace.
class ListingImportTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;

    // Starts the marketplace with the scenario and points the folder at it.
    bool startSim(const QJsonObject &seed, const QStringList &args = {});
    ListingImportOutcome run(const QString &account, const QDate &from, const QDate &to);
    // The last 30 days: every listing of listings() started in it.
    ListingImportOutcome runMonth(const QString &account = QStringLiteral("shop1"));
    QStringList requestPages();

    void exec(const QString &sql);
    QStringList column(const QString &sql);
    std::string value(const QString &sql);
    int count(const QString &sql) { return std::stoi("0" + value(sql)); }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
    SimServer m_sim;
    QString m_why;
    RecordingLog m_log;
};

#define START_SIM(...)                                                                                                 \
    do {                                                                                                               \
        if (!startSim(__VA_ARGS__)) {                                                                                  \
            if (TestHome::serversRequired()) {                                                                         \
                FAIL() << m_why.toStdString();                                                                         \
            }                                                                                                          \
            GTEST_SKIP() << m_why.toStdString();                                                                       \
        }                                                                                                              \
    } while (0)

// The text of an element at a path below a document's root, in a recorded answer.
QString recorded(const QString &fixture, const QString &path);
QByteArray fixtureBytes(const QString &fixture);
