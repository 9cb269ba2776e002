#include "AccountAuthorisation.h"

#include "request/RequestBuilder.h"
#include "settings/ProgramHome.h"

#include <QDomDocument>
#include <QUrlQuery>

namespace {

// The marketplace's answer to FetchToken before the seller agreed on the sign-in page.
const QString NotSignedInYet = QStringLiteral("21916017");

} // namespace

AccountAuthorisation::AccountAuthorisation(const ProgramHome &home, const QString &environment)
    : m_transport(TradingEnvironment::read(home, environment), readNetworkOptions(home)) {}

AccountAuthorisation::Result AccountAuthorisation::post(const QString &call, const QString &element,
                                                        const QString &value, QString *answerValue,
                                                        const QString &answerElement) {
    m_error.clear();
    const QString request =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><%1Request xmlns=\"urn:ebay:apis:eBLBaseComponents\">"
                       "<ErrorLanguage>en_US</ErrorLanguage><WarningLevel>High</WarningLevel><%2>%3</%2></%1Request>")
            .arg(call, element, EscapeXmlText(value));
    const HttpClient::Response response = m_transport.PostTradingRequest(call, QStringLiteral("0"), request.toUtf8());
    if (!response.ok) {
        m_error = response.error;
        return Result::Failed;
    }
    const QString problem = m_transport.answerLimits().check(response.body);
    QDomDocument doc;
    QString parseError;
    if (!problem.isEmpty() || !doc.setContent(response.body, false, &parseError)) {
        m_error = problem.isEmpty() ? QStringLiteral("回答不是有效的XML：%1").arg(parseError) : problem;
        return Result::Failed;
    }
    const QDomElement root = doc.documentElement();
    if (root.firstChildElement(QStringLiteral("Ack")).text() != QLatin1String("Success")) {
        const QDomElement errors = root.firstChildElement(QStringLiteral("Errors"));
        m_error = errors.firstChildElement(QStringLiteral("LongMessage")).text();
        return errors.firstChildElement(QStringLiteral("ErrorCode")).text() == NotSignedInYet ? Result::NotYet
                                                                                              : Result::Refused;
    }
    *answerValue = root.firstChildElement(answerElement).text();
    if (answerValue->isEmpty()) {
        m_error = QStringLiteral("回答里没有 %1").arg(answerElement);
        return Result::Failed;
    }
    return Result::Done;
}

AccountAuthorisation::Result AccountAuthorisation::GetSessionID() {
    m_sessionId.clear();
    QString session;
    const Result result = post(QStringLiteral("GetSessionID"), QStringLiteral("RuName"),
                               m_transport.environment().ruName, &session, QStringLiteral("SessionID"));
    if (result == Result::Done) {
        m_sessionId = session;
    }
    // Without a session there is nothing to wait for.
    return result == Result::NotYet ? Result::Refused : result;
}

QUrl AccountAuthorisation::signInPage() const {
    QUrl url(m_transport.environment().signInUrl);
    if (m_sessionId.isEmpty() || !url.isValid() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) || url.host().isEmpty()) {
        return {};
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("SignIn"), QString());
    query.addQueryItem(QStringLiteral("runame"), m_transport.environment().ruName);
    query.addQueryItem(QStringLiteral("SessID"), m_sessionId);
    url.setQuery(query);
    return url;
}

AccountAuthorisation::Result AccountAuthorisation::FetchToken(QString *token) {
    token->clear();
    if (m_sessionId.isEmpty()) {
        m_error = QStringLiteral("你还没有登录ebay，请先登录ebay");
        return Result::Failed;
    }
    return post(QStringLiteral("FetchToken"), QStringLiteral("SessionID"), m_sessionId, token,
                QStringLiteral("eBayAuthToken"));
}
