/*
 * Guards XML answers before they are parsed. check makes one pass over the bytes: it skips
 * processing instructions, comments and CDATA, keeps a count of open minus closed elements and of
 * the attributes in each start tag, and stops at the first limit broken. readFile reads a file in
 * chunks that never go past the size limit, so files face the same size limit as downloads.
 * sizeProblem gives the same line to both paths.
 */
#include "AnswerLimits.h"

#include <QByteArrayView>
#include <QFile>

#include <algorithm>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// The end of the start tag that begins at `from` (just after its "<"), quotes honoured; -1 when the
// tag never ends. Counts the attributes by their "=" outside the quoted values.
qsizetype startTagEnd(const QByteArray &xml, qsizetype from, int *attributes, bool *empty) {
    const char *data = xml.constData();
    char quote = 0;
    *attributes = 0;
    qsizetype lastMark = -1;
    // lastMark holds the last character outside quotes that is not whitespace. In "<br />" it sits
    // on the slash and the element counts as empty; "<a x='/'>" ends on the closing quote and does
    // not.
    for (qsizetype i = from; i < xml.size(); ++i) {
        const char c = data[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            ++*attributes;
        } else if (c == '>') {
            *empty = lastMark >= 0 && data[lastMark] == '/';
            return i;
        }
        if (!quote && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            lastMark = i;
        }
    }
    return -1;
}

} // namespace

QString AnswerLimits::sizeProblem() const {
    return QStringLiteral("回答超过 %1 MB 的上限（SorConfig.ini [Network] MaxAnswerMB），没有读取")
        .arg(m_maxBytes / MiB);
}

QString AnswerLimits::check(const QByteArray &xml) const {
    if (xml.size() > m_maxBytes) {
        return sizeProblem();
    }
    int depth = 0;
    qsizetype i = 0;
    // A '<' inside a skipped comment or CDATA section is never looked at, because i jumps past the
    // end of each construct.
    while ((i = xml.indexOf('<', i)) >= 0) {
        const char next = i + 1 < xml.size() ? xml.at(i + 1) : '\0';
        qsizetype end = -1;
        if (next == '/') {
            --depth;
            end = xml.indexOf('>', i);
        } else if (next == '?') {
            end = xml.indexOf("?>", i);
        } else if (next == '!') {
            if (QByteArrayView(xml).sliced(i).startsWith("<!--")) {
                end = xml.indexOf("-->", i + 4);
            } else if (QByteArrayView(xml).sliced(i).startsWith("<![CDATA[")) {
                end = xml.indexOf("]]>", i + 9);
            } else {
                // Entities declared in a DOCTYPE could carry any nesting past this scan.
                return QStringLiteral("回答里有 DOCTYPE 声明，没有读取");
            }
        } else {
            int attributes = 0;
            bool empty = false;
            end = startTagEnd(xml, i + 1, &attributes, &empty);
            if (attributes > MaxAttributes) {
                return QStringLiteral("回答里有元素的属性超过 %1 个的上限，没有读取").arg(MaxAttributes);
            }
            // Self-closing elements add no depth; with MaxDepth 256, the 257th nested open element
            // fails. The attribute limit is tested first, even for a tag that never ends.
            if (end >= 0 && !empty && ++depth > MaxDepth) {
                return QStringLiteral("回答的元素嵌套超过 %1 层的上限，没有读取").arg(MaxDepth);
            }
        }
        if (end < 0) {
            break; // not well-formed: the parser says where
        }
        i = end + 1;
    }
    return {};
}

// content and error must not be null; both are written without a check.
bool AnswerLimits::readFile(const QString &path, QByteArray *content, QString *error) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    content->clear();
    constexpr qint64 Chunk = MiB;
    while (content->size() <= m_maxBytes) {
        // At most one byte past the limit is asked for. With a 64 MB limit and exactly 64 MB read,
        // the next read asks for 1 byte, and getting that byte proves the file too large.
        const QByteArray part = file.read(std::min(Chunk, m_maxBytes + 1 - content->size()));
        if (part.isEmpty()) {
            break;
        }
        content->append(part);
    }
    if (content->size() > m_maxBytes) {
        content->clear();
        *error = sizeProblem();
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}
