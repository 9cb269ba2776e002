#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// One HTML mail as it goes over SMTP: UTF-8, the subject encoded for headers (RFC 2047), the body
// in base64 so that no line of it can end the message early.
class MimeMessage {
public:
    QString from;
    QStringList to; // the visible recipients; the envelope may name more (Bcc)
    QString subject;
    QString htmlBody;
    QDateTime date = QDateTime::currentDateTime();

    // The message with CRLF line ends; empty with a reason when a header value is unusable.
    QByteArray build(QString *error) const;

    // An unstructured header value: as is when plain ASCII, else encoded words of at most 64
    // characters, each on its own folded line, never splitting a character.
    static QByteArray encodeHeader(const QString &text);
};
