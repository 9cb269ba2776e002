/*
 * Tests AnswerLimits, which screens an XML answer before it is parsed. check names the broken
 * limit (depth, attribute count, size or a DOCTYPE) in its returned text, and returns empty when
 * the answer is within all of them. readFile loads a file only if it fits the byte limit. The
 * depth and attribute cases are built from the class constants with the helpers below, so they sit
 * exactly at, or one past, each limit.
 */
#include "net/AnswerLimits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Wraps inner in depth nested a elements. For example, nested(2, "x") gives "<a><a>x</a></a>",
// which opens two levels.
QByteArray nested(int depth, const QByteArray &inner = {}) {
    return QByteArray("<a>").repeated(depth) + inner + QByteArray("</a>").repeated(depth);
}

// Builds one self-closing r element with count attributes. For example, withAttributes(2) gives <r
// n0="v" n1="v"/>.
QByteArray withAttributes(int count) {
    QByteArray tag = "<r";
    for (int i = 0; i < count; ++i) {
        tag += " n" + QByteArray::number(i) + "=\"v\"";
    }
    return tag + "/>";
}

// What the scan counts: elements that open and stay open, attributes of one element; what it
// must not count: markup inside quotes, comments and CDATA, elements that close themselves.
TEST(AnswerLimitsTest, NamesTheLimitAnAnswerBreaks) {
    // The expected messages quote 256 levels and 64 attributes, so these cases assume those
    // constant values.
    const int depth = AnswerLimits::MaxDepth;
    const int attributes = AnswerLimits::MaxAttributes;
    struct Case {
        const char *name;
        QByteArray xml;
        const char *problem; // part of the line; empty: within the limits
    };
    const Case cases[] = {
        {"a plain answer",
         "<?xml version=\"1.0\"?><R xmlns=\"urn:x\"><Ack>Success</Ack><Fee currencyID=\"USD\">1</Fee></R>", ""},
        {"as deep as allowed", nested(depth), ""},
        {"one level deeper", nested(depth + 1), "嵌套超过 256 层"},
        {"5,000 levels", nested(5000), "嵌套超过 256 层"},
        {"self-closing elements nest nothing", nested(depth, QByteArray("<b/><c x='1' />").repeated(500)), ""},
        {"end tags give the levels back", QByteArray("<r>") + nested(depth - 1).repeated(40) + "</r>", ""},
        {"markup in quotes, comments, CDATA and instructions",
         nested(depth - 1, "<e k=\"<a><a>\" j='>'/><!-- <a><a> --><![CDATA[<a><a>]]><?pi <a> ?>"), ""},
        {"as many attributes as allowed", withAttributes(attributes), ""},
        {"one attribute more", withAttributes(attributes + 1), "属性超过 64 个"},
        {"an equals sign in a value is no attribute", "<r " + QByteArray("k=\"a=b=c=d\" ").repeated(attributes) + "/>",
         ""},
        {"a DOCTYPE, whose entities could nest anything", "<!DOCTYPE r [<!ENTITY e \"<a><a></a></a>\">]><r>&e;</r>",
         "DOCTYPE"},
        {"larger than the size limit", QByteArray(2 * 1024 * 1024 + 1, ' '), "超过 2 MB"},
    };
    // The limit is 2 MB, so the last case of 2 * 1024 * 1024 + 1 blanks is one byte over.
    const AnswerLimits limits(2 * 1024 * 1024);
    for (const Case &c : cases) {
        const QString problem = limits.check(c.xml);
        // An empty expected problem means the answer must pass. Otherwise the returned text only
        // needs to contain the expected part.
        if (*c.problem) {
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << c.name << ": " << problem.toStdString();
        } else {
            EXPECT_TRUE(problem.isEmpty()) << c.name << ": " << problem.toStdString();
        }
    }
}

TEST(AnswerLimitsTest, ReadsAFileOnlyUpToTheLimit) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("answer.xml"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file holds exactly 1000 bytes, so a limit of 1000 reads it and a limit of 999 does not.
    f.write(QByteArray(1000, 'x'));
    f.close();
    struct Case {
        const char *name;
        QString path;
        qint64 limit;
        bool read;
    };
    // Reading the endless device must fail at the limit instead of going on forever. A missing
    // file fails the same way an oversized one does.
    const Case cases[] = {
        {"as large as allowed", file, 1000, true},
        {"a byte too large", file, 999, false},
        {"a device without end", QStringLiteral("/dev/zero"), 1 << 20, false},
        {"missing", QDir(dir.path()).filePath(QStringLiteral("none.xml")), 1000, false},
    };
    for (const Case &c : cases) {
        QByteArray content;
        QString error;
        EXPECT_EQ(AnswerLimits(c.limit).readFile(c.path, &content, &error), c.read) << c.name;
        // On any failure the content stays empty and an error is given. On success the error stays
        // empty.
        EXPECT_EQ(content.size(), c.read ? 1000 : 0) << c.name;
        EXPECT_EQ(error.isEmpty(), c.read) << c.name;
    }
}

} // namespace
