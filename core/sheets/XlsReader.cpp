#include "XlsReader.h"

#include "sheets/Sheet.h"

#include <QFile>

#include <freexl.h>

namespace {

// Closes the workbook on every way out; FreeXL wants a close even after a failed open.
class Workbook {
public:
    ~Workbook() {
        if (m_handle) {
            freexl_close(m_handle);
        }
    }
    const void **handle() { return &m_handle; }
    const void *get() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

QString openError(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("文件不存在");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("文件严重损坏，可能是故意做坏的");
    default:
        return QStringLiteral("不是有效的 .xls 工作簿（错误 %1）").arg(code);
    }
}

} // namespace

bool XlsReader::read(const QString &path, Sheet *sheet, QString *error) {
    Workbook book;
    const int opened = freexl_open(QFile::encodeName(path).constData(), book.handle());
    if (opened != FREEXL_OK) {
        *error = openError(opened);
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(book.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        *error = QStringLiteral("工作簿有密码保护，请先去掉密码再导入");
        return false;
    }
    if (freexl_get_info(book.get(), FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0) {
        *error = QStringLiteral("工作簿里没有工作表");
        return false;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(book.get(), 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(book.get(), &rows, &columns) != FREEXL_OK) {
        *error = QStringLiteral("工作簿的第一个工作表读不出来");
        return false;
    }
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            const int got = freexl_get_cell_value(book.get(), r, c, &value);
            if (got != FREEXL_OK) {
                *error = QStringLiteral("第 %1 行第 %2 列的单元格读不出来（错误 %3）").arg(r + 1).arg(c + 1).arg(got);
                return false;
            }
            switch (value.type) {
            case FREEXL_CELL_INT:
                sheet->setCell(int(r), c, QString::number(value.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                sheet->setCell(int(r), c, Sheet::numberText(value.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                sheet->setCell(int(r), c, QString::fromUtf8(value.value.text_value));
                break;
            default:
                break;
            }
        }
    }
    return true;
}
