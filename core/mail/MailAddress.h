#pragma once

#include <QString>
#include <QStringList>

// Mail addresses as the seller types them: checked before they reach a header or the server.
namespace MailAddress {

// A plain address (local@domain): no display name, no blanks, no line breaks, no brackets.
bool isValid(const QString &address);
// A comma or semicolon separated list, each trimmed, empty parts dropped.
QStringList split(const QString &list);
// The first address of the list that is not valid; empty when all are.
QString firstInvalid(const QStringList &addresses);
// CR or LF would end a header line and start another.
bool hasLineBreak(const QString &text);

} // namespace MailAddress
