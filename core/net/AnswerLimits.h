#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// How big and how deep an answer may be before a DOM is built from it. The DOM parser's time grows
// with the square of the nesting depth and of the attributes of one element, and its tree is
// walked recursively, so a hostile or broken answer could hang or crash the program. Real
// answers nest fewer than 20 levels and carry a few attributes per element.
class AnswerLimits {
public:
    static constexpr int MaxDepth = 256;
    static constexpr int MaxAttributes = 64;
    static constexpr int DefaultMaxMB = 64;

    explicit AnswerLimits(qint64 maxBytes = qint64(DefaultMaxMB) * 1024 * 1024) : m_maxBytes(maxBytes) {}

    qint64 maxBytes() const { return m_maxBytes; }

    // Empty when the text keeps every limit, else the line that names the limit it broke. A
    // linear scan of the markup: it does not check well-formedness, the parser does that after.
    QString check(const QByteArray &xml) const;
    // The line for an answer that passed the size limit while it arrived.
    QString sizeProblem() const;

    // Reads a file, never more than the size limit (a device such as /dev/zero has no end).
    bool readFile(const QString &path, QByteArray *content, QString *error) const;

private:
    qint64 m_maxBytes;
};
