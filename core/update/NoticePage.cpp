/*
 * Fetches a notice page over http or https and returns its decoded HTML, or an error text, inside
 * a NoticePage. The network options come from the program home, with the caller's timeout and
 * MaxBytes as the body cap. The body is decoded by the charset it declares, falling back to UTF-8.
 * versionLine is a separate helper that builds a version string from a version and a file's
 * modification date.
 */
#include "NoticePage.h"

#include "engine/EngineSettings.h"
#include "net/HttpClient.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

NoticePage NoticePage::fetch(const ProgramHome &home, const QUrl &url, int timeoutSeconds,
                             const std::atomic_bool *cancel) {
    NoticePage page;
    page.url = url;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        page.error = QStringLiteral("公告页地址只能是 http 或 https：%1").arg(url.toDisplayString());
        return page;
    }
    HttpClient::Options options = readNetworkOptions(home);
    // The connect timeout is never allowed to exceed the timeout for the whole request.
    options.connectTimeoutSeconds = std::min(options.connectTimeoutSeconds, timeoutSeconds);
    options.timeoutSeconds = timeoutSeconds;
    options.maxBodyBytes = MaxBytes;
    HttpClient http(options);
    http.setCancelFlag(cancel);
    const HttpClient::Response response = http.get(QString::fromLatin1(url.toEncoded()));
    if (!response.ok) {
        page.error = response.error;
        return page;
    }
    // decoderForHtml picks the codec from a byte-order mark or a declared charset; when neither is
    // usable, UTF-8 is assumed.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(response.body);
    if (!decoder.isValid()) {
        decoder = QStringDecoder(QStringDecoder::Utf8);
    }
    page.html = decoder.decode(response.body);
    return page;
}

QString NoticePage::versionLine(const QString &version, const QString &programFile, const QLocale &locale) {
    QStringList numbers = version.split(u'.');
    while (numbers.size() < 4) {
        numbers << QStringLiteral("0");
    }
    const QDate changed = QFileInfo(programFile).lastModified().date();
    return QStringLiteral("Version:%1@%2")
        .arg(numbers.mid(0, 4).join(u'.'), locale.toString(changed, QLocale::ShortFormat));
}
