/*
 * Tests DraftsCsv, which writes the draft table to a CSV file and reads such files back into it,
 * on both SQLite and PostgreSQL. Each test starts from the two drafts written in SetUp. snapshot()
 * renders every exported column, so a test can prove that an import left the table exactly as it
 * was. write() puts given bytes into a fresh numbered file in a temporary directory, and csv()
 * builds a new DraftsCsv on the context's database. The tests check that a round trip changes
 * nothing, that one file can both add and update drafts, and that any bad row leaves the table
 * untouched and reports a line-numbered problem.
 */
#include "TestHome.h"

#include "items/DraftsCsv.h"
#include "sheets/CsvText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Values a seller really types, and what a spreadsheet does to text: quotes, separators, line
// breaks of both kinds, Chinese, markup, SQL and LIKE characters, leading blanks.
const QString Awkward = QStringLiteral("Lamp \"Deluxe\", 2-pack;\r\nline two\nline three 台灯 <b>&amp;</b> 'x' %_ ");

class DraftsCsvTest : public ::testing::TestWithParam<Backend> {
protected:
    // The first draft carries a quoted Chinese title and a description of more than 20000
    // characters with markup and line breaks. The second sets only a title and leaves every other
    // column to the table's defaults.
    void SetUp() override {
        m_home = std::make_unique<TestHome>(GetParam());
        REQUIRE_BACKEND(*m_home);
        m_ctx = m_home->openContext();
        ASSERT_TRUE(m_ctx);
        QSqlQuery q(m_ctx->dm().database());
        q.prepare(QStringLiteral("insert into sor_tab_temp_items(Title,SKU,Description,StartPrice,Shipping_ID,MenuID,"
                                 "Site) values(:t,:s,:d,'9.99',1,12,'US')"));
        q.bindValue(QStringLiteral(":t"), QStringLiteral("台灯, \"Deluxe\""));
        q.bindValue(QStringLiteral(":s"), QStringLiteral("SKU-1"));
        q.bindValue(QStringLiteral(":d"), Awkward + QString(20000, u'x') + QStringLiteral("<script>alert(1)</script>"));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("insert into sor_tab_temp_items(Title) values('Second')")));
    }

    // Every exported column of every draft, as one text: what "nothing changed" compares.
    QString snapshot() {
        QSqlQuery q(m_ctx->dm().database());
        EXPECT_TRUE(q.exec(
            QStringLiteral("select %1 from sor_tab_temp_items order by LocalNo").arg(DraftsCsv::columns().join(u','))));
        QString all;
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i) {
                // A null is written as <null> so that it differs from an empty text; a bar ends
                // each field and a newline ends each row.
                all += (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString()) + u'|';
            }
            all += u'\n';
        }
        return all;
    }

    QString write(const QByteArray &bytes) {
        // Each call makes a new name (drafts-1.csv, drafts-2.csv, and so on), so the cases of one
        // test never overwrite each other's input.
        const QString path = m_dir.filePath(QStringLiteral("drafts-%1.csv").arg(++m_files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // A new DraftsCsv is built for each call, so nothing an earlier import held carries over.
    DraftsCsv csv() { return DraftsCsv(m_ctx->dm().database()); }

    // QTemporaryDir removes the directory and its files when the fixture is destroyed.
    QTemporaryDir m_dir;
    int m_files = 0;
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
};

TEST_P(DraftsCsvTest, ExportThenImportChangesNothing) {
    const QString before = snapshot();
    const QString path = m_dir.filePath(QStringLiteral("out.csv"));
    const DraftsCsv::Result out = csv().exportTo(path);
    ASSERT_TRUE(out.problems.isEmpty()) << out.problems.join(u'\n').toStdString();
    // Both drafts from SetUp are exported. Reading the same file back finds every row identical,
    // so nothing is added or updated.
    EXPECT_EQ(out.exported, 2);
    const DraftsCsv::Result in = csv().importFrom(path);
    ASSERT_TRUE(in.problems.isEmpty()) << in.problems.join(u'\n').toStdString();
    EXPECT_EQ(in.added + in.updated, 0);
    EXPECT_EQ(in.unchanged, 2);
    EXPECT_EQ(snapshot(), before);

    // The awkward text survives a second trip byte for byte through a new draft.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    // The first data row starts right after the header's CRLF, and its key is the text up to the
    // first comma. If the header is followed by "1,Lamp…", firstKey is "1", and "\r\n1," becomes
    // "\r\n,". The row then has a blank LocalNo and is imported as a new draft.
    const QByteArray firstKey =
        text.mid(text.indexOf("\r\n") + 2).left(text.mid(text.indexOf("\r\n") + 2).indexOf(','));
    text.replace("\r\n" + firstKey + ",", "\r\n,");
    const DraftsCsv::Result copy = csv().importFrom(write(text));
    ASSERT_TRUE(copy.problems.isEmpty()) << copy.problems.join(u'\n').toStdString();
    EXPECT_EQ(copy.added, 1);
    QSqlQuery q(m_ctx->dm().database());
    // This counts pairs of distinct drafts that are equal in description, title, menu and
    // shipping. Exactly one pair means the new copy matches the original on all of these,
    // including the long awkward description.
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from sor_tab_temp_items a, sor_tab_temp_items b where "
                                      "a.LocalNo<b.LocalNo and a.Description=b.Description and a.Title=b.Title "
                                      "and a.MenuID=b.MenuID and a.Shipping_ID=b.Shipping_ID")) &&
                q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_P(DraftsCsvTest, AddsAndUpdatesInOneGo) {
    // The header may use a different letter case ("localno"). The first row names LocalNo 2, the
    // second draft from SetUp, so it updates that draft. The blank LocalNo in the next row adds a
    // new draft.
    const QByteArray text =
        CsvText::header() +
        CsvText::record({QStringLiteral("localno"), QStringLiteral("Title"), QStringLiteral("Shipping_ID"),
                         QStringLiteral("Description")}) +
        CsvText::record({QStringLiteral("2"), QStringLiteral("Second, renamed"), QString(), Awkward}) +
        CsvText::record({QString(), QStringLiteral("新的草稿"), QStringLiteral("1"), QString()});
    const DraftsCsv::Result r = csv().importFrom(write(text));
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.updated, 1);
    QSqlQuery q(m_ctx->dm().database());
    ASSERT_TRUE(
        q.exec(QStringLiteral("select Title, Description, Shipping_ID from sor_tab_temp_items order by LocalNo")));
    ASSERT_TRUE(q.next() && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Second, renamed"));
    EXPECT_EQ(q.value(1).toString(), Awkward);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("新的草稿"));
    // The new draft's empty Description field is stored as null, not as an empty text.
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_EQ(q.value(2).toInt(), 1);
}

// One bad row and nothing is written; each bad row is named by its line.
TEST_P(DraftsCsvTest, ABadRowWritesNothing) {
    const QByteArray head = CsvText::header() + CsvText::record({QStringLiteral("LocalNo"), QStringLiteral("Title"),
                                                                 QStringLiteral("Shipping_ID")});
    const QByteArray good = CsvText::record({QString(), QStringLiteral("fine"), QStringLiteral("1")});
    const struct {
        const char *name;
        QByteArray text;
        const char *problem;
    } cases[] = {
        {"unknown draft", head + good + CsvText::record({"99", "x", "1"}), "line 3: there is no draft with LocalNo 99"},
        {"not a number", head + good + CsvText::record({"", "x", "one"}), "line 3: Shipping_ID \"one\" is not a whole"},
        {"key not a number", head + CsvText::record({"1 or 1=1", "x", "1"}), "line 2: LocalNo"},
        {"too few fields", head + good + "2,x\r\n", "line 3: 2 fields where the header has 3"},
        {"title too long", head + CsvText::record({"", QString(81, u't'), "1"}), "line 2: Title is longer than 80"},
        {"twice", head + CsvText::record({"1", "a", "1"}) + CsvText::record({"1", "b", "1"}),
         "line 3: LocalNo 1 is on an earlier line too"},
        {"line of a multi-line record", head + CsvText::record({"", "a\nb\nc", "1"}) + CsvText::record({"", "x", "?"}),
         "line 5: Shipping_ID"},
        {"unknown column", CsvText::record({"LocalNo", "Title; drop table x"}) + good, "line 1: unknown column"},
        {"not UTF-8", head + "2,\xC0\xC1,1\r\n", "not UTF-8"},
        {"open quote", head + "2,\"abc,1\r\n", "line 2: a quote is never closed"},
    };
    // The snapshot is taken once: every case must leave the table exactly like this, even when
    // good rows come before the bad one.
    const QString before = snapshot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DraftsCsv::Result r = csv().importFrom(write(c.text));
        ASSERT_FALSE(r.problems.isEmpty());
        EXPECT_TRUE(r.problems.join(u'\n').contains(QString::fromUtf8(c.problem)))
            << r.problems.join(u'\n').toStdString();
        // The good row in front of a bad one is not added either.
        EXPECT_EQ(r.added + r.updated, 0);
        EXPECT_EQ(snapshot(), before);
    }
}

// Each instance is named by backendName of its parameter.
INSTANTIATE_TEST_SUITE_P(Backends, DraftsCsvTest, ::testing::Values(Backend::Sqlite, Backend::PostgreSql),
                         [](const auto &info) { return std::string(backendName(info.param)); });

} // namespace
