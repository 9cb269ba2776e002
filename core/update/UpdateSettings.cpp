#include "UpdateSettings.h"

#include "settings/IniFile.h"
#include "settings/ProgramHome.h"

#include <QHostAddress>

// The private half never leaves the maker's signing machine.
const char UpdateSettings::BuiltInPublicKey[] = "FMq1QoCUw8cZ7d2UPBN87JV+1DHAHmzOJnksXd077VI=";

UpdateSettings UpdateSettings::read(const ProgramHome &home) {
    IniFile config(home.configFile());
    config.load();
    UpdateSettings settings;
    const QString address = config.value(QStringLiteral("Update"), QStringLiteral("Url")).trimmed();
    if (!address.isEmpty()) {
        settings.url = QUrl(address, QUrl::StrictMode);
        settings.problem = addressProblem(settings.url);
    }
    QString key = config.value(QStringLiteral("Update"), QStringLiteral("PublicKey")).trimmed();
    if (key.isEmpty()) {
        key = QLatin1String(BuiltInPublicKey);
    }
    const auto decoded = QByteArray::fromBase64Encoding(key.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == 32) {
        settings.publicKey = decoded.decoded;
    } else if (settings.problem.isEmpty()) {
        // Never a fallback to the maker's key: the seller asked for another one.
        settings.problem = QStringLiteral("SorConfig.ini 的 [Update] PublicKey 不是 32 字节 Ed25519 公钥的 base64");
    }
    return settings;
}

QString UpdateSettings::addressProblem(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    const QString host = url.host();
    const bool thisComputer =
        host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
    if (!url.isValid() || host.isEmpty() ||
        (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && thisComputer))) {
        return QStringLiteral("升级地址必须以 https:// 开头（http:// 只用于本机上的测试服务器）：%1")
            .arg(url.isValid() ? url.toDisplayString() : url.errorString());
    }
    const QString name = url.fileName();
    // The file lands in the program folder under this name: never a hidden, parent or Windows path.
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'\\')) {
        return QStringLiteral("升级地址没有指出升级程序的文件名：%1").arg(url.toDisplayString());
    }
    return {};
}
