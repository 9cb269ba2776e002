/*
 * Builds one outgoing HTML mail as raw bytes. build first checks the sender, recipients and
 * subject, then writes the headers with a fixed-locale date and a subject passed through
 * encodeHeader, and appends the UTF-8 body as base64 lines. Nothing is sent here: the bytes go to
 * an SMTP client as they are.
 */
#include "MimeMessage.h"

#include "mail/MailAddress.h"

#include <QLocale>
#include <QUuid>

namespace {

// Tab and every other control character count as not plain, so text holding one is encoded; an
// empty string passes and comes back empty.
bool isPlainAscii(const QString &text) {
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            return false;
        }
    }
    return true;
}

QByteArray rfc5322Date(const QDateTime &when) {
    // Day and month names are English whatever the desktop's language.
    const QLocale c = QLocale::c();
    // Minutes east of UTC: +08:00 gives 480 and "+0800", and -03:30 gives -210 and "-0330".
    const int offset = when.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? u'-' : u'+')
                             .arg(qAbs(offset) / 60, 2, 10, QChar(u'0'))
                             .arg(qAbs(offset) % 60, 2, 10, QChar(u'0'));
    return (c.toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + zone).toLatin1();
}

} // namespace

QByteArray MimeMessage::encodeHeader(const QString &text) {
    if (isPlainAscii(text)) {
        return text.toLatin1();
    }
    // 39 bytes are 52 base64 characters, 64 with "=?UTF-8?B?" and "?=": the first word still fits
    // a 76-character line after "Subject: ".
    constexpr int MaxBytes = 39;
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one unit, so its four UTF-8 bytes never land in two
        // different encoded words.
        const int width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, width).toUtf8();
        // The first character never trips this test, so no empty word is made; 20 Chinese
        // characters of 3 bytes each split into 13 and 7.
        if (chunk.size() + bytes.size() > MaxBytes) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
        i += width;
    }
    if (!chunk.isEmpty()) {
        words << chunk;
    }
    QByteArrayList encoded;
    for (const QByteArray &w : std::as_const(words)) {
        encoded << "=?UTF-8?B?" + w.toBase64() + "?=";
    }
    return encoded.join("\r\n ");
}

QByteArray MimeMessage::build(QString *error) const {
    if (!MailAddress::isValid(from)) {
        *error = QStringLiteral("发件人地址不正确：%1").arg(from);
        return {};
    }
    if (to.isEmpty()) {
        *error = QStringLiteral("没有收信人");
        return {};
    }
    const QString badTo = MailAddress::firstInvalid(to);
    if (!badTo.isEmpty()) {
        *error = QStringLiteral("收信人地址不正确：%1").arg(badTo);
        return {};
    }
    if (MailAddress::hasLineBreak(subject)) {
        *error = QStringLiteral("主题里不能有换行");
        return {};
    }
    const QByteArray domain = from.section(u'@', 1).toLatin1();
    QByteArray m;
    m += "Date: " + rfc5322Date(date) + "\r\n";
    m += "From: <" + from.toLatin1() + ">\r\n";
    // Recipients are folded one per line: a@x and b@y give "To: <a@x>," followed by " <b@y>".
    m += "To: " + ("<" + to.join(QStringLiteral(">,\r\n <")) + ">").toLatin1() + "\r\n";
    m += "Subject: " + encodeHeader(subject) + "\r\n";
    // The domain is the part of the sender between its first and second @, and it only serves to
    // end the id.
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" + domain + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/html; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray body = htmlBody.toUtf8().toBase64();
    for (qsizetype i = 0; i < body.size(); i += 76) {
        m += body.mid(i, 76) + "\r\n";
    }
    return m;
}
