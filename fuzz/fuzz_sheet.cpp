// The spreadsheet reader's own code: a .xlsx workbook (its first bytes say so) read in process, and anything else
// as the answer of the .xls helper program. The .xls library itself runs in that helper's process, never here;
// scripts/fuzz.sh turns the test .xls workbooks into helper answers for the seeds.

#include "FuzzSupport.h"
#include "sheets/Sheet.h"
#include "sheets/SheetReader.h"
#include "sheets/XlsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzSupport::start();
    Sheet sheet;
    QString error;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.startsWith("PK\x03\x04")) {
        const QString path = FuzzSupport::writeInput(data, size, QStringLiteral("input.xlsx"));
        if (!SheetReader::readFirstSheet(path, &sheet, &error)) {
            return 0;
        }
    } else if (!XlsReader::parseAnswer(bytes, &sheet, &error)) {
        return 0;
    }
    for (int row : sheet.rows()) {
        sheet.cell(row, 0);
    }
    return 0;
}
