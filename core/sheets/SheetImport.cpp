#include "SheetImport.h"

#include "sheets/SheetReader.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A message box holds this many refused rows; the rest are counted.
constexpr int ListedRows = 30;

} // namespace

const QString SheetImport::OpenFileError = QStringLiteral("Open file Error");
const QString SheetImport::FileFormatError = QStringLiteral("The file format is error");

void SheetImport::Result::refuse(const QString &title, int row, const QString &reason) {
    refused = true;
    refusedTitle = title;
    refusal = {row, reason};
    stored = 0;
    replaced = 0;
    skipped.clear();
}

QString SheetImport::Result::describe(const QString &finished) const {
    const auto rowText = [](const RowProblem &p) {
        return p.row > 0 ? QStringLiteral("第 %1 行：%2").arg(p.row).arg(p.reason) : p.reason;
    };
    QStringList lines;
    if (refused) {
        if (!refusedTitle.isEmpty()) {
            lines << refusedTitle;
        }
        lines << rowText(refusal) << QStringLiteral("没有导入任何数据。");
        return lines.join(u'\n');
    }
    lines << finished;
    lines << (replaced > 0 ? QStringLiteral("已导入 %1 行，其中 %2 行替换了原有的记录。").arg(stored).arg(replaced)
                           : QStringLiteral("已导入 %1 行。").arg(stored));
    if (!skipped.isEmpty()) {
        lines << QStringLiteral("以下 %1 行没有导入：").arg(skipped.size());
        for (qsizetype i = 0; i < skipped.size() && i < ListedRows; ++i) {
            lines << rowText(skipped[i]);
        }
        if (skipped.size() > ListedRows) {
            lines << QStringLiteral("……另有 %1 行").arg(skipped.size() - ListedRows);
        }
    }
    if (unreadRows > 0) {
        lines << QStringLiteral("第 %1 行的 A 列是空的，数据到此为止：后面有内容的 %2 行没有读。")
                     .arg(endRow)
                     .arg(unreadRows);
    }
    return lines.join(u'\n');
}

QString SheetImport::columnName(int column) {
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26) {
        name.prepend(QChar(u'A' + (c - 1) % 26));
    }
    return name;
}

bool SheetImport::readRows(const QString &path, const QStringList &headings, int width, QList<Row> *rows,
                           Result *result) {
    rows->clear();
    Sheet sheet;
    QString error;
    if (!SheetReader::readFirstSheet(path, &sheet, &error)) {
        result->refuse(OpenFileError, 0, error);
        return false;
    }
    for (int c = 0; c < headings.size(); ++c) {
        if (headings[c].isEmpty()) {
            continue;
        }
        const QString found = sheet.cell(0, c).trimmed();
        if (found.toUpper() != headings[c]) {
            result->refuse(FileFormatError, 1,
                           found.isEmpty()
                               ? QStringLiteral("%1 列的标题应为 %2，却是空的").arg(columnName(c), headings[c])
                               : QStringLiteral("%1 列的标题应为 %2，却是“%3”").arg(columnName(c), headings[c], found));
            return false;
        }
    }
    int r = 1;
    for (; r < sheet.rowCount() && !sheet.cell(r, 0).trimmed().isEmpty(); ++r) {
        Row row;
        row.number = r + 1;
        for (int c = 0; c < width; ++c) {
            // An empty cell is empty text, stored as '' like any other text, not as NULL.
            const QString text = sheet.cell(r, c).trimmed();
            row.cells << (text.isNull() ? QStringLiteral("") : text);
        }
        *rows << row;
    }
    for (int later : sheet.rows()) {
        if (later >= r) {
            ++result->unreadRows;
        }
    }
    if (result->unreadRows > 0) {
        result->endRow = r + 1;
    }
    return true;
}

bool SheetImport::replaceRow(QSqlDatabase &db, QSqlQuery &remove, QSqlQuery &insert, int rowNumber, Result *result) {
    const bool removedOk = remove.exec();
    const int removed = removedOk ? remove.numRowsAffected() : 0;
    if (!removedOk || !insert.exec()) {
        const QString error = (removedOk ? insert.lastError() : remove.lastError()).text();
        db.rollback();
        result->refuse(QString(), rowNumber, QStringLiteral("数据库不接受这一行：%1").arg(error));
        return false;
    }
    ++result->stored;
    result->replaced += removed > 0 ? 1 : 0;
    return true;
}

void SheetImport::commit(QSqlDatabase &db, Result *result) {
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        result->refuse(QString(), 0, QStringLiteral("数据库没有保存导入：%1").arg(error));
    }
}
