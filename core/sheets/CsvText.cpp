#include "CsvText.h"

#include <QStringDecoder>

namespace CsvText {

QByteArray header() {
    return QByteArrayLiteral("\xEF\xBB\xBF");
}

QByteArray record(const QStringList &fields) {
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += ',';
        }
        const QString &f = fields[i];
        if (f.contains(u',') || f.contains(u'"') || f.contains(u'\r') || f.contains(u'\n')) {
            line += '"' + QString(f).replace(QLatin1String("\""), QLatin1String("\"\"")).toUtf8() + '"';
        } else {
            line += f.toUtf8();
        }
    }
    return line + "\r\n";
}

bool parse(const QByteArray &bytes, QList<Record> *records, QString *error) {
    records->clear();
    // The decoder keeps the byte-order mark: only one is taken off below, and a field may begin with U+FEFF.
    QStringDecoder decode(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decode(bytes);
    if (decode.hasError()) {
        *error = QStringLiteral("the file is not UTF-8 text");
        return false;
    }
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        Record r;
        r.line = line;
        QString field;
        bool quoted = false;
        for (;;) {
            if (i < n && text[i] == u'"' && field.isEmpty() && !quoted) {
                quoted = true;
                ++i;
                const int opened = line;
                for (;;) {
                    if (i >= n) {
                        *error = QStringLiteral("line %1: a quote is never closed").arg(opened);
                        return false;
                    }
                    if (text[i] == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == u'\n') {
                        ++line;
                    }
                    field += text[i++];
                }
                if (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') {
                    *error = QStringLiteral("line %1: text after a closing quote").arg(line);
                    return false;
                }
                continue;
            }
            if (i >= n || text[i] == u'\n' || (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') ||
                (text[i] == u'\r' && i + 1 == n)) {
                r.fields << field;
                if (i < n) {
                    i += text[i] == u'\r' ? 2 : 1;
                    ++line;
                }
                break;
            }
            if (text[i] == u',') {
                r.fields << field;
                field.clear();
                quoted = false;
                ++i;
                continue;
            }
            if (text[i] == u'"') {
                *error = QStringLiteral("line %1: a quote inside a field that is not quoted").arg(line);
                return false;
            }
            field += text[i++];
        }
        records->append(r);
    }
    return true;
}

} // namespace CsvText
