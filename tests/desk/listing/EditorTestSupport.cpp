/*
 * Helpers for the item editor tests. open() must run first: it builds a TestHome for the chosen
 * backend and a context with a fixed user, site and menu, and every other helper works through
 * that m_ctx. editor() creates the draft or live item editor. type(), text() and click() drive
 * controls by object name, and click() then waits until a running save has finished. insert(),
 * exec() and value() run SQL on the context's database so tests can seed and inspect rows.
 */
#include "EditorTestSupport.h"

#include "listing/TfrmEBayItemEdit.h"
#include "listing/TfrmTempItemEdit.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

void EditorTest::open(Backend backend) {
    m_home = std::make_unique<TestHome>(backend);
    REQUIRE_BACKEND(*m_home);
    m_ctx = m_home->openContext();
    ASSERT_TRUE(m_ctx);
    // These session values are fixed, so every editor opened by a test sees the same user, site
    // and menu.
    m_ctx->Session.UserName = QStringLiteral("Admin");
    m_ctx->Session.site = QStringLiteral("US");
    m_ctx->CurrentMenuID = 1;
}

std::unique_ptr<TfrmItemEdit> EditorTest::editor(bool draft) {
    // true gives the draft editor, false the live one; both are returned through their common
    // TfrmItemEdit base.
    if (draft) {
        return std::make_unique<TfrmTempItemEdit>(*m_ctx, m_prompter);
    }
    return std::make_unique<TfrmEBayItemEdit>(*m_ctx, m_prompter);
}

void EditorTest::type(QWidget &window, const QString &control, const QString &text) {
    QWidget *w = window.findChild<QWidget *>(control);
    // A failed ASSERT returns from this helper only; the calling test continues.
    ASSERT_TRUE(w) << control.toStdString();
    // Through the box's line, which cuts the text to its length as typing would; key clicks
    // cannot carry Chinese.
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        edit->setText(text);
    } else if (auto *box = qobject_cast<QComboBox *>(w)) {
        box->lineEdit()->setText(text);
    } else {
        FAIL() << "not a text control: " << control.toStdString();
    }
}

QString EditorTest::text(QWidget &window, const QString &control) {
    QWidget *w = window.findChild<QWidget *>(control);
    // A missing control fails both casts and is reported below like a control of the wrong kind.
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        return edit->text();
    }
    if (auto *box = qobject_cast<QComboBox *>(w)) {
        return box->currentText();
    }
    ADD_FAILURE() << "not a text control: " << control.toStdString();
    return {};
}

void EditorTest::click(QWidget &window, const char *button) {
    auto *b = window.findChild<QPushButton *>(QLatin1String(button));
    ASSERT_TRUE(b) << button;
    QTest::mouseClick(b, Qt::LeftButton);
    // Waiting here lets the checks after a click see the saved state.
    waitForSave(window);
}

void EditorTest::waitForSave(QWidget &window) {
    // A save completes when the description's browser has answered.
    if (auto *editor = qobject_cast<TfrmItemEdit *>(&window)) {
        QElapsedTimer waited;
        waited.start();
        // Polls every 10 ms for up to 20 s. A window that is not an item editor returns at once,
        // and a timeout returns without recording a failure.
        while (editor->isSaving() && waited.elapsed() < 20000) {
            QTest::qWait(10);
        }
    }
}

void EditorTest::fillRequired(QWidget &window, const QString &title) {
    // Gives the title, category 11483 and a fixed-price listing type.
    type(window, QStringLiteral("Title"), title);
    type(window, QStringLiteral("PrimaryCategory_CategoryID"), QStringLiteral("11483"));
    type(window, QStringLiteral("ListingType"), QStringLiteral("FixedPriceItem"));
}

qint64 EditorTest::insert(const QString &table, const QVariantMap &values) {
    QSqlQuery q(m_ctx->dm().database());
    // Placeholders are named ":" plus each column key, matching the bind loop below. LocalNo is
    // the column whose new value is returned.
    q.prepare(m_ctx->dm().dialect().insertText(table, values.keys(), QStringLiteral("LocalNo")));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        q.bindValue(u':' + it.key(), it.value());
    }
    const QVariant id = m_ctx->dm().dialect().insertReturningId(q, QStringLiteral("LocalNo"));
    // A failed insert is recorded, and the invalid id converts to 0.
    EXPECT_TRUE(id.isValid()) << q.lastError().text().toStdString();
    return id.toLongLong();
}

void EditorTest::exec(const QString &sql) {
    QSqlQuery q(m_ctx->dm().database());
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

QString EditorTest::value(const QString &sql) {
    QSqlQuery q(m_ctx->dm().database());
    if (!q.exec(sql) || !q.next()) {
        ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        return {};
    }
    // A failed query or an empty result returns an empty string. SQL NULL is returned as "<null>"
    // so it can be told apart from an empty text value.
    return q.isNull(0) ? QStringLiteral("<null>") : q.value(0).toString();
}
