#include "PayPalSettings.h"

#include "engine/EngineSettings.h"
#include "settings/IniFile.h"
#include "settings/ProgramHome.h"

PayPalSettings PayPalSettings::read(const ProgramHome &home) {
    IniFile config(home.configFile());
    config.load();
    PayPalSettings settings;
    const QString endpoint = config.value(QStringLiteral("PayPal"), QStringLiteral("Endpoint")).trimmed();
    if (!endpoint.isEmpty()) {
        settings.endpoint = endpoint;
    }
    settings.timeoutSeconds = NetworkSettings::PayPalTimeout.read(config);
    return settings;
}
