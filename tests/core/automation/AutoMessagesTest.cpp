#include "TestHome.h"

#include "automation/AutoMessages.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

const QDateTime Now(QDate(2026, 3, 10), QTime(9, 30));

class AutoMessagesTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
        for (const AutoMessages::Kind &k : AutoMessages::kinds()) {
            QSqlQuery q(db());
            q.prepare(
                QStringLiteral("insert into sor_tab_MessagesTemplate(tempname,tempsubject,tempbody) values(:n,:s,:b)"));
            q.bindValue(QStringLiteral(":n"), k.templateName);
            q.bindValue(QStringLiteral(":s"), k.templateName + QStringLiteral(" [[userid]]"));
            q.bindValue(QStringLiteral(":b"), QStringLiteral("Hi [[userid]], paid [[AmountPaid]] [[amountpaid]]"));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }
    QSqlDatabase db() { return m_ctx->dm().database(); }

    // An order of the buyer, with the status and one date column set.
    void order(const QString &buyer, const QString &status, const QString &dateColumn, const QString &date) {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("insert into sor_tab_GetSellerTransactions(ItemID,TransactionID,Title,UserID,Status,"
                                 "AmountPaid,account_name,%1) values('110000000001',:t,'Jeans',:u,:s,'12.50',"
                                 "'shop1',:d)")
                      .arg(dateColumn));
        q.bindValue(QStringLiteral(":t"), QStringLiteral("T-") + buyer);
        q.bindValue(QStringLiteral(":u"), buyer);
        q.bindValue(QStringLiteral(":s"), status);
        q.bindValue(QStringLiteral(":d"), date);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QString daysAgo(int days) const { return Now.date().addDays(-days).toString(QStringLiteral("yyyy-MM-dd")); }
    // The buyers that got a message of the type, in order.
    QStringList recipients(const QString &type) {
        QSqlQuery q(db());
        q.prepare(QStringLiteral(
            "select RecipientID from sor_tab_NewMessages where MessageType=:t and MessageStatus='NoSend' order by "
            "RecipientID"));
        q.bindValue(QStringLiteral(":t"), type);
        QStringList names;
        if (q.exec()) {
            while (q.next()) {
                names << q.value(0).toString();
            }
        }
        return names;
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingLog m_log;
};

// Each kind's day window, on orders whose dates are stored as the desk writes them (a day) or as the
// marketplace sends them (an ISO time in UTC).
TEST_P(AutoMessagesTest, EachKindTakesTheOrdersOfItsWindow) {
    const QString utcSixDaysAgo =
        Now.addDays(-6).toUTC().toString(Qt::ISODateWithMs); // an unpaid order six days old, in UTC
    order("shipped2", "1", "shippedtime", daysAgo(2));
    order("shipped3", "1", "shippedtime", daysAgo(3));
    order("shipped4", "1", "shippedtime", daysAgo(4));
    order("shipped7", "1", "shippedtime", daysAgo(7));
    order("shipped20", "1", "shippedtime", daysAgo(20));
    order("unpaid2", "0", "CreatedDate", Now.addDays(-2).toUTC().toString(Qt::ISODateWithMs));
    order("unpaid4", "0", "CreatedDate", Now.addDays(-4).toUTC().toString(Qt::ISODateWithMs));
    order("unpaid6", "0", "CreatedDate", utcSixDaysAgo);
    order("unpaid31", "0", "CreatedDate", Now.addDays(-31).toUTC().toString(Qt::ISODateWithMs));
    order("paid1", "1", "PaidTime", Now.addDays(-1).toUTC().toString(Qt::ISODateWithMs));
    order("paid5", "1", "PaidTime", Now.addDays(-5).toUTC().toString(Qt::ISODateWithMs));

    QStringList all;
    for (const AutoMessages::Kind &k : AutoMessages::kinds()) {
        all << k.box;
    }
    AutoMessages messages(db(), m_log);
    EXPECT_EQ(messages.Timer2Timer(all, Now), 6);
    const struct {
        const char *type;
        QStringList buyers;
    } expected[] = {
        {"Item OnShipping", {"shipped3"}},
        {"7Confirm Delivery", {"shipped7"}},
        {"20Request Feedback", {"shipped20"}},
        {"PurchaseItem", {"unpaid2"}}, // four days old: between the two windows     {"PaymentReceived", {"paid1"}},
                                       // {"Payment Reminder", {"unpaid6"}},
    };
    for (const auto &e : expected) {
        EXPECT_EQ(recipients(QLatin1String(e.type)), e.buyers) << e.type;
    }
    // A second run the same day, and the next day, queue nothing more.
    EXPECT_EQ(messages.Timer2Timer(all, Now.addSecs(3 * 3600)), 0);
    EXPECT_EQ(messages.Timer2Timer({QStringLiteral("RB10")}, Now.addDays(1)), 0);
    EXPECT_TRUE(m_log.lines.isEmpty()) << m_log.lines.join(u'\n').toStdString();

    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("select Subject,Body,account_name,Title from sor_tab_NewMessages where "
                                      "RecipientID='shipped3'")) &&
                q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Item OnShipping [[userid]]"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Hi shipped3, paid 12.50 [[amountpaid]]"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("shop1"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("Jeans"));
}

// Only a message of the same kind counts: the seller's own messages and the plain "Confirm Delivery"
// type written by other means do not stop the seventh-day message; an unticked or template-less kind
// makes nothing.
TEST_P(AutoMessagesTest, OnlyTheSameKindCountsAsQueuedAlready) {
    order("buyer", "1", "shippedtime", daysAgo(7));
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral(
        "insert into sor_tab_NewMessages(ItemID,TransactionID,RecipientID,MessageType,MessageStatus) values"
        "('110000000001','T-buyer','buyer','Confirm "
        "Delivery','Sent'),('110000000001','T-buyer','buyer',NULL,'Sent')")));
    AutoMessages messages(db(), m_log);
    EXPECT_EQ(messages.Timer2Timer({QStringLiteral("RB1")}, Now), 0);
    ASSERT_TRUE(q.exec(QStringLiteral("delete from sor_tab_MessagesTemplate where tempname='Confirm Delivery'")));
    EXPECT_EQ(messages.Timer2Timer({QStringLiteral("RB2")}, Now), 0);
    ASSERT_TRUE(q.exec(QStringLiteral("insert into sor_tab_MessagesTemplate(tempname,tempsubject,tempbody) values"
                                      "('Confirm Delivery','Got it?','Did it arrive?')")));
    EXPECT_EQ(messages.Timer2Timer({QStringLiteral("RB2")}, Now), 1);
    EXPECT_EQ(recipients(QStringLiteral("7Confirm Delivery")), QStringList{QStringLiteral("buyer")});
}

INSTANTIATE_FOR_BACKENDS(AutoMessagesTest);

} // namespace
