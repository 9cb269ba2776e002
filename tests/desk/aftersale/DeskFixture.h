/*
 * Provides the shared fixture for tests that drive the full main window against the SorvaneSim
 * marketplace server. start() brings the simulator up, points the config file at it, opens a
 * context as "Admin", optionally stores the "huaxia" account, then shows the main window. Helpers
 * then open list kinds, tick or select rows, run command hints and read the log or the simulator's
 * state. whenShown() must be armed before the call that opens a modal dialog, because its timer
 * fires only once that dialog's event loop is running.
 */
#pragma once

#include "SimServer.h"
#include "TestHome.h"

#include "main/BatchRunner.h"
#include "main/RecordListModel.h"
#include "main/TfrmMainLocalEBay.h"
#include "settings/IniFile.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

// Runs the action on the window the next modal exec() shows, once it is up.
template <typename Window> void whenShown(std::function<void(Window *)> action) {
    // A zero-delay timer fires only once an event loop runs, which here is the modal exec()
    // entered by the code under test, so the window exists by then.
    QTimer::singleShot(0, [action] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        ASSERT_TRUE(window) << "no such window is shown";
        action(window);
        // Rejecting a dialog the action left open makes exec() return; without it the test would
        // block inside the modal loop.
        if (window->isVisible()) {
            window->reject();
        }
    });
}

// The main window on a program folder whose marketplace is SorvaneSim, with the seller "huaxia".
class DeskFixture : public ::testing::Test {
protected:
    static constexpr const char *Token = "AgAAAA**desk-token";

    // The seller's scenario with more of what a test needs ("messages", "offers", ...).
    static QJsonObject scenario(int orders, const QJsonObject &more = {}) {
        // Only the first account is changed. The keys in more replace same-named keys already in
        // it.
        QJsonObject s = SimServer::sellerScenario(QStringLiteral("huaxia"), QLatin1String(Token), orders);
        QJsonArray accounts = s.value(QStringLiteral("accounts")).toArray();
        QJsonObject account = accounts.first().toObject();
        for (auto it = more.begin(); it != more.end(); ++it) {
            account.insert(it.key(), it.value());
        }
        // toObject() and toArray() return copies, so the edited account and array have to be
        // written back, or the additions would be lost.
        accounts[0] = account;
        s.insert(QStringLiteral("accounts"), accounts);
        return s;
    }

    void start(const QJsonObject &marketplace, bool storeAccount = true) {
        REQUIRE_SIM(m_sim, marketplace, QStringList());
        // The simulator, timeout and sign-in settings are all written to the config file before
        // openContext(), so they are in place when the context and window are built.
        SimServer::configure(m_home.home().configFile(), m_sim);
        IniFile::write(m_home.home().configFile(), QStringLiteral("Network"), QStringLiteral("Timeout"),
                       QStringLiteral("5"));
        IniFile::write(m_home.home().configFile(), QStringLiteral("EBAY"), QStringLiteral("SignInUrl"),
                       m_sim.url(QStringLiteral("/ws/eBayISAPI.dll")));
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        m_ctx->Session.UserName = QStringLiteral("Admin");
        // Passing false leaves sor_tab_eBayAccounts empty for tests that need no stored account.
        if (storeAccount) {
            exec(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalEmailAddress) values"
                                "('huaxia','%1','pay@example.com')")
                     .arg(QLatin1String(Token)));
        }
        m_window = std::make_unique<TfrmMainLocalEBay>(*m_ctx, m_prompter);
        m_window->show();
        m_window->refillAccountList();
    }

    void exec(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    }
    QStringList column(const QString &sql) {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList values;
        while (q.next()) {
            // SQL NULL is rendered as the text "NULL", so expectations can tell a missing value
            // apart from an empty string.
            values << (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString());
        }
        return values;
    }

    void openKind(int tag) {
        // Node ids follow 1000 plus the kind, so openKind(4) opens node 1004; the assert catches a
        // window that did not switch kinds.
        m_window->OpenNode(NavNode{1000 + tag, QStringLiteral("kind"), tag, 0, 0, 3});
        ASSERT_EQ(m_window->nodeKind(), tag);
    }
    void chooseAccount() {
        m_window->findChild<QComboBox *>(QStringLiteral("AccountList"))->setCurrentText(QStringLiteral("huaxia"));
    }
    void check(qint64 localNo) {
        RecordListModel *model = m_window->listModel();
        ASSERT_GE(model->rowOf(localNo), 0) << localNo;
        // Ticking is done through the model's check state in column 0, which is what the commands
        // read as "checked". This is separate from select(), which only moves the current row.
        model->setData(model->index(model->rowOf(localNo), 0), Qt::Checked, Qt::CheckStateRole);
    }
    void select(qint64 localNo) {
        RecordListModel *model = m_window->listModel();
        ASSERT_GE(model->rowOf(localNo), 0) << localNo;
        m_window->findChild<QTreeView *>(QStringLiteral("RzListView1"))
            ->setCurrentIndex(model->index(model->rowOf(localNo), 0));
    }
    // Runs a command and waits for the runner to finish; answers the log lines it wrote.
    QStringList run(const QString &hint, const QString &caption) {
        const int before = logLines().size();
        m_window->RunHint(hint, caption);
        // Waits up to 60 seconds for the background runner, then 50 ms more so log lines still
        // queued from the worker reach the memo before it is read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_window->runner()->isRunning(); }, 60000));
        QTest::qWait(50); // the last queued lines
        // Only lines added since the call started are returned, so output from earlier commands is
        // excluded.
        return logLines().mid(before);
    }
    QStringList logLines() {
        return m_window->findChild<QPlainTextEdit *>(QStringLiteral("MemoLog"))->toPlainText().split(u'\n');
    }
    // Reads the simulator's live state and returns its first account, letting tests check what the
    // server received.
    QJsonObject simAccount() const {
        return QJsonDocument::fromJson(m_sim.get(QStringLiteral("/_sim/state")))
            .object()
            .value(QStringLiteral("accounts"))
            .toArray()
            .first()
            .toObject();
    }

    // Members are destroyed in reverse order, so the window goes first, before the prompter,
    // context and simulator it uses.
    TestHome m_home;
    SimServer m_sim;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
    std::unique_ptr<TfrmMainLocalEBay> m_window;
};
