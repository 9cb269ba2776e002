#include "XlsReader.h"

#include "sheets/Sheet.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

const QByteArray AnswerStart = QByteArrayLiteral("sorvane-xlsread 1\n");
// The longest line before a cell's bytes or a failure: five numbers and a few words.
constexpr qsizetype LongestLine = 80;

// Digits only, no sign or space, at most max.
bool count(const QByteArray &text, qint64 max, qint64 *value) {
    if (text.isEmpty() || text.size() > 10) {
        return false;
    }
    qint64 v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') {
            return false;
        }
        v = v * 10 + (ch - '0');
    }
    *value = v;
    return v <= max;
}

bool signedNumber(const QByteArray &text, int *value) {
    const bool negative = text.startsWith('-');
    qint64 magnitude = 0;
    const bool ok = count(negative ? text.mid(1) : text, qint64(std::numeric_limits<int>::max()) + 1, &magnitude);
    if (!ok || (!negative && magnitude > std::numeric_limits<int>::max())) {
        return false;
    }
    *value = int(negative ? -magnitude : magnitude);
    return true;
}

QString failure(const QList<QByteArray> &words) {
    qint64 row = 0;
    qint64 column = 0;
    int code = 0;
    if (words.size() == 2 && words[1] == "missing") {
        return QStringLiteral("文件不存在");
    }
    if (words.size() == 2 && words[1] == "memory") {
        return QStringLiteral("内存不足");
    }
    if (words.size() == 2 && words[1] == "crafted") {
        return QStringLiteral("文件严重损坏，可能是故意做坏的");
    }
    if (words.size() == 3 && words[1] == "open" && signedNumber(words[2], &code)) {
        return QStringLiteral("不是有效的 .xls 工作簿（错误 %1）").arg(code);
    }
    if (words.size() == 2 && words[1] == "password") {
        return QStringLiteral("工作簿有密码保护，请先去掉密码再导入");
    }
    if (words.size() == 2 && words[1] == "nosheet") {
        return QStringLiteral("工作簿里没有工作表");
    }
    if (words.size() == 2 && words[1] == "sheet") {
        return QStringLiteral("工作簿的第一个工作表读不出来");
    }
    if (words.size() == 5 && words[1] == "cell" && count(words[2], std::numeric_limits<int>::max() - 1, &row) &&
        count(words[3], 65535, &column) && signedNumber(words[4], &code)) {
        return QStringLiteral("第 %1 行第 %2 列的单元格读不出来（错误 %3）").arg(row + 1).arg(column + 1).arg(code);
    }
    return {};
}

QString helperName() {
#ifdef Q_OS_WIN
    return QStringLiteral("sorvane-xlsread.exe");
#else
    return QStringLiteral("sorvane-xlsread");
#endif
}

// Every failure of the helper says the same to the seller: the workbook could not be read, and what to try.
QString helperFailed(const QString &what) {
    return QStringLiteral("%1；这个 .xls 工作簿可能已损坏，可以在电子表格程序里另存为 .xlsx 再导入").arg(what);
}

} // namespace

QString XlsReader::helperPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(helperName());
}

bool XlsReader::read(const QString &path, Sheet *sheet, QString *error) {
    return read(path, sheet, error, Helper());
}

bool XlsReader::read(const QString &path, Sheet *sheet, QString *error, const Helper &helper) {
    const QString program = helper.program.isEmpty() ? helperPath() : helper.program;
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        *error = QStringLiteral("找不到读 .xls 工作簿的程序 %1，它应该和本程序在同一个文件夹里")
                     .arg(QDir::toNativeSeparators(program));
        return false;
    }
    QProcess process;
    process.setProgram(program);
    // The path is the one argument; no shell sees it, and the helper takes no options that it could look like.
    process.setArguments({QDir::toNativeSeparators(path)});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const QDeadlineTimer deadline(helper.timeoutMs);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(helper.timeoutMs)) {
        *error = QStringLiteral("无法启动 %1：%2").arg(QDir::toNativeSeparators(program), process.errorString());
        return false;
    }
    const auto stop = [&process] {
        process.kill();
        process.waitForFinished(5000);
    };
    QByteArray answer;
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            stop();
            *error = helperFailed(
                QStringLiteral("读 .xls 工作簿超过 %1 秒还没有读完，已停止").arg(qMax(1, helper.timeoutMs / 1000)));
            return false;
        }
        // Short waits, so the size is checked as the answer grows and the deadline is kept.
        const int slice = int(std::clamp<qint64>(deadline.remainingTime(), 0, 200));
        if (!process.waitForReadyRead(slice) && process.state() != QProcess::NotRunning) {
            process.waitForFinished(slice);
        }
        answer += process.readAllStandardOutput();
        if (answer.size() > helper.outputLimit) {
            stop();
            *error = helperFailed(QStringLiteral("工作簿的内容超过 %1 MB，已停止读取").arg(helper.outputLimit >> 20));
            return false;
        }
    }
    answer += process.readAllStandardOutput();
    if (process.exitStatus() == QProcess::CrashExit) {
        *error = helperFailed(QStringLiteral("读 .xls 工作簿的程序意外退出了"));
        return false;
    }
    if (process.exitCode() != 0) {
        *error = helperFailed(QStringLiteral("读 .xls 工作簿的程序出错退出（退出码 %1）").arg(process.exitCode()));
        return false;
    }
    if (answer.size() > helper.outputLimit) {
        *error = helperFailed(QStringLiteral("工作簿的内容超过 %1 MB，已停止读取").arg(helper.outputLimit >> 20));
        return false;
    }
    return parseAnswer(answer, sheet, error);
}

bool XlsReader::parseAnswer(const QByteArray &answer, Sheet *sheet, QString *error) {
    const auto garbled = [error](const QString &why) {
        *error = helperFailed(QStringLiteral("读 .xls 工作簿的程序给出的结果%1").arg(why));
        return false;
    };
    if (!answer.startsWith(AnswerStart)) {
        return garbled(QStringLiteral("开头不对"));
    }
    qsizetype at = AnswerStart.size();
    qint64 lastRow = -1;
    qint64 lastColumn = -1;
    QString failed;
    while (at < answer.size()) {
        const qsizetype end = answer.indexOf('\n', at);
        if (end < 0 || end - at > LongestLine) {
            return garbled(QStringLiteral("不完整"));
        }
        const QByteArray line = answer.mid(at, end - at);
        at = end + 1;
        if (line == "end") {
            if (at != answer.size()) {
                return garbled(QStringLiteral("在结尾之后还有内容"));
            }
            if (!failed.isEmpty()) {
                *error = failed;
                return false;
            }
            return true;
        }
        if (!failed.isEmpty()) {
            return garbled(QStringLiteral("在出错之后还有内容"));
        }
        const QList<QByteArray> words = line.split(' ');
        if (words[0] == "fail") {
            failed = failure(words);
            if (failed.isEmpty()) {
                return garbled(QStringLiteral("有看不懂的错误"));
            }
            continue;
        }
        qint64 row = 0;
        qint64 column = 0;
        qint64 size = 0;
        if (words.size() != 5 || words[0] != "c" || words[3].size() != 1 ||
            !count(words[1], std::numeric_limits<int>::max() - 1, &row) || !count(words[2], 65535, &column) ||
            !count(words[4], std::numeric_limits<int>::max(), &size)) {
            return garbled(QStringLiteral("有看不懂的一行"));
        }
        if (size >= answer.size() - at) {
            return garbled(QStringLiteral("不完整"));
        }
        if (answer.at(at + size) != '\n') {
            return garbled(QStringLiteral("有看不懂的一行"));
        }
        // The helper goes row by row, left to right: anything else is not its answer.
        if (row < lastRow || (row == lastRow && column <= lastColumn)) {
            return garbled(QStringLiteral("单元格顺序不对"));
        }
        lastRow = row;
        lastColumn = column;
        const QByteArray bytes = answer.mid(at, size);
        at += size + 1;
        switch (words[3].at(0)) {
        case 'i': {
            int value = 0;
            if (!signedNumber(bytes, &value)) {
                return garbled(QStringLiteral("有不是整数的整数"));
            }
            sheet->setCell(int(row), int(column), QString::number(value));
            break;
        }
        case 'd': {
            const bool hex = bytes.size() == 16 && std::all_of(bytes.begin(), bytes.end(), [](char ch) {
                                 return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f');
                             });
            if (!hex) {
                return garbled(QStringLiteral("有看不懂的数字"));
            }
            const quint64 bits = bytes.toULongLong(nullptr, 16);
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            sheet->setCell(int(row), int(column), Sheet::numberText(value));
            break;
        }
        case 't':
            sheet->setCell(int(row), int(column), QString::fromUtf8(bytes));
            break;
        default:
            return garbled(QStringLiteral("有看不懂的单元格类型"));
        }
    }
    return garbled(QStringLiteral("不完整"));
}
