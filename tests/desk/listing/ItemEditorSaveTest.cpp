/*
 * Round-trips every column the item editors bind, for both editors and on each backend. For each
 * bound control it types a value carrying quotes, LIKE wildcards, markup and Chinese, and saves.
 * It then reads every column back from the table and opens a second editor on the saved row,
 * checking that each control shows exactly what was typed. It also checks the columns the editor
 * fills on its own: the condition, the specifics row, and, for the live editor, the command name
 * and account.
 */
#include "EditorTestSupport.h"

#include "items/ItemColumns.h"
#include "listing/DescriptionEditor.h"
#include "listing/PictureBox.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// A text for the column that fits its box: the column's own initials, then quotes, LIKE wildcards,
// markup and Chinese, cut to the box's length.
QString trickyText(const BoundColumn &c) {
    // The initials make each column's text differ, so two swapped columns fail the check. For
    // example, PrimaryCategory_CategoryID gives "PCCID".
    QString initials;
    for (const QChar ch : QLatin1String(c.column)) {
        if (ch.isUpper() || ch.isDigit()) {
            initials += ch;
        }
    }
    const QString text = initials + QStringLiteral("'%_<script>&中文 \"x\"");
    // A maxLength of 0 or less means no limit. For example, with maxLength 3, "PCCID'%_…" is cut
    // to "PCC".
    return c.maxLength > 0 ? text.left(c.maxLength) : text;
}

// About 20 KB of description with everything a seller's HTML holds.
QString longDescription() {
    QString html = QStringLiteral("<div style=\"font-family:'Arial'\">");
    // size() counts UTF-16 units, so the loop appends paragraphs until the text reaches at least
    // 20480 of them.
    while (html.size() < 20 * 1024) {
        html += QStringLiteral("<p>100% 纯棉 &amp; 'quoted' _under_ <script>alert(1)</script> & \"双引号\"</p>\n");
    }
    return html + QStringLiteral("</div>");
}

TEST_P(EditorBackendTest, EveryBoundColumnSurvivesSaveAndLoad) {
    // Both editors run the same body; kind picks their table and bound columns.
    for (const bool draft : {true, false}) {
        SCOPED_TRACE(draft ? "draft editor" : "live editor");
        const ItemColumns::Editor kind = draft ? ItemColumns::Editor::Draft : ItemColumns::Editor::Live;
        const QString table = ItemColumns::table(kind);
        auto window = editor(draft);
        if (!draft) {
            // The live editor is never opened empty.
            window->LoadItem(insert(table, {{QStringLiteral("account_name"), QStringLiteral("东方小铺")}}));
        }
        QMap<QString, QString> typed;
        for (const BoundColumn &c : ItemColumns::bound(kind)) {
            const QString column = QLatin1String(c.column);
            const QString control = QLatin1String(c.control);
            QString text = trickyText(c);
            // ListingType gets a plain value the save accepts instead of the tricky text.
            if (column == QLatin1String("ListingType")) {
                text = QStringLiteral("Chinese");
            } else if (column == QLatin1String("Shipping_ID") || column == QLatin1String("ReturnPolicy_ID")) {
                // Numbers instead of text, distinct per column: "Shipping_ID" has 11 characters
                // and gets "23", "ReturnPolicy_ID" has 15 and gets "27".
                text = QString::number(12 + column.size());
            }
            if (control == QLatin1String("DescriptionSource")) {
                text = longDescription();
                // The seller types HTML in the source view.
                auto *description = window->findChild<DescriptionEditor *>();
                // The switch to the source view may finish later, so the test waits up to 10
                // seconds before typing into the source box.
                description->showSource();
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return description->view() == DescriptionEditor::View::Source; }, 10000));
                window->findChild<QPlainTextEdit *>(control)->setPlainText(text);
            } else if (control.startsWith(QLatin1String("Image"))) {
                // A right click takes any source longer than 12 characters.
                text = QStringLiteral("C:\\图片\\") + text + QStringLiteral(".jpg");
                // The answer is queued before the right click, so the box's prompt takes it as the
                // new source.
                m_prompter.textAnswers << text;
                QTest::mouseClick(window->findChild<PictureBox *>(control), Qt::RightButton);
            } else {
                type(*window, control, text);
            }
            typed.insert(column, text);
        }
        // Index 2 is expected to be stored as "1500" and to be shown by name again after the
        // reload.
        window->findChild<QComboBox *>(QStringLiteral("ConditionID"))->setCurrentIndex(2);
        click(*window, "RzBitBtn1");
        // On a refused save the prompter's messages are printed to show why.
        ASSERT_EQ(window->result(), QDialog::Accepted) << m_prompter.messages.join(u'\n').toStdString();
        // max(LocalNo) finds the saved row; a count of 1 shows the live editor updated its seeded
        // row instead of adding one.
        const qint64 saved = value(QStringLiteral("select max(LocalNo) from ") + table).toLongLong();
        EXPECT_EQ(count(table), 1);

        // Each column is read back as text and must match what was typed, character for character.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
            EXPECT_EQ(value(QStringLiteral("select %1 from %2 where LocalNo=%3").arg(it.key(), table).arg(saved)),
                      it.value())
                << it.key().toStdString();
        }
        const QString written = QStringLiteral("select %1 from %2 where LocalNo=%3");
        // These columns were not typed; they hold what the editor writes by itself.
        EXPECT_EQ(value(written.arg(QStringLiteral("ConditionID"), table).arg(saved)), QStringLiteral("1500"));
        // The site typed is none the site table knows.
        EXPECT_EQ(value(written.arg(QStringLiteral("Currency99"), table).arg(saved)), QStringLiteral("USD"));
        EXPECT_EQ(value(written.arg(QStringLiteral("PaymentMethods"), table).arg(saved)), QStringLiteral("PayPal"));
        EXPECT_EQ(value(written.arg(QStringLiteral("IsTemplate"), table).arg(saved)), QString());
        EXPECT_EQ(value(written.arg(QStringLiteral("MenuID"), table).arg(saved)), QStringLiteral("1"));
        // Every save writes the form's specifics as a row of their own; none were chosen here.
        const QString specificsNo = value(written.arg(QStringLiteral("ItemSpecifics_No"), table).arg(saved));
        EXPECT_GT(specificsNo.toLongLong(), 1);
        // coalesce turns a NULL name into '<null>', so a NULL there fails the check.
        EXPECT_EQ(value(QStringLiteral("select coalesce(ItemSpecifics_NameValueList0_Name,'<null>') from "
                                       "sor_tab_ItemSpecifics where ItemSpecifics_No=%1")
                            .arg(specificsNo)),
                  QString());
        if (!draft) {
            // A live save also marks the row with AddItem and keeps the account it was loaded
            // with.
            EXPECT_EQ(value(written.arg(QStringLiteral("command_name"), table).arg(saved)), QStringLiteral("AddItem"));
            EXPECT_EQ(value(written.arg(QStringLiteral("account_name"), table).arg(saved)), QStringLiteral("东方小铺"));
        }

        // A second editor, so nothing the first one still holds can make the reload pass.
        auto again = editor(draft);
        ASSERT_TRUE(again->LoadItem(saved));
        for (const BoundColumn &c : ItemColumns::bound(kind)) {
            const QString control = QLatin1String(c.control);
            const QString expected = typed.value(QLatin1String(c.column));
            if (control.startsWith(QLatin1String("Image"))) {
                // Pictures and the description are read through their own accessors; the text
                // helper covers every other control.
                EXPECT_EQ(again->findChild<PictureBox *>(control)->source(), expected);
            } else if (control == QLatin1String("DescriptionSource")) {
                EXPECT_EQ(again->findChild<QPlainTextEdit *>(control)->toPlainText(), expected);
            } else {
                EXPECT_EQ(text(*again, control), expected) << control.toStdString();
            }
        }
        EXPECT_EQ(again->findChild<QComboBox *>(QStringLiteral("ConditionID"))->currentText(),
                  QStringLiteral("New other (see details)"));
    }
}

// Runs EditorBackendTest once for each backend the macro lists.
INSTANTIATE_FOR_BACKENDS(EditorBackendTest);

} // namespace
