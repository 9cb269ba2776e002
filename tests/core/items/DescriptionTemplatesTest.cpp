/*
 * Checks how description templates are numbered, listed, read, changed and removed. The first test
 * feeds idOfEntry list entries and expects the number before the first colon, or -1 when that
 * prefix is not a non-negative whole number. The second test runs once per database backend
 * through the ImportTest fixture. It adds two templates, lists them as "id:name" entries, reads
 * one back by the id taken from its entry, then changes and removes it while the other template
 * stays intact.
 */
#include "../import/ImportTestSupport.h"

#include "items/DescriptionTemplates.h"

namespace {

using DescriptionTemplatesTest = ImportTest;

TEST(DescriptionTemplates, TheIdOfAListEntryIsTheNumberBeforeTheFirstColon) {
    // Blanks around the number are allowed, so " 7 " gives 7. A minus sign, letters, SQL text, an
    // empty prefix, a missing colon or an empty entry all give -1. "12:a:b" shows that only the
    // first colon counts.
    const QList<QPair<QString, qint64>> cases{
        {"3:Blue", 3},         {"12:a:b", 12}, {" 7 :Spaced", 7}, {"Blue", -1},        {"x:Blue", -1},
        {"3 or 1=1:Blue", -1}, {":Blue", -1},  {"-2:Blue", -1},   {"3;drop:Blue", -1}, {"", -1},
    };
    for (const auto &[entry, id] : cases) {
        EXPECT_EQ(DescriptionTemplates::idOfEntry(entry), id) << entry.toStdString();
    }
}

TEST_P(DescriptionTemplatesTest, TemplatesKeepChineseQuotesAndTheirOwnIds) {
    DescriptionTemplates templates(m_ctx->dm().database());
    QString error;
    const QString html = QStringLiteral("<p style=\"color:red\">中文描述 'quoted' & 100%_</p>");
    // The name and code come back trimmed: the blanks around the name, and the newline and
    // trailing space around the html, are gone. Quotes, the ampersand, percent, underscore and
    // Chinese stay as typed.
    const qint64 blue = templates.add(QStringLiteral("  蓝色 O'Brien  "), QStringLiteral("\n") + html + u' ', &error);
    ASSERT_GE(blue, 0) << error.toStdString();
    const qint64 alpha = templates.add(QStringLiteral("Alpha"), QStringLiteral("<b>a</b>"), &error);
    ASSERT_GE(alpha, 0) << error.toStdString();

    QStringList entries;
    for (const DescriptionTemplate &t : templates.list(&error)) {
        entries << t.entry();
    }
    // Alpha was added second but is listed first, so the list is not in the order of adding.
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("%1:Alpha").arg(alpha), QStringLiteral("%1:蓝色 O'Brien").arg(blue)}));

    QString name;
    QString code;
    ASSERT_TRUE(templates.read(DescriptionTemplates::idOfEntry(entries[1]), &name, &code, &error));
    EXPECT_EQ(name, QStringLiteral("蓝色 O'Brien"));
    EXPECT_EQ(code, html);

    ASSERT_TRUE(templates.change(blue, QStringLiteral("绿色 'x'"), QStringLiteral("<i>改</i>"), &error));
    ASSERT_TRUE(templates.read(blue, &name, &code, &error));
    EXPECT_EQ(name + code, QStringLiteral("绿色 'x'<i>改</i>"));
    // Once a template is removed, read fails for its id, while the other template reads back
    // unchanged.
    ASSERT_TRUE(templates.remove(blue, &error));
    EXPECT_FALSE(templates.read(blue, &name, &code, &error));
    ASSERT_TRUE(templates.read(alpha, &name, &code, &error));
    EXPECT_EQ(name + code, QStringLiteral("Alpha<b>a</b>"));
}

INSTANTIATE_FOR_BACKENDS(DescriptionTemplatesTest);

} // namespace
