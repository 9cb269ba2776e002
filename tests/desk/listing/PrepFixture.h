/*
 * A GoogleTest fixture for the listing windows, with a helper for modal windows. SetUp opens an
 * application context from a test home, sets an Admin session on the US site, stores the seller
 * "huaxia" with Token and makes it current. Tests that need the network call startSim after SetUp.
 * startSim merges extra keys into the seller scenario, starts the simulator and points the config
 * file at it. exec, column, value and child read and change the context's database and look up
 * named widgets. whenModal runs an action on the next modal window.
 */
#pragma once

#include "SimServer.h"
#include "TestHome.h"

#include "settings/IniFile.h"

#include <QApplication>
#include <QJsonArray>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The listing windows on a program folder of the US site, the seller "huaxia" stored; with
// startSim() its marketplace is SorvaneSim.
class PrepFixture : public ::testing::Test {
protected:
    // SetUp stores this token in the accounts table and startSim passes it to the scenario, so the
    // stored seller and the simulated one carry the same token.
    static constexpr const char *Token = "AgAAAA**prep-token";

    void SetUp() override {
        m_ctx = m_home.openContext();
        // A fatal failure in SetUp skips the test body, so the steps below never run with a null
        // context.
        ASSERT_TRUE(m_ctx);
        m_ctx->Session.UserName = QStringLiteral("Admin");
        m_ctx->Session.site = QStringLiteral("US");
        m_ctx->Session.site_id = QStringLiteral("0");
        exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalEmailAddress) "
                            "values('huaxia','%1','pay@example.com')")
                 .arg(QLatin1String(Token)));
        m_ctx->CurrentAccount.account_name = QStringLiteral("huaxia");
    }

    // The seller's marketplace with more of what a test needs ("store", ...). False when skipped.
    bool startSim(const QJsonObject &more = {}) {
        QJsonObject s = SimServer::sellerScenario(QStringLiteral("huaxia"), QLatin1String(Token), 0);
        QJsonArray accounts = s.value(QStringLiteral("accounts")).toArray();
        // Only the first account of the scenario gets the extra keys.
        QJsonObject account = accounts.first().toObject();
        for (auto it = more.begin(); it != more.end(); ++it) {
            // insert replaces a key that already exists, so more can override what the scenario
            // set.
            account.insert(it.key(), it.value());
        }
        // The JSON array and object are values, so the edited account is written back into the
        // array and the array back into the scenario; otherwise the extra keys would be lost.
        accounts[0] = account;
        s.insert(QStringLiteral("accounts"), accounts);
        QString why;
        if (!m_sim.start(s, {}, &why)) {
            // A start failure fails the test only when servers are required; otherwise false tells
            // the caller to skip.
            if (TestHome::serversRequired()) {
                ADD_FAILURE() << why.toStdString();
            }
            return false;
        }
        SimServer::configure(m_home.home().configFile(), m_sim);
        IniFile::write(m_home.home().configFile(), QStringLiteral("Network"), QStringLiteral("Timeout"),
                       QStringLiteral("20"));
        return true;
    }
    // A fault of the simulator for the call's next request.
    void fail(const QString &call, const QString &kind) {
        ASSERT_TRUE(m_sim.post(
            QStringLiteral("/_sim/faults"),
            QJsonObject{{QStringLiteral("call"), call}, {QStringLiteral("kind"), kind}, {QStringLiteral("times"), 1}}));
    }

    // ASSERT_TRUE here returns only from exec, so the calling test keeps running after a failed
    // statement.
    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    }
    QStringList column(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList values;
        while (q.next()) {
            // Only the first column is read, and a SQL NULL becomes the text "NULL" so a test can
            // tell it from an empty string.
            values << (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString());
        }
        return values;
    }
    // Empty when the query returns no rows, because QStringList::value gives a default string out
    // of range.
    QString value(const QString &sql) { return column(sql).value(0); }

    template <typename T> static T *child(QWidget &window, const QString &name) {
        T *c = window.findChild<T *>(name);
        // A missing widget records a non-fatal failure and a null pointer is returned.
        EXPECT_TRUE(c) << name.toStdString();
        return c;
    }

    TestHome m_home;
    SimServer m_sim;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

// Runs the action on the window the next modal exec() shows, once it is up.
template <typename Window> void whenModal(std::function<void(Window *)> action) {
    // A zero-delay timer fires on the next event-loop pass, which is inside the modal exec()
    // started right after. whenModal must therefore be called before the call that opens the
    // window.
    QTimer::singleShot(0, [action] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        ASSERT_TRUE(window) << "no such window is shown";
        action(window);
        // Rejecting a window that is still up makes exec() return so the test does not hang. A
        // window the action already closed is left alone.
        if (window->isVisible()) {
            window->reject();
        }
    });
}
