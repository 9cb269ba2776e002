#pragma once

#include "net/HttpClient.h"

#include <QString>

class IniFile;
class ProgramHome;

// The Trading API keys and endpoint of one environment, [EBAY] (production) or [TEST] (sandbox)
// of SorConfig.ini; missing keys take the values the programs were registered with.
struct TradingEnvironment {
    QString name;
    QString endpoint;
    QString compatLevel;
    QString devName;
    QString appName;
    QString certName;
    // The token flow: the sign-in page the seller consents on and the application's RuName.
    QString signInUrl;
    QString ruName;

    // An unknown name reads as "EBAY".
    static TradingEnvironment read(const ProgramHome &home, const QString &name = QStringLiteral("EBAY"));
};

// A whole number of SorConfig.ini: its default, and the range the programs accept at start.
struct NumberSetting {
    const char *section;
    const char *key;
    int fallback;
    int min;
    int max;
    const char *unit; // UTF-8, for the message

    // The value as written; the default when it is missing, not a whole number, 0 or less, or above
    // the range. Values below the range but above 0 are taken: only the start-up check refuses them.
    int read(const IniFile &config) const;
};

namespace NetworkSettings {
inline constexpr NumberSetting ConnectTimeout{"Network", "ConnectTimeout", 30, 1, 300, "秒"};
inline constexpr NumberSetting Timeout{"Network", "Timeout", 300, 5, 3600, "秒"};
inline constexpr NumberSetting MaxAnswerMB{"Network", "MaxAnswerMB", 64, 1, 2048, "MB"};
inline constexpr NumberSetting PayPalTimeout{"PayPal", "Timeout", 30, 5, 600, "秒"};
} // namespace NetworkSettings

// [Network] ConnectTimeout and Timeout in seconds, MaxAnswerMB, [TLS] CAFile (relative to the
// program folder).
HttpClient::Options readNetworkOptions(const ProgramHome &home);

// Empty when the network settings of SorConfig.ini are usable, else one line naming the key, its
// value and the range allowed. A missing or empty key means its default.
QString NetworkSettingsProblem(const ProgramHome &home);
