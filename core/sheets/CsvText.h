#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated text as RFC 4180 has it: fields with a comma, a quote or a line break are
// quoted, quotes doubled, records end in CRLF. Written as UTF-8 with a byte-order mark, which
// spreadsheet programs need to read Chinese; read with or without one.
namespace CsvText {

QByteArray header(); // the byte-order mark
QByteArray record(const QStringList &fields);

struct Record {
    int line = 0; // where the record starts, counting from 1
    QStringList fields;
};

// The records of a whole text; false with the line and reason on text that is not UTF-8 or a
// quote that is never closed or is followed by something other than a separator.
bool parse(const QByteArray &bytes, QList<Record> *records, QString *error);

} // namespace CsvText
