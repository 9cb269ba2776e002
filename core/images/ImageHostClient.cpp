#include "ImageHostClient.h"

#include "engine/EngineSettings.h"
#include "net/AnswerLimits.h"
#include "settings/IniFile.h"

#include <QDomDocument>

namespace {

// The service's answers are a few lines: anything bigger is not one of them.
constexpr qint64 MaxAnswerBytes = 64 * 1024;

} // namespace

ImageHostClient::Settings ImageHostClient::Settings::read(const ProgramHome &home) {
    IniFile ini(home.configFile());
    ini.load();
    const QString section = QStringLiteral("ImageHost");
    return {ini.value(section, QStringLiteral("Endpoint"),
                      QStringLiteral("https://www.sorvane.com/eBayImageAPI/imgapi.php")),
            ini.value(section, QStringLiteral("Key"), QStringLiteral("5e0d2a97c41b6f38e09a7d15b2c4f860"))};
}

ImageHostClient::ImageHostClient(const ProgramHome &home)
    : m_settings(Settings::read(home)), m_http([&] {
          HttpClient::Options options = readNetworkOptions(home);
          options.maxBodyBytes = MaxAnswerBytes;
          return options;
      }()) {}

bool ImageHostClient::PostImageRequest(RequestType type, const QString &account, const QByteArray &body,
                                       Answer *answer) const {
    *answer = Answer();
    if (account.contains(u'\r') || account.contains(u'\n')) {
        answer->error = QStringLiteral("the account name holds a line break");
        return false;
    }
    // Each header as the service reads it: name, colon, value, no blank.
    QStringList headers{QStringLiteral("Content-Type: text/xml"), QStringLiteral("OLE-IMG-KEY:") + m_settings.key};
    if (type == RequestType::Upload) {
        headers << QStringLiteral("OLE-IMG-PREFIX:") + account << QStringLiteral("OLE-IMG-SUFFIX:jpg")
                << QStringLiteral("OLE-IMG-TYPE:UPLOAD");
    } else {
        headers << QStringLiteral("OLE-IMG-TYPE:DEL");
    }
    const HttpClient::Response r = m_http.post(m_settings.endpoint, headers, body, HttpClient::Effect::Changes);
    if (!r.ok) {
        answer->error = r.error;
        return false;
    }
    QDomDocument doc;
    if (!AnswerLimits(MaxAnswerBytes).check(r.body).isEmpty() || !doc.setContent(r.body)) {
        return true;
    }
    const QDomElement root = doc.documentElement();
    answer->stat = root.firstChildElement(QStringLiteral("STAT")).text().trimmed();
    answer->url = root.firstChildElement(QStringLiteral("URL")).text().trimmed();
    return true;
}
