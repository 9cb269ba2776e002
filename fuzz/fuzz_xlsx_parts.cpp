// The parts of an .xlsx workbook the reader parses: the input is the first sheet's XML, then after a NUL the shared
// strings, then after another the styles. They are packed into a real workbook (stored, with right checksums) so
// that the fuzzer's changes reach the XML readers instead of failing the zip's checks.

#include "FuzzSupport.h"
#include "sheets/SheetReader.h"

#include <QFile>

#include <zip.h>

#include <cstdlib>

namespace {

void add(zipFile zip, const char *name, const QByteArray &bytes) {
    if (zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0) != ZIP_OK ||
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzSupport::start();
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    const QString path = FuzzSupport::writeInput(nullptr, 0, QStringLiteral("parts.xlsx"));
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip) {
        std::abort();
    }
    add(zip, "_rels/.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    add(zip, "xl/workbook.xml",
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><workbookPr/>"
        "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // The shared strings and styles are in the package only when the input has them (an empty part is none).
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" +
                      rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (parts.size() > 1 && !parts.at(1).isEmpty()) {
        rels += "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
        add(zip, "xl/sharedStrings.xml", parts.at(1));
    }
    if (parts.size() > 2 && !parts.at(2).isEmpty()) {
        rels += "<Relationship Id=\"rId3\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>";
        add(zip, "xl/styles.xml", parts.at(2));
    }
    add(zip, "xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    add(zip, "xl/worksheets/sheet1.xml", parts.at(0));
    zipClose(zip, nullptr);

    Sheet sheet;
    QString error;
    SheetReader::readFirstSheet(path, &sheet, &error);
    return 0;
}
