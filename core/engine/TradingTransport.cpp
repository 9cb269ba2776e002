#include "TradingTransport.h"

TradingTransport::TradingTransport(TradingEnvironment environment, HttpClient::Options options)
    : m_environment(std::move(environment)), m_http(std::move(options)) {}

QStringList TradingTransport::headerLines(const QString &callName, const QString &siteId,
                                          const QString &contentType) const {
    return {QStringLiteral("X-EBAY-API-DETAIL-LEVEL:0"),
            QStringLiteral("X-EBAY-API-COMPATIBILITY-LEVEL:") + m_environment.compatLevel,
            QStringLiteral("X-EBAY-API-DEV-NAME:") + m_environment.devName,
            QStringLiteral("X-EBAY-API-APP-NAME:") + m_environment.appName,
            QStringLiteral("X-EBAY-API-CERT-NAME:") + m_environment.certName,
            QStringLiteral("X-EBAY-API-CALL-NAME:") + callName,
            QStringLiteral("X-EBAY-API-SITEID:") + siteId,
            QStringLiteral("Content-Type: ") + contentType};
}

bool TradingTransport::onlyReads(const QString &callName) {
    return callName.startsWith(QLatin1String("Get")) || callName.startsWith(QLatin1String("Verify")) ||
           callName == QLatin1String("FetchToken");
}

HttpClient::Response TradingTransport::PostTradingRequest(const QString &callName, const QString &siteId,
                                                          const QByteArray &body) const {
    return m_http.post(m_environment.endpoint, headerLines(callName, siteId, QStringLiteral("text/xml")), body,
                       onlyReads(callName) ? HttpClient::Effect::ReadOnly : HttpClient::Effect::Changes);
}

HttpClient::Response TradingTransport::PostPictureRequest(const QString &siteId, const QByteArray &body) const {
    return m_http.post(m_environment.endpoint,
                       headerLines(QStringLiteral("UploadSiteHostedPictures"), siteId,
                                   QStringLiteral("multipart/form-data;boundary=AaB04x")),
                       body, HttpClient::Effect::ReadOnly); // a picture hosted twice does no harm
}
