/*
 * Reads the service's call and message box names from the [Auto] section of the program's config
 * file, and checks them against the known call boxes and message kinds so that a bad name can be
 * refused before anything runs.
 */
#include "ServiceSettings.h"

#include "automation/AutoMessages.h"
#include "settings/IniFile.h"
#include "settings/ProgramHome.h"

namespace {

// Splits comma-separated text into trimmed, non-empty names: "AddItem, ,GetOrders," gives AddItem
// and GetOrders.
QStringList listOf(const QString &text) {
    QStringList names;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty()) {
            names << part.trimmed();
        }
    }
    return names;
}

} // namespace

ServiceSettings ServiceSettings::read(const ProgramHome &home) {
    ServiceSettings s;
    const QString config = home.configFile();
    // The "?" fallback tells a missing Calls key apart from one that is present. A missing key
    // takes the boxes ticked at start; a present key's list is used even when it is empty.
    if (IniFile::read(config, QStringLiteral("Auto"), QStringLiteral("Calls"), QStringLiteral("?")) ==
        QLatin1String("?")) {
        for (const ServiceCallBox &box : ServicePass::callBoxes()) {
            if (box.tickedAtStart) {
                s.calls << box.call;
            }
        }
    } else {
        s.calls = listOf(IniFile::read(config, QStringLiteral("Auto"), QStringLiteral("Calls")));
    }
    s.messages = listOf(IniFile::read(config, QStringLiteral("Auto"), QStringLiteral("Messages")));
    return s;
}

QString ServiceSettings::unknownName() const {
    for (const QString &call : calls) {
        const auto &boxes = ServicePass::callBoxes();
        if (std::none_of(boxes.begin(), boxes.end(), [&](const ServiceCallBox &b) { return b.call == call; })) {
            return call;
        }
    }
    // Calls are checked before messages, so a bad call name is the one reported.
    for (const QString &box : messages) {
        const auto &kinds = AutoMessages::kinds();
        if (std::none_of(kinds.begin(), kinds.end(), [&](const AutoMessages::Kind &k) { return k.box == box; })) {
            return box;
        }
    }
    return {};
}
