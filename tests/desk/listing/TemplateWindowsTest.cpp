/*
 * Exercises the description-template windows: the definition window that adds or changes one
 * template, the manager that lists, previews and deletes them, and the chooser that loads one into
 * a description editor. DescriptionTemplates reads the same database, so each test checks what a
 * window did through entries(), read() and the prompter's recorded questions and messages.
 */
#include "TestHome.h"
#include "WebTestSupport.h"

#include "items/DescriptionTemplates.h"
#include "listing/DescriptionEditor.h"
#include "listing/TfrmDefineGBWeb.h"
#include "listing/TfrmGBWeb.h"
#include "listing/TfrmTemplateManage.h"
#include "main/HtmlView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Mixes quotes, an entity, a percent sign and non-ASCII text, which storage and preview must keep
// as given.
const QString Html = QStringLiteral("<div style=\"color:#336\">店铺 O'Brien's 描述 &amp; 100%</div>");

class TemplateWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
    }

    // Builds a fresh accessor over the context's database on each call.
    DescriptionTemplates templates() { return DescriptionTemplates(m_ctx->dm().database()); }

    // Lists each template as its id:name entry.
    QStringList entries() {
        QStringList list;
        for (const DescriptionTemplate &t : templates().list()) {
            list << t.entry();
        }
        return list;
    }

    // Fills the definition window and presses 保存.
    void define(qint64 id, const QString &name, const QString &html) {
        // An ID of -1 adds a template and an existing ID changes it; the window is destroyed when
        // this returns.
        TfrmDefineGBWeb window(m_ctx->dm().database(), m_prompter, id);
        window.findChild<QLineEdit *>(QStringLiteral("GBWEBname"))->setText(name);
        window.findChild<QPlainTextEdit *>(QStringLiteral("GBWEBcode"))->setPlainText(html);
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("save")), Qt::LeftButton);
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

TEST_F(TemplateWindowsTest, DefinitionsSaveOnlyWithNameAndHtml) {
    // A blank name or blank HTML saves nothing and shows no message.
    define(-1, QStringLiteral("  "), Html);
    define(-1, QStringLiteral("名称"), QStringLiteral(" \n "));
    EXPECT_EQ(entries(), QStringList());
    EXPECT_EQ(m_prompter.messages, QStringList());

    // The name and the HTML are trimmed before saving, so the stored code equals Html.
    define(-1, QStringLiteral(" 蓝色 'x' "), QStringLiteral("\n") + Html + u'\n');
    ASSERT_EQ(entries().size(), 1);
    // idOfEntry reads the ID back out of the entry text.
    const qint64 id = DescriptionTemplates::idOfEntry(entries()[0]);
    EXPECT_EQ(entries()[0], QStringLiteral("%1:蓝色 'x'").arg(id));
    EXPECT_EQ(m_prompter.messages, QStringList{QStringLiteral("保存完毕")});

    // Change mode starts from the stored template and changes only it.
    const qint64 other = templates().add(QStringLiteral("Other"), QStringLiteral("<b>o</b>"));
    TfrmDefineGBWeb window(m_ctx->dm().database(), m_prompter, id);
    EXPECT_EQ(window.findChild<QPlainTextEdit *>(QStringLiteral("GBWEBcode"))->toPlainText(), Html);
    define(id, QStringLiteral("绿色"), QStringLiteral("<i>改</i>"));
    QString name;
    QString code;
    ASSERT_TRUE(templates().read(id, &name, &code));
    EXPECT_EQ(name + code, QStringLiteral("绿色<i>改</i>"));
    ASSERT_TRUE(templates().read(other, &name, &code));
    EXPECT_EQ(name + code, QStringLiteral("Other<b>o</b>"));
}

TEST_F(TemplateWindowsTest, ManagerPreviewsInUtf8AndDeletesOnlyTheSelectedOne) {
    const qint64 blue = templates().add(QStringLiteral("Blue 蓝"), Html);
    const qint64 alpha = templates().add(QStringLiteral("Alpha"), QStringLiteral("<b>alpha</b>"));
    TfrmTemplateManage manager(*m_ctx, m_prompter);
    manager.show();
    auto *list = manager.findChild<QListWidget *>(QStringLiteral("TemplateList"));
    ASSERT_EQ(list->count(), 2);
    // Alpha, added later, is listed first.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("%1:Alpha").arg(alpha));

    // Nothing selected: nothing asked, nothing deleted.
    manager.deleteTemplate();
    EXPECT_EQ(m_prompter.questions, QStringList());
    EXPECT_EQ(entries().size(), 2);

    list->setCurrentRow(1);
    emit list->itemClicked(list->item(1));
    HtmlView &preview = *manager.findChild<HtmlView *>(QStringLiteral("WebBrowser1"));
    // The entity is decoded and the non-ASCII text survives, so the page was read as UTF-8.
    EXPECT_EQ(pageValue(preview, QStringLiteral("document.body.innerText")).toString(),
              QStringLiteral("店铺 O'Brien's 描述 & 100%"));

    m_prompter.answer = false;
    manager.deleteTemplate();
    EXPECT_EQ(entries().size(), 2);
    m_prompter.answer = true;
    manager.deleteTemplate();
    // Two questions were asked, one refused and one accepted; the call without a selection asked
    // none.
    EXPECT_EQ(m_prompter.questions.size(), 2);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("%1:Alpha").arg(alpha)});
    EXPECT_FALSE(templates().read(blue, nullptr, nullptr));
    EXPECT_EQ(list->count(), 1);
}

TEST_F(TemplateWindowsTest, LoadingATemplateReplacesTheDescription) {
    templates().add(QStringLiteral("Alpha"), QStringLiteral("<b>alpha</b>"));
    const qint64 blue = templates().add(QStringLiteral("Blue"), Html);
    DescriptionEditor editor(m_prompter);
    editor.show();
    editor.setHtml(QStringLiteral("<p>the old description</p>"));
    TfrmGBWeb chooser(*m_ctx, m_prompter, editor);
    auto *box = chooser.findChild<QComboBox *>(QStringLiteral("TemplateBox"));
    // The chooser uses the same id:name entries as the manager.
    box->setCurrentIndex(box->findText(QStringLiteral("%1:Blue").arg(blue)));
    QTest::mouseClick(chooser.findChild<QPushButton *>(QStringLiteral("load")), Qt::LeftButton);
    EXPECT_EQ(editor.view(), DescriptionEditor::View::Design);
    QString html;
    // html() answers through a callback, so the result is polled for up to 20 seconds.
    editor.html([&](const QString &h) { html = h; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !html.isEmpty(); }, 20000));
    // The old description is replaced rather than appended to, and the page wraps the template in
    // a body element.
    EXPECT_EQ(html, QStringLiteral("<body>") + Html + QStringLiteral("</body>"));
}

} // namespace
