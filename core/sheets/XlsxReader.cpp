/*
 * Reads the first worksheet of an .xlsx zip package into a Sheet, as the text each cell shows.
 * read opens the package through minizip and follows the package relationships to the workbook
 * part. From that part it takes the 1904 flag and the relationship id of the first <sheet>, then
 * follows the workbook's own relationships to the sheet, shared-string and styles parts. Shared
 * strings and date styles are gathered into a Workbook, which readCells consults for each <c>
 * element as it places text by row and column. Every part passes through Package::read and its
 * size cap, and the first failure ends the read with an error text.
 */
#include "XlsxReader.h"

#include "sheets/Sheet.h"

#include <QFile>

#include <unzip.h>

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <optional>

namespace {

using DateKind = Sheet::DateKind;

// Cap on the unpacked bytes of one part. Package::read stops at this cap whatever size the zip
// entry claims, so a part can grow to at most this plus one 1 MiB chunk before it is refused.
constexpr qint64 MaxPartBytes = 256LL * 1024 * 1024;
// The largest column and row numbers, counted from 1, that parseReference and readCells accept;
// anything beyond them is an error, never stored.
constexpr int MaxColumns = 16384;
constexpr int MaxRows = 1048576;

// One <Relationship> of a .rels part. target is relative to the owning part's folder, or to the
// package root when it starts with '/' (see resolve).
struct Relationship {
    QString id;
    QString type;
    QString target;
};

// The zip package through the system's minizip. (A wrapper that carries its own copy of these
// functions under the same names cannot share a process with the .xlsx writer, which uses the
// system's.)
class Package {
public:
    explicit Package(const QString &path) : m_path(path) {}
    ~Package() {
        if (m_zip) {
            unzClose(m_zip);
        }
    }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    // read uses m_zip as it is, so it relies on this having returned true first.
    bool open() {
        m_zip = unzOpen64(QFile::encodeName(m_path).constData());
        return m_zip != nullptr;
    }

    // A missing part is empty, not an error.
    bool read(const QString &name, QByteArray *bytes, QString *error) {
        // Cleared first so a missing part comes back as an empty array: read tests that for the
        // workbook, and the other parts then parse as an empty document.
        bytes->clear();
        // 2: names compared without case, as the packages' readers do.
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 2) != UNZ_OK) {
            return true;
        }
        if (unzOpenCurrentFile(m_zip) != UNZ_OK) {
            *error = QStringLiteral("无法读出工作簿里的 %1").arg(name);
            return false;
        }
        // The stated size may lie: read at most one chunk past the limit and look.
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        // Kept outside the loop so a negative result from unzReadCurrentFile, which means a read
        // error, can be reported after the entry is closed.
        int got = 0;
        // The size test comes first, so the loop stops on the turn after the part passes
        // MaxPartBytes. Appending more chunks would only waste memory, because the part is refused
        // anyway.
        while (bytes->size() <= MaxPartBytes &&
               (got = unzReadCurrentFile(m_zip, chunk.data(), int(chunk.size()))) > 0) {
            bytes->append(chunk.constData(), got);
        }
        // The entry is closed before either check, so an early return never leaves it open.
        const int closed = unzCloseCurrentFile(m_zip); // UNZ_CRCERROR when the bytes do not match
        // The message gives the limit in MB (MaxPartBytes >> 20, which is 256).
        if (bytes->size() > MaxPartBytes) {
            *error = QStringLiteral("工作簿里的 %1 超过 %2 MB").arg(name).arg(MaxPartBytes >> 20);
            return false;
        }
        // Either a failed read or a failed close (for example a CRC mismatch) makes the part
        // unusable, even when some bytes arrived.
        if (got < 0 || closed != UNZ_OK) {
            *error = QStringLiteral("工作簿里的 %1 已损坏").arg(name);
            return false;
        }
        return true;
    }

private:
    QString m_path;
    unzFile m_zip = nullptr;
};

// Error text naming the part, together with the XML reader's line number and message.
QString xmlError(const QString &part, const QXmlStreamReader &xml) {
    return QStringLiteral("工作簿里的 %1 不是有效的 XML（第 %2 行：%3）")
        .arg(part)
        .arg(xml.lineNumber())
        .arg(xml.errorString());
}

// Collects only the relationships inside the package; those with TargetMode External point
// elsewhere and are skipped. Malformed XML ends the loop, returning whatever was found up to that
// point without an error.
QList<Relationship> relationships(const QByteArray &bytes) {
    QList<Relationship> found;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship") &&
            xml.attributes().value(QLatin1String("TargetMode")) != QLatin1String("External")) {
            found << Relationship{xml.attributes().value(QLatin1String("Id")).toString(),
                                  xml.attributes().value(QLatin1String("Type")).toString(),
                                  xml.attributes().value(QLatin1String("Target")).toString()};
        }
    }
    return found;
}

// Maps a relationship target to a part name. For example, baseDir "xl" and target
// "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml". A target "../docProps/x.xml" is cleaned
// to "docProps/x.xml", and "/xl/styles.xml" drops its slash to give "xl/styles.xml".
QString resolve(const QString &baseDir, const QString &target) {
    if (target.startsWith(u'/')) {
        return QDir::cleanPath(target.mid(1));
    }
    return QDir::cleanPath(baseDir.isEmpty() ? target : baseDir + u'/' + target);
}

// Characters a sheet cannot hold in XML are written as _xHHHH_.
QString decodeEscapes(QString text) {
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    // Fast path: text without "_x" can hold no escape and is returned untouched.
    if (!text.contains(QLatin1String("_x"))) {
        return text;
    }
    QRegularExpressionMatch m;
    qsizetype from = 0;
    // After each replacement the search resumes just past the decoded character. For example,
    // "a_x0041_b" matches at 1, becomes "aAb", and the search continues from index 2.
    while ((m = escape.match(text, from)).hasMatch()) {
        // The four hex digits become one UTF-16 code unit.
        const QString ch(QChar(char16_t(m.captured(1).toUShort(nullptr, 16))));
        text.replace(m.capturedStart(), m.capturedLength(), ch);
        from = m.capturedStart() + 1;
    }
    return text;
}

// The text of an <si> or <is> the reader stands on: its <t> elements, without the phonetic
// readings (<rPh>) that East Asian sheets carry beside the text.
QString richText(QXmlStreamReader &xml) {
    QString text;
    // depth counts open elements, starting at 1 for the element the reader stands on, so the loop
    // ends on that element's own end tag.
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // readElementText consumes the <t> including its end tag, which is why depth is not
            // touched here. Inside an <rPh>, a <t> is treated like any other nested element, and
            // its text tokens are never collected. For example,
            // <si><t>A</t><rPh><t>x</t></rPh></si> gives "A".
            if (xml.name() == QLatin1String("t") && phonetic == 0) {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                continue;
            }
            ++depth;
            phonetic += xml.name() == QLatin1String("rPh") ? 1 : 0;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            phonetic -= xml.name() == QLatin1String("rPh") ? 1 : 0;
        }
    }
    return decodeEscapes(text);
}

// What a number format makes of a number: a date, a time, both, or nothing (a number).
std::optional<DateKind> kindOfFormat(int id, const QString &code) {
    // Built-in format ids have no formatCode in the styles part, so they are classed by id range
    // alone.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) {
        return DateKind::Date;
    }
    if (id == 22) {
        return DateKind::DateTime;
    }
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) {
        return DateKind::Time;
    }
    // A custom id whose code was never seen is treated as a plain number.
    if (code.isEmpty()) {
        return std::nullopt;
    }
    // Letters count outside quoted text, escapes and brackets (colours, locales), but elapsed
    // time such as [h] counts.
    QString letters;
    // Only the first section (the one for positive numbers) decides the kind.
    const QString first = code.section(u';', 0, 0);
    for (qsizetype i = 0; i < first.size(); ++i) {
        const QChar c = first[i];
        // Quoted literal text is skipped up to the closing quote; a quote that is never closed
        // ends the scan.
        if (c == u'"') {
            i = first.indexOf(u'"', i + 1);
            if (i < 0) {
                break;
            }
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            // Bracketed colours, conditions and locales are skipped. A bracket holding one of h, m
            // or s repeated, such as [h] or [mm], counts as elapsed time.
            const qsizetype close = first.indexOf(u']', i);
            const QString inner = first.mid(i + 1, close - i - 1).toLower();
            if (inner.size() > 0 && inner.count(inner[0]) == inner.size() && QStringLiteral("hms").contains(inner[0])) {
                letters += inner;
            }
            if (close < 0) {
                break;
            }
            i = close;
        } else {
            letters += c.toLower();
        }
    }
    // 'm' means month only when no h or s appears; otherwise it means minutes. So "yyyy-mm-dd"
    // gives Date, "hh:mm" and "mm:ss" give Time, and "d/m/yy h:mm" gives DateTime. "General" has
    // none of these letters, so it gives no kind and stays a number.
    const bool time = letters.contains(u'h') || letters.contains(u's');
    const bool date = letters.contains(u'y') || letters.contains(u'd') || (letters.contains(u'm') && !time);
    if (date) {
        return time ? DateKind::DateTime : DateKind::Date;
    }
    return time ? std::optional(DateKind::Time) : std::nullopt;
}

// For each cell format (the s of a cell), whether its numbers are dates.
QList<std::optional<DateKind>> dateStyles(const QByteArray &bytes) {
    // Custom codes by numFmtId. Each xf looks its id up when it is reached, so only codes that
    // appear before it are found.
    QHash<int, QString> codes;
    QList<std::optional<DateKind>> styles;
    QXmlStreamReader xml(bytes);
    // Only <xf> inside <cellXfs> are counted, so that the list index equals a cell's s attribute.
    // The <xf> under <cellStyleXfs> would otherwise shift every index.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                codes.insert(a.value(QLatin1String("numFmtId")).toInt(),
                             a.value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                styles << kindOfFormat(id, codes.value(id));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return styles;
}

// "BC12" as row 11, column 54; false for a reference past the sheet's last row or column.
bool parseReference(QStringView ref, int *row, int *column) {
    // Letters are read as base 26 with A = 1, at most three of them. For "BC12": B gives 2, then
    // 2*26 + 3 = 55, which becomes column 54, and 12 becomes row 11. A fourth letter is left to
    // toInt, which fails. A reference with no letters returns false because i stays 0.
    int c = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter() && i < 3; ++i) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1 || r > MaxRows || c < 1 || c > MaxColumns) {
        return false;
    }
    *row = r - 1;
    *column = c - 1;
    return true;
}

// Workbook-wide lookups used by cellText. shared is in <si> order, indexed by a cell's value when
// its type is "s". styles is indexed by a cell's s attribute. from1904 selects the serial date
// base.
struct Workbook {
    QStringList shared;
    QList<std::optional<DateKind>> styles;
    bool from1904 = false;
};

QString cellText(const QString &type, const QString &value, const QString &inlineText, int style, const Workbook &book,
                 QString *error) {
    // For a shared string, the value is an index into book.shared. An index that is not a number
    // or lies out of range fills *error, and the caller stops the read.
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || index >= book.shared.size()) {
            *error = QStringLiteral("共享字符串的编号 %1 不存在").arg(value);
            return {};
        }
        return book.shared[index];
    }
    if (type == QLatin1String("inlineStr")) {
        return inlineText;
    }
    if (type == QLatin1String("b")) {
        // Only "1" reads as TRUE; any other value, including an empty one, reads as FALSE.
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    // Formula strings and error values are stored as text in <v>, so only the _xHHHH_ escapes need
    // decoding.
    if (type == QLatin1String("str") || type == QLatin1String("e")) {
        return decodeEscapes(value);
    }
    if (type == QLatin1String("d")) {
        // An ISO date-time shows with a space in place of 'T'. When the time is exactly midnight,
        // only the first ten characters (the date) are kept.
        QString iso = value.trimmed();
        iso.replace(u'T', u' ');
        return iso.endsWith(QLatin1String(" 00:00:00")) ? iso.left(10) : iso;
    }
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    // A value that is not a number is returned as it is. This includes a cell with no <v>, which
    // gives empty text.
    if (!ok) {
        return value;
    }
    // QList::value gives an empty optional for a style index out of range, or when there was no
    // styles part, so such numbers print as plain numbers.
    const std::optional<DateKind> date = book.styles.value(style);
    return date ? Sheet::serialDateText(number, book.from1904, *date) : Sheet::numberText(number);
}

bool readCells(const QByteArray &bytes, const QString &part, const Workbook &book, Sheet *sheet, QString *error) {
    QXmlStreamReader xml(bytes);
    // Both start at -1, so a <row> without r becomes row 0 and a <c> without r becomes column 0 of
    // its row.
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("row")) {
            const QString r = a.value(QLatin1String("r")).toString();
            if (r.isEmpty()) {
                ++row;
            } else {
                // Counted from 1; a number below (or none) is out of range, never wrapped around.
                const int number = r.toInt();
                row = number >= 1 ? number - 1 : -1;
            }
            // The column restarts for each row, so cells without r count from the row's first
            // column.
            column = -1;
            if (row < 0 || row >= MaxRows) {
                *error = QStringLiteral("工作表的行号 %1 超出范围").arg(r);
                return false;
            }
        } else if (xml.name() == QLatin1String("c")) {
            const QString ref = a.value(QLatin1String("r")).toString();
            if (ref.isEmpty()) {
                // A reference sets the row as well as the column, taking precedence over the
                // enclosing <row>'s number.
                ++column;
            } else if (!parseReference(ref, &row, &column)) {
                *error = QStringLiteral("工作表的单元格位置 %1 超出范围").arg(ref);
                return false;
            }
            // row is still -1 when a <c> without r comes before any <row>. column passes the limit
            // when unnumbered cells run past the last column.
            if (row < 0 || column >= MaxColumns) {
                *error = QStringLiteral("工作表的单元格不在任何一行里");
                return false;
            }
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString value;
            QString inlineText;
            // Walks the children of <c> up to its end tag; <f> and anything else besides <v> and
            // <is> is skipped.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = richText(xml);
                } else {
                    xml.skipCurrentElement();
                }
            }
            QString cellError;
            const QString text = cellText(type, value, inlineText, style, book, &cellError);
            if (!cellError.isEmpty()) {
                *error = QStringLiteral("单元格 %1：%2").arg(ref, cellError);
                return false;
            }
            // Every <c> is set, even one whose text is empty.
            sheet->setCell(row, column, text);
        }
    }
    // A parse error is only seen here, after the loop, so the cells set before the error stay in
    // the sheet.
    if (xml.hasError()) {
        *error = xmlError(part, xml);
        return false;
    }
    return true;
}

} // namespace

bool XlsxReader::read(const QString &path, Sheet *sheet, QString *error) {
    Package package(path);
    if (!package.open()) {
        *error = QStringLiteral("不是有效的 .xlsx 工作簿（无法打开压缩包）");
        return false;
    }
    QByteArray bytes;
    if (!package.read(QStringLiteral("_rels/.rels"), &bytes, error)) {
        return false;
    }
    // Used when the package relationships name no workbook, which also covers a missing
    // _rels/.rels that read back as empty.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const Relationship &r : relationships(bytes)) {
        // When several relationships match, the last one wins. Package-level targets are resolved
        // against the root.
        if (r.type.endsWith(QLatin1String("/officeDocument"))) {
            workbookPart = resolve(QString(), r.target);
        }
    }
    if (!package.read(workbookPart, &bytes, error)) {
        return false;
    }
    // An empty result means the workbook part is missing, since Package::read treats a missing
    // part as empty.
    if (bytes.isEmpty()) {
        *error = QStringLiteral("不是有效的 .xlsx 工作簿（没有 %1）").arg(workbookPart);
        return false;
    }
    Workbook book;
    QString firstSheetId;
    {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) {
                continue;
            }
            if (xml.name() == QLatin1String("workbookPr")) {
                const QStringView v = xml.attributes().value(QLatin1String("date1904"));
                book.from1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet") && firstSheetId.isEmpty()) {
                // r:id, in whichever namespace the producer chose (transitional or strict).
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    // Any attribute named id that has a namespace counts; a bare id with no
                    // namespace is ignored.
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty()) {
                        firstSheetId = a.value().toString();
                    }
                }
            }
        }
        if (xml.hasError()) {
            *error = xmlError(workbookPart, xml);
            return false;
        }
    }
    if (firstSheetId.isEmpty()) {
        *error = QStringLiteral("工作簿里没有工作表");
        return false;
    }

    // For "xl/workbook.xml", baseDir is "xl" and relsPart is "xl/_rels/workbook.xml.rels".
    const QString baseDir = workbookPart.contains(u'/') ? workbookPart.section(u'/', 0, -2) : QString();
    const QString relsPart = (baseDir.isEmpty() ? QString() : baseDir + u'/') + QStringLiteral("_rels/") +
                             workbookPart.section(u'/', -1) + QStringLiteral(".rels");
    // A missing rels part reads as empty, which leaves sheetPart empty and leads to the error
    // below.
    if (!package.read(relsPart, &bytes, error)) {
        return false;
    }
    QString sheetPart;
    QString sharedPart;
    QString stylesPart;
    for (const Relationship &r : relationships(bytes)) {
        // The id match is tested first, so the first sheet's relationship is never taken for a
        // shared-strings or styles relationship.
        if (r.id == firstSheetId) {
            sheetPart = resolve(baseDir, r.target);
        } else if (r.type.endsWith(QLatin1String("/sharedStrings"))) {
            sharedPart = resolve(baseDir, r.target);
        } else if (r.type.endsWith(QLatin1String("/styles"))) {
            stylesPart = resolve(baseDir, r.target);
        }
    }
    if (sheetPart.isEmpty()) {
        *error = QStringLiteral("工作簿的第一个工作表找不到");
        return false;
    }
    if (!sharedPart.isEmpty()) {
        if (!package.read(sharedPart, &bytes, error)) {
            return false;
        }
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            // Each <si> is appended in order, so its position is the index that cells of type "s"
            // refer to.
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si")) {
                book.shared << richText(xml);
            }
        }
        if (xml.hasError()) {
            *error = xmlError(sharedPart, xml);
            return false;
        }
    }
    if (!stylesPart.isEmpty()) {
        if (!package.read(stylesPart, &bytes, error)) {
            return false;
        }
        // dateStyles reports no XML error; a broken styles part just leaves fewer styles, and the
        // numbers they cover print as plain numbers.
        book.styles = dateStyles(bytes);
    }
    if (!package.read(sheetPart, &bytes, error)) {
        return false;
    }
    return readCells(bytes, sheetPart, book, sheet, error);
}
