/*
 * Builds owner texts from a fresh uuid, the host name, this process id and the machine id, and
 * parses them back.
 */
#include "ProcessOwner.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

namespace ProcessOwner {

QString make() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + u' ' + QSysInfo::machineHostName() +
           QStringLiteral(" pid ") + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(" machine ") +
           Platform::machineId();
}

QString host(const QString &owner) {
    return owner.section(u' ', 1, 1);
}

// Every field must be non-blank, so an owner written while machineId was empty never matches. An
// empty id on this computer also gives false, so the claim stays held.
bool isGoneHere(const QString &owner) {
    static const QRegularExpression form(QStringLiteral("^\\S+ \\S+ pid (\\d+) machine (\\S+)$"));
    const QRegularExpressionMatch m = form.match(owner);
    const QString here = Platform::machineId();
    return m.hasMatch() && !here.isEmpty() && m.captured(2) == here &&
           !Platform::isProcessRunning(m.captured(1).toLongLong());
}

} // namespace ProcessOwner
