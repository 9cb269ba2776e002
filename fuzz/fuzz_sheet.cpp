// A workbook file, .xls or .xlsx as its first bytes say, through the spreadsheet reader.

#include "FuzzSupport.h"
#include "sheets/SheetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzSupport::start();
    const QString path = FuzzSupport::writeInput(data, size, QStringLiteral("input.xlsx"));
    Sheet sheet;
    QString error;
    if (SheetReader::readFirstSheet(path, &sheet, &error)) {
        for (int row : sheet.rows()) {
            sheet.cell(row, 0);
        }
    }
    return 0;
}
