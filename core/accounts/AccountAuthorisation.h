#pragma once

#include "engine/TradingTransport.h"

#include <QString>
#include <QUrl>

#include <atomic>

class ProgramHome;

// The marketplace's token flow for a desktop program: GetSessionID, the seller signs in and
// consents on the sign-in page in a browser, FetchToken. Neither call carries a token, and no
// request or answer is written to a file: the answer of FetchToken is the token itself.
class AccountAuthorisation {
public:
    enum class Result {
        Done,
        NotYet,  // FetchToken before the seller consented
        Refused, // the marketplace said no; see error()
        Failed,  // no usable answer; see error()
    };

    explicit AccountAuthorisation(const ProgramHome &home, const QString &environment = QStringLiteral("EBAY"));

    void setCancelFlag(const std::atomic_bool *cancel) { m_transport.setCancelFlag(cancel); }

    Result GetSessionID();
    QString sessionId() const { return m_sessionId; }
    // The page the seller consents on, for the session; empty when the [EBAY] SignInUrl setting is
    // not an http or https address, or there is no session.
    QUrl signInPage() const;
    Result FetchToken(QString *token);

    QString error() const { return m_error; }

private:
    Result post(const QString &call, const QString &element, const QString &value, QString *answerValue,
                const QString &answerElement);

    TradingTransport m_transport;
    QString m_sessionId;
    QString m_error;
};
