/*
 * Checks and splits the addresses the seller types, before they reach a mail header or the outbox.
 */
#include "MailAddress.h"

#include <QRegularExpression>

namespace MailAddress {

bool isValid(const QString &address) {
    // Deliberately narrower than RFC 5321: what a seller's customers use, nothing a header could
    // be bent with.
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+$"));
    // The domain needs at least one dot, so "user@localhost" fails. 254 characters is the longest
    // address allowed.
    return address.size() <= 254 && plain.match(address).hasMatch();
}

QStringList split(const QString &list) {
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList addresses;
    for (const QString &part : list.split(separators)) {
        const QString address = part.trimmed();
        if (!address.isEmpty()) {
            addresses << address;
        }
    }
    return addresses;
}

QString firstInvalid(const QStringList &addresses) {
    for (const QString &a : addresses) {
        if (!isValid(a)) {
            return a;
        }
    }
    // An empty list also gives an empty result.
    return {};
}

bool hasLineBreak(const QString &text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

} // namespace MailAddress
