#pragma once

#include "engine/EngineSettings.h"
#include "net/AnswerLimits.h"
#include "net/HttpClient.h"

#include <QByteArray>
#include <QStringList>

// One POST to the Trading API with its fixed header lines. Connections are reused from call to call.
class TradingTransport {
public:
    TradingTransport(TradingEnvironment environment, HttpClient::Options options);

    // The header lines in the order the marketplace gets them.
    QStringList headerLines(const QString &callName, const QString &siteId, const QString &contentType) const;

    HttpClient::Response PostTradingRequest(const QString &callName, const QString &siteId,
                                            const QByteArray &body) const;
    // The picture upload: always named UploadSiteHostedPictures, sent as multipart form data.
    HttpClient::Response PostPictureRequest(const QString &siteId, const QByteArray &body) const;

    // Cancel ends a call in flight; a call that changes the marketplace only before it has gone out.
    void setCancelFlag(const std::atomic_bool *cancel) { m_http.setCancelFlag(cancel); }
    // Calls that only read may be abandoned once sent; any other call's answer says whether it happened.
    static bool onlyReads(const QString &callName);

    const TradingEnvironment &environment() const { return m_environment; }
    AnswerLimits answerLimits() const { return AnswerLimits(m_http.options().maxBodyBytes); }

private:
    TradingEnvironment m_environment;
    HttpClient m_http;
};
