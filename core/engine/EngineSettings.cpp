#include "EngineSettings.h"

#include "settings/IniFile.h"
#include "settings/ProgramHome.h"

#include <QDir>

TradingEnvironment TradingEnvironment::read(const ProgramHome &home, const QString &name) {
    const bool sandbox = name.compare(QLatin1String("TEST"), Qt::CaseInsensitive) == 0;
    TradingEnvironment env;
    env.name = sandbox ? QStringLiteral("TEST") : QStringLiteral("EBAY");
    IniFile config(home.configFile());
    config.load();
    const auto value = [&](const char *key, const QString &fallback) {
        const QString v = config.value(env.name, QLatin1String(key));
        return v.isEmpty() ? fallback : v;
    };
    env.endpoint = value("Endpoint", sandbox ? QStringLiteral("https://api.sandbox.ebay.com/ws/api.dll")
                                             : QStringLiteral("https://api.ebay.com/ws/api.dll"));
    env.compatLevel = value("CompatLevel", QStringLiteral("735"));
    env.devName = value("DevName", QStringLiteral("7c19d4e5-a2b1-4f6c-9d70-3e5a8b1c26f4"));
    env.appName = value("AppName", sandbox ? QStringLiteral("Qarnevi47-c0a9-4b2e-8d6f-15e9f7b2c0d")
                                           : QStringLiteral("Qarnevix2-b7d1-4c9a-e25f-91c3d0a6e48"));
    env.certName = value("CertName", sandbox ? QStringLiteral("f5a0c37b-19e4-4d0a-87c2-e3b9d15f0a68")
                                             : QStringLiteral("d2e71f0c-6b58-4e3d-a91c-0f6d2b84e9a3"));
    env.signInUrl = value("SignInUrl", sandbox ? QStringLiteral("https://signin.sandbox.ebay.com/ws/eBayISAPI.dll")
                                               : QStringLiteral("https://signin.ebay.com/ws/eBayISAPI.dll"));
    env.ruName = value("RuName", QStringLiteral("Qarn_Vex-Qarnevix2-b7d1--kemtroza"));
    return env;
}

int NumberSetting::read(const IniFile &config) const {
    bool ok = false;
    const int v = config.value(QLatin1String(section), QLatin1String(key)).toInt(&ok);
    return ok && v > 0 && v <= max ? v : fallback;
}

HttpClient::Options readNetworkOptions(const ProgramHome &home) {
    IniFile config(home.configFile());
    config.load();
    HttpClient::Options options;
    options.connectTimeoutSeconds = NetworkSettings::ConnectTimeout.read(config);
    options.timeoutSeconds = NetworkSettings::Timeout.read(config);
    options.maxBodyBytes = qint64(NetworkSettings::MaxAnswerMB.read(config)) << 20;
    const QString ca = config.value(QStringLiteral("TLS"), QStringLiteral("CAFile"));
    if (!ca.isEmpty()) {
        options.caFile = QDir(home.dir()).absoluteFilePath(ca);
    }
    return options;
}

QString NetworkSettingsProblem(const ProgramHome &home) {
    IniFile config(home.configFile());
    config.load();
    for (const NumberSetting &s : {NetworkSettings::ConnectTimeout, NetworkSettings::Timeout,
                                   NetworkSettings::MaxAnswerMB, NetworkSettings::PayPalTimeout}) {
        const QString value = config.value(QLatin1String(s.section), QLatin1String(s.key)).trimmed();
        if (value.isEmpty()) {
            continue;
        }
        bool ok = false;
        const int v = value.toInt(&ok);
        if (!ok || v < s.min || v > s.max) {
            return QStringLiteral("SorConfig.ini 的设置 [%1] %2=%3 无效：应为 %4 到 %5 之间的整数（%6）")
                .arg(QLatin1String(s.section), QLatin1String(s.key), value)
                .arg(s.min)
                .arg(s.max)
                .arg(QString::fromUtf8(s.unit));
        }
    }
    return {};
}
