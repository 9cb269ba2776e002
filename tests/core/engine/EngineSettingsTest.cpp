/*
 * Checks that the network and PayPal timeouts and the answer-size cap read from SorConfig.ini are
 * judged at start and limited when used. Each case writes only its own keys into a fresh program
 * folder through Settings. It then compares the message from NetworkSettingsProblem with the
 * values that readNetworkOptions and PayPalSettings::read hand out. A value that is zero,
 * negative, not a number or above its range gives the message and falls back to the default. A
 * positive value below the range gives the message but is still used.
 */
#include "TestHome.h"

#include "engine/EngineSettings.h"
#include "import/PayPalSettings.h"
#include "settings/IniFile.h"

#include <gtest/gtest.h>

namespace {

// One entry for SorConfig.ini; an empty value reads back like an unset key, so the defaults apply
// and no problem is reported.
struct Key {
    const char *section;
    const char *key;
    const char *value;
};

// A program folder whose SorConfig.ini holds the keys.
class Settings {
public:
    // Writes every key before any reader runs, so a case sees only the keys it lists and the
    // defaults for all others.
    explicit Settings(std::initializer_list<Key> keys) {
        for (const Key &k : keys) {
            IniFile::write(m_home.home().configFile(), QLatin1String(k.section), QLatin1String(k.key),
                           QString::fromUtf8(k.value));
        }
    }
    const ProgramHome &home() const { return m_home.home(); }

private:
    // Owns the temporary folder, so home() is valid only while this Settings object is alive,
    // which is one loop pass.
    TestHome m_home;
};

// A timeout of 0 would switch it off and a stalled marketplace would hang the program: refused at
// start with the key, its value and the range, and never used even without that check.
TEST(NetworkSettingsTest, OutOfRangeValuesAreRefusedAtStartAndNeverUsed) {
    // The expected values are what the program uses, not what was written; the defaults are 30,
    // 300, 64 and 30.
    struct Case {
        const char *name;
        std::initializer_list<Key> keys;
        const char *problem; // empty: fine
        int connectTimeout;
        int timeout;
        int maxAnswerMB;
        int payPalTimeout;
    };
    const Case cases[] = {
        {"nothing written", {}, "", 30, 300, 64, 30},
        {"empty values", {{"Network", "Timeout", ""}, {"PayPal", "Timeout", ""}}, "", 30, 300, 64, 30},
        {"the ends of the ranges",
         {{"Network", "ConnectTimeout", "1"},
          {"Network", "Timeout", "3600"},
          {"Network", "MaxAnswerMB", "2048"},
          {"PayPal", "Timeout", "5"}},
         "",
         1,
         3600,
         2048,
         5},
        {"no timeout",
         {{"Network", "Timeout", "0"}},
         "SorConfig.ini 的设置 [Network] Timeout=0 无效：应为 5 到 3600 之间的整数（秒）",
         30,
         300,
         64,
         30},
        {"a negative timeout",
         {{"Network", "Timeout", "-5"}},
         "SorConfig.ini 的设置 [Network] Timeout=-5 无效：应为 5 到 3600 之间的整数（秒）",
         30,
         300,
         64,
         30},
        {"not a number",
         {{"Network", "ConnectTimeout", "30s"}},
         "SorConfig.ini 的设置 [Network] ConnectTimeout=30s 无效：应为 1 到 300 之间的整数（秒）",
         30,
         300,
         64,
         30},
        {"a day",
         {{"Network", "Timeout", "86400"}},
         "SorConfig.ini 的设置 [Network] Timeout=86400 无效：应为 5 到 3600 之间的整数（秒）",
         30,
         300,
         64,
         30},
        {"no answer at all",
         {{"Network", "MaxAnswerMB", "0"}},
         "SorConfig.ini 的设置 [Network] MaxAnswerMB=0 无效：应为 1 到 2048 之间的整数（MB）",
         30,
         300,
         64,
         30},
        {"more than memory holds",
         {{"Network", "MaxAnswerMB", "100000"}},
         "SorConfig.ini 的设置 [Network] MaxAnswerMB=100000 无效：应为 1 到 2048 之间的整数（MB）",
         30,
         300,
         64,
         30},
        {"PayPal without a timeout",
         {{"PayPal", "Timeout", "0"}},
         "SorConfig.ini 的设置 [PayPal] Timeout=0 无效：应为 5 到 600 之间的整数（秒）",
         30,
         300,
         64,
         30},
        // Below the range but above 0 still works when nobody checked (tests use short timeouts).
        {"a short timeout",
         {{"Network", "Timeout", "3"}},
         "SorConfig.ini 的设置 [Network] Timeout=3 无效：应为 5 到 3600 之间的整数（秒）",
         30,
         3,
         64,
         30},
    };
    for (const Case &c : cases) {
        const Settings settings(c.keys);
        // An empty expected text means the settings passed; otherwise the whole message is pinned:
        // file, section, key, written value and the allowed range with its unit.
        EXPECT_EQ(NetworkSettingsProblem(settings.home()), QString::fromUtf8(c.problem)) << c.name;
        const HttpClient::Options options = readNetworkOptions(settings.home());
        EXPECT_EQ(options.connectTimeoutSeconds, c.connectTimeout) << c.name;
        EXPECT_EQ(options.timeoutSeconds, c.timeout) << c.name;
        // The cap is stored in bytes as MB shifted by 20: 64 gives 67108864 and 2048 gives
        // 2147483648, which overflows int, hence the cast to qint64 before shifting.
        EXPECT_EQ(options.maxBodyBytes, qint64(c.maxAnswerMB) << 20) << c.name;
        EXPECT_EQ(PayPalSettings::read(settings.home()).timeoutSeconds, c.payPalTimeout) << c.name;
    }
}

} // namespace
