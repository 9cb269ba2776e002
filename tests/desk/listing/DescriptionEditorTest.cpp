/*
 * Tests DescriptionEditor, which keeps an item description in one of three views. Source is the
 * plain text edit DescriptionSource. Design is the web page WebEdit1 with designMode on, and
 * Preview is the same page with designMode off. The fixture shows a real editor window, reads the
 * HTML a save would store through the asynchronous html() callback, and reads the page's rendered
 * text with JavaScript. That lets the tests compare what is saved with what is displayed. They
 * check that an edit survives a save and reload, what each view saves, and that no script inside a
 * description ever runs.
 */
#include "TestHome.h"
#include "WebTestSupport.h"

#include "listing/DescriptionEditor.h"
#include "main/HtmlView.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using View = DescriptionEditor::View;

class DescriptionEditorTest : public ::testing::Test {
protected:
    // Every editor is shown and waited on until exposed, because the tests send real key and mouse
    // input to the page.
    std::unique_ptr<DescriptionEditor> makeEditor() {
        auto editor = std::make_unique<DescriptionEditor>(m_prompter);
        editor->resize(900, 600);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }

    static HtmlView &page(DescriptionEditor &editor) {
        // The dereference assumes the page child exists in every editor.
        return *editor.findChild<HtmlView *>(QStringLiteral("WebEdit1"));
    }

    // What a save stores: the editor's answer once the page has given it.
    static QString saved(DescriptionEditor &editor) {
        QString html;
        bool done = false;
        // The answer may arrive only after the event loop runs. qWaitFor spins it for up to 20 s,
        // and on timeout the empty string is returned with a recorded failure.
        editor.html([&](const QString &h) {
            html = h;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
        return html;
    }

    static QString shownText(DescriptionEditor &editor) {
        // innerText gives the rendered text, so markup differences do not affect comparisons made
        // with it.
        return pageValue(page(editor), QStringLiteral("document.body.innerText")).toString();
    }

    RecordingPrompter m_prompter;
};

// Formats the first paragraph through editor commands on a script-made selection, and types real
// keys at the end of the second. The saved HTML is then loaded into a fresh editor, where it must
// save identically before and after switching to Design and render the same text.
TEST_F(DescriptionEditorTest, EditedInDesignSavedAndLoadedAgainShowsTheSame) {
    auto editor = makeEditor();
    editor->setHtml(QStringLiteral("<p id=\"first\">Hello 你好</p><p id=\"second\">second</p>"));
    editor->showDesign();
    // The seller selects the first paragraph and makes it bold, red and large.
    pageValue(page(*editor), QStringLiteral("var r = document.createRange();"
                                            "r.selectNodeContents(document.getElementById('first'));"
                                            "getSelection().removeAllRanges(); getSelection().addRange(r); 0"));
    editor->execCommand(QStringLiteral("Bold"));
    editor->execCommand(QStringLiteral("ForeColor"), QStringLiteral("#ff0000"));
    editor->execCommand(QStringLiteral("FontSize"), QStringLiteral("5"));
    // ... and types at the end of the second one.
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    clickElement(page(*editor), QStringLiteral("second"));
    // Keys go to the web view's focus proxy, the widget that actually receives keyboard input.
    QWidget *keys = page(*editor).view()->focusProxy();
    QTest::keyClick(keys, Qt::Key_End);
    QTest::keyClicks(keys, QStringLiteral(" typed"));
    // The short wait lets the typed keys reach the page before the save reads it.
    QTest::qWait(200);

    const QString html = saved(*editor);
    const QString shown = shownText(*editor);
    EXPECT_TRUE(html.startsWith(QLatin1String("<body"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("<b>")) && html.contains(QLatin1String("size=\"5\"")))
        << html.toStdString();
    EXPECT_TRUE(shown.contains(QLatin1String("second typed"))) << shown.toStdString();

    auto again = makeEditor();
    again->setHtml(html);
    EXPECT_EQ(saved(*again), html);
    again->showDesign();
    EXPECT_EQ(saved(*again), html);
    EXPECT_EQ(shownText(*again), shown);
}

TEST_F(DescriptionEditorTest, EachViewSavesWhatItShows) {
    struct Case {
        const char *name;
        std::function<void(DescriptionEditor &)> steps;
        View view;
        QString saved;
    };
    const auto source = [](DescriptionEditor &e) {
        return e.findChild<QPlainTextEdit *>(QStringLiteral("DescriptionSource"));
    };
    const QList<Case> cases{
        {"a loaded description is its text",
         [](DescriptionEditor &e) { e.setHtml(QStringLiteral("<P>Loaded\u00a0\u2028</P>\r\n")); }, View::Source,
         QStringLiteral("<P>Loaded\u00a0\u2028</P>\n")},
        {"design serialises the body",
         [](DescriptionEditor &e) {
             e.setHtml(QStringLiteral("<P>Loaded</P>"));
             e.showDesign();
         },
         View::Design, QStringLiteral("<body><p>Loaded</p></body>")},
        {"preview serialises the body",
         [](DescriptionEditor &e) {
             e.setHtml(QStringLiteral("<P>Loaded</P>"));
             e.showPreview();
         },
         View::Preview, QStringLiteral("<body><p>Loaded</p></body>")},
        {"source edited, then design",
         [&](DescriptionEditor &e) {
             e.setHtml(QStringLiteral("<p>old</p>"));
             source(e)->setPlainText(QStringLiteral("<p>edited &amp; <i>新</i></p>"));
             e.showDesign();
         },
         View::Design, QStringLiteral("<body><p>edited &amp; <i>新</i></p></body>")},
        {"design, then source",
         [](DescriptionEditor &e) {
             e.setHtml(QStringLiteral("<P>x</P>"));
             e.showDesign();
             e.showSource();
         },
         View::Source, QStringLiteral("<body><p>x</p></body>")},
        {"a template replaces the description",
         [](DescriptionEditor &e) {
             e.setHtml(QStringLiteral("<p>old</p>"));
             e.loadTemplate(QStringLiteral("<div>模板 'T'</div>"));
         },
         View::Design, QStringLiteral("<body><div>模板 'T'</div></body>")},
    };
    for (const Case &c : cases) {
        auto editor = makeEditor();
        c.steps(*editor);
        // A view change need not be finished when the step returns, hence the wait for the
        // expected view.
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor->view() == c.view; }, 20000)) << c.name;
        EXPECT_EQ(saved(*editor), c.saved) << c.name;
        // Design mode is checked only for the page views: on in Design, off in Preview.
        if (c.view != View::Source) {
            EXPECT_EQ(pageValue(page(*editor), QStringLiteral("document.designMode")).toString(),
                      c.view == View::Design ? QStringLiteral("on") : QStringLiteral("off"))
                << c.name;
        }
    }
}

TEST_F(DescriptionEditorTest, TheDescriptionsOwnScriptsNeverRun) {
    const QString mark = QStringLiteral("document.title='ran'");
    // Each description sets document.title to "ran" if any of its script runs. The routes are an
    // inline script, event handlers, text that breaks out of a script string, and a javascript:
    // link clicked in Preview.
    const QStringList descriptions{
        QStringLiteral("<p>x</p><script>%1</script>").arg(mark),
        QStringLiteral("<img src=\"missing.png\" onerror=\"%1\">").arg(mark),
        QStringLiteral("<svg onload=\"%1\"></svg><details open ontoggle=\"%1\"></details>").arg(mark),
        // Text that would end a string spliced into a script.
        QStringLiteral("\"; %1; \" ' \\\"; %1; // </script> \u2028 \\u0022").arg(mark),
        QStringLiteral("<a id=\"link\" href=\"javascript:%1\">link</a>").arg(mark),
    };
    for (const QString &description : descriptions) {
        auto editor = makeEditor();
        editor->setHtml(description);
        editor->showDesign();
        // settle() is called before each save, so the page has finished loading whatever the
        // description contains.
        settle(page(*editor));
        const QString inDesign = saved(*editor);
        editor->showPreview();
        settle(page(*editor));
        if (description.contains(QLatin1String("id=\"link\""))) {
            clickElement(page(*editor), QStringLiteral("link"));
        }
        EXPECT_EQ(pageValue(page(*editor), QStringLiteral("document.title")).toString(), QString())
            << description.toStdString();
        // Preview must save exactly what Design saved, so switching views does not change the
        // description.
        EXPECT_EQ(saved(*editor), inDesign) << description.toStdString();
    }
    // The text reached the document as text (the parser drops the stray end tag).
    auto editor = makeEditor();
    editor->setHtml(descriptions[3]);
    editor->showDesign();
    EXPECT_EQ(saved(*editor), QStringLiteral("<body>\"; %1; \" ' \\\"; %1; //  \u2028 \\u0022</body>").arg(mark));
}

} // namespace
