#pragma once

#include <QString>

class ProgramHome;

// [PayPal] of SorConfig.ini: the NVP endpoint of the transaction lookup and its timeout. A lookup
// waits less than a marketplace call: it only adds details, and a download has many of them.
struct PayPalSettings {
    static inline const QString DefaultEndpoint = QStringLiteral("https://api-3t.paypal.com/nvp");

    QString endpoint = DefaultEndpoint;
    int timeoutSeconds = 30;        // [PayPal] Timeout
    int connectTimeoutSeconds = 10; // fixed, never above the timeout

    static PayPalSettings read(const ProgramHome &home);
};
