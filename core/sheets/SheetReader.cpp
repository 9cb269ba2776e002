#include "SheetReader.h"

#include "sheets/XlsReader.h"
#include "sheets/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

bool SheetReader::readFirstSheet(const QString &path, Sheet *sheet, QString *error) {
    *sheet = Sheet();
    if (QFileInfo(path).isDir()) {
        *error = QStringLiteral("%1 是文件夹，不是工作簿").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开 %1：%2").arg(path, file.errorString());
        return false;
    }
    const QByteArray start = file.read(8);
    file.close();
    bool ok = false;
    if (start.startsWith("PK\x03\x04")) {
        ok = XlsxReader::read(path, sheet, error);
    } else if (start == QByteArray::fromHex("d0cf11e0a1b11ae1")) {
        ok = XlsReader::read(path, sheet, error);
    } else {
        *error = QStringLiteral("%1 不是 Excel 工作簿（.xls 或 .xlsx）").arg(QFileInfo(path).fileName());
    }
    if (!ok) {
        *sheet = Sheet();
    }
    return ok;
}
