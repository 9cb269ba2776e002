#pragma once

#include "labels/EubSettings.h"
#include "net/HttpClient.h"
#include "settings/ProgramHome.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>

#include <atomic>

// The APAC shipping-label service: SOAP 1.1 envelopes built as a DOM and posted through the
// engine's HTTP client, one client per run. Requests and answers are saved in the program folder
// with the credentials masked.
class LabelClient {
public:
    // SorConfig.ini [EUB]: Endpoint, Namespace, APIDevUserID, APIPassword.
    struct Settings {
        QString endpoint;
        QString ns;
        QString devUserId;
        QString password;
        static Settings read(const ProgramHome &home);
    };
    struct Result {
        enum class Outcome {
            Answered,  // the service answered; see success
            NotSent,   // nothing was done on the other side (no connection, a SOAP fault)
            Uncertain, // the request left and no usable answer came
        };
        Outcome outcome = Outcome::NotSent;
        bool success = false; // Ack Success or Warning
        QString message;
        QString trackCode;
        QString error; // why there is no answer
    };

    explicit LabelClient(const ProgramHome &home);
    void setCancelFlag(const std::atomic_bool *cancel) { m_http.setCancelFlag(cancel); }

    Result addPackage(const QSqlRecord &order, const EubSettings &eub, const QDate &today);
    Result confirmPackage(const QString &seller, const QString &trackCode);
    // The package the service made for an order line, if any (TrackCode set when found).
    Result findPackage(const QString &seller, const QString &itemId, const QString &transactionId);

    // "GIFT:"-style customs titles: the title's first 20 bytes in the Chinese code page, never
    // half a character.
    static QString customsTitle(const QString &title);

private:
    Result call(const QString &operation, const QByteArray &envelope, HttpClient::Effect effect);

    ProgramHome m_home;
    Settings m_settings;
    HttpClient m_http;
};
