// A comma-separated file: parsed, and every record written back and parsed again to the same fields.

#include "FuzzSupport.h"
#include "sheets/CsvText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzSupport::start();
    QList<CsvText::Record> records;
    QString error;
    if (!CsvText::parse(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)), &records,
                        &error)) {
        return 0;
    }
    QByteArray again = CsvText::header();
    for (const CsvText::Record &r : records) {
        again += CsvText::record(r.fields);
    }
    QList<CsvText::Record> reread;
    if (!CsvText::parse(again, &reread, &error) || reread.size() != records.size()) {
        std::abort();
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (reread.at(i).fields != records.at(i).fields) {
            std::abort();
        }
    }
    return 0;
}
