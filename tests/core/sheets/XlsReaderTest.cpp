#include "TestHome.h"

#include "sheets/Sheet.h"
#include "sheets/SheetReader.h"
#include "sheets/XlsReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray Start = QByteArrayLiteral("sorvane-xlsread 1\n");

// Every kind of cell once; the text holds a newline and spaces, which its size keeps whole.
const QByteArray Answer = Start + "c 0 0 t 9\nline\none \n"
                                  "c 0 3 i 2\n-4\n"
                                  "c 2 1 d 16\n4004000000000000\n" // 2.5
                                  "c 2 2 d 16\n4239a3de99150000\n" // 110123456789
                                  "end\n";

TEST(XlsReaderAnswer, CellsOfEveryKind) {
    Sheet sheet;
    QString error;
    ASSERT_TRUE(XlsReader::parseAnswer(Answer, &sheet, &error)) << error.toStdString();
    EXPECT_EQ(sheet.cell(0, 0), QStringLiteral("line\none "));
    EXPECT_EQ(sheet.cell(0, 3), QStringLiteral("-4"));
    EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("2.5"));
    EXPECT_EQ(sheet.cell(2, 2), QStringLiteral("110123456789"));
    EXPECT_EQ(sheet.rowCount(), 3);

    Sheet empty;
    ASSERT_TRUE(XlsReader::parseAnswer(Start + "end\n", &empty, &error)) << error.toStdString();
    EXPECT_EQ(empty.rowCount(), 0);
}

// An answer cut anywhere, as by a helper that died while writing, is never taken for a shorter sheet.
TEST(XlsReaderAnswer, EveryCutAnswerIsRefused) {
    for (qsizetype size = 0; size < Answer.size(); ++size) {
        Sheet sheet;
        QString error;
        EXPECT_FALSE(XlsReader::parseAnswer(Answer.left(size), &sheet, &error)) << size;
        EXPECT_FALSE(error.isEmpty()) << size;
    }
}

TEST(XlsReaderAnswer, GarbledAnswersAreRefused) {
    const QByteArray cases[] = {
        "sorvane-xlsread 2\nend\n",
        Start + "end\nc 0 0 t 1\nx\n", // after the end
        Start + "end\nend\n",
        Start + "c 0 0 t 3\nab\nend\n",  // size past the text
        Start + "c 0 0 t 1\nab\nend\n",  // size short of it
        Start + "c 0 0 t 99\nab\nend\n", // size past the answer
        Start + "c 0 0 t -1\n\nend\n",
        Start + "c 0 0 t +1\nx\nend\n",
        Start + "c 0 0 x 1\nx\nend\n", // no such type
        Start + "c 0 0 tt 1\nx\nend\n",
        Start + "c 0 0 t\nend\n",
        Start + "c  0 0 t 1\nx\nend\n",
        Start + "c 0 65536 t 1\nx\nend\n",      // past the last column
        Start + "c 2147483647 0 t 1\nx\nend\n", // past the last row a sheet can count
        Start + "c 99999999999 0 t 1\nx\nend\n",
        Start + "c 1 0 t 1\nx\nc 0 0 t 1\ny\nend\n", // out of order
        Start + "c 0 1 t 1\nx\nc 0 1 t 1\ny\nend\n", // twice
        Start + "c 0 0 i 3\n1.5\nend\n",
        Start + "c 0 0 i 10\n2147483648\nend\n",
        Start + "c 0 0 i 1\n-\nend\n",
        Start + "c 0 0 d 15\n400400000000000\nend\n",
        Start + "c 0 0 d 16\n400400000000000G\nend\n",
        Start + "c 0 0 d 16\n0x04000000000000\nend\n",
        Start + "fail\nend\n",
        Start + "fail open\nend\n",
        Start + "fail cell 1 1\nend\n",
        Start + "fail password\nc 0 0 t 1\nx\nend\n", // a cell after the failure
        Start + "fail password\n",                    // no end
        Start + QByteArray(200, 'c') + "\nend\n",
        QByteArray(),
    };
    for (const QByteArray &answer : cases) {
        Sheet sheet;
        QString error;
        EXPECT_FALSE(XlsReader::parseAnswer(answer, &sheet, &error)) << answer.toStdString();
        EXPECT_FALSE(error.isEmpty()) << answer.toStdString();
    }
}

// What the helper could not read comes back as the reason the seller sees.
TEST(XlsReaderAnswer, FailuresSayWhy) {
    const std::pair<QByteArray, QString> cases[] = {
        {"fail missing", QStringLiteral("文件不存在")},
        {"fail password", QStringLiteral("工作簿有密码保护，请先去掉密码再导入")},
        {"fail open -7", QStringLiteral("不是有效的 .xls 工作簿（错误 -7）")},
        {"fail cell 4 2 -12", QStringLiteral("第 5 行第 3 列的单元格读不出来（错误 -12）")},
    };
    for (const auto &[line, reason] : cases) {
        Sheet sheet;
        QString error;
        EXPECT_FALSE(XlsReader::parseAnswer(Start + "c 0 0 t 1\nx\n" + line + "\nend\n", &sheet, &error));
        EXPECT_EQ(error, reason) << line.toStdString();
    }
}

#ifdef Q_OS_UNIX

QString fixture(const char *name) {
    return QDir(QStringLiteral(SORVANE_SHEETS_DIR)).filePath(QLatin1String(name));
}

// The real helper beside the test program: a file name with spaces, quotes and shell syntax arrives whole.
TEST(XlsReaderHelper, FileNameReachesTheHelperAsIs) {
    QTemporaryDir dir;
    const QString odd = dir.filePath(QStringLiteral("a b;'$(touch x)\" -v 表.xls"));
    ASSERT_TRUE(QFile::copy(fixture("reader.xls"), odd));
    Sheet sheet;
    QString error;
    ASSERT_TRUE(XlsReader::read(odd, &sheet, &error)) << error.toStdString();
    EXPECT_EQ(sheet.cell(0, 1), QStringLiteral("Silk Scarf 丝巾"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("x")));

    EXPECT_FALSE(XlsReader::read(dir.filePath(QStringLiteral("missing.xls")), &sheet, &error));
    EXPECT_EQ(error, QStringLiteral("文件不存在"));
}

struct StandIn {
    const char *name;
    const char *script; // empty: no such program
    const char *reason; // a part of the error
};

// Stand-ins for a helper that goes wrong: each ends in an error with the reason, and this process goes on. The
// ones that hang are stopped at the deadline, long before their sleep would end.
TEST(XlsReaderHelper, MisbehavingHelperBecomesAnError) {
    const StandIn cases[] = {
        {"hangs", "exec sleep 30", "秒还没有读完"},
        {"hangs after a part", "printf 'sorvane-xlsread 1\\n'; exec sleep 30", "秒还没有读完"},
        {"floods", "exec yes", "MB"},
        {"crashes", "kill -SEGV $$", "意外退出"},
        {"crashes after a part", "printf 'sorvane-xlsread 1\\nc 0 0 t 1\\nx\\n'; kill -ABRT $$", "意外退出"},
        {"fails", "exit 3", "退出码 3"},
        {"says nothing", "exit 0", "开头不对"},
        {"stops short", "printf 'sorvane-xlsread 1\\nc 0 0 t 5\\nx'", "不完整"},
        {"missing", "", "找不到"},
    };
    for (const StandIn &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("stand-in"));
        if (*c.script) {
            QFile file(program);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        XlsReader::Helper helper;
        helper.program = program;
        helper.timeoutMs = 1000;
        helper.outputLimit = 1 << 20;
        Sheet sheet;
        QString error;
        EXPECT_FALSE(XlsReader::read(fixture("reader.xls"), &sheet, &error, helper));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
}

#endif

} // namespace
