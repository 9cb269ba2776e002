/*
 * Downloads the updater named in the update settings and checks its Ed25519 signature against the
 * configured public key. In install mode it then moves the file over the earlier updater and
 * starts it detached. The steps run in order: settings, download, write to a temporary file, fetch
 * the .sig, decode it, verify the written bytes, rename, start. Each failure before the rename
 * ends the run with an Outcome and a message that says nothing was started or changed. Until the
 * rename, the downloaded bytes exist only in a temporary file in the home folder.
 */
#include "OnlineUpdate.h"

#include "engine/EngineSettings.h"
#include "update/UpdateSettings.h"
#include "update/UpdateSignature.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Appended by failed to every failure message.
const QString NothingChanged = QStringLiteral("\n没有启动任何程序，原来的升级程序没有改动。");

OnlineUpdate::Result failed(OnlineUpdate::Outcome outcome, const QString &why, const QString &file = {}) {
    return {outcome, why + NothingChanged, file, 0};
}

// When the server announced a length and a network failure cut the body short, the message gives
// both counts instead of the client's error, for example 1000 received of 4000.
QString networkError(const HttpClient::Response &r) {
    QString why = r.error;
    if (r.announcedBytes >= 0 && r.receivedBytes < r.announcedBytes && r.failure == HttpClient::Failure::Network) {
        why = QStringLiteral("下载不完整：只收到 %1 字节，应为 %2 字节").arg(r.receivedBytes).arg(r.announcedBytes);
    }
    return QStringLiteral("Networks Error\n") + why;
}

} // namespace

OnlineUpdate::Result OnlineUpdate::run(Mode mode) const {
    const UpdateSettings settings = UpdateSettings::read(m_home);
    // With no address set, the result is NoAddress and the message has no NothingChanged note.
    if (settings.url.isEmpty()) {
        return {Outcome::NoAddress, QStringLiteral("没有设置升级地址（SorConfig.ini 的 [Update] Url），不检查升级。"),
                QString(), 0};
    }
    if (!settings.problem.isEmpty()) {
        return failed(Outcome::Refused, settings.problem);
    }
    // The installed updater takes the last path segment of the URL as its name, inside the home
    // folder.
    const QString target = QDir(m_home.dir()).absoluteFilePath(settings.url.fileName());
    const QString address = QString::fromLatin1(settings.url.toEncoded());

    HttpClient http(readNetworkOptions(m_home));
    http.setProgress(m_progress);
    const HttpClient::Response program = http.get(address);
    if (!program.ok) {
        return failed(Outcome::NetworkError, networkError(program), target);
    }
    if (m_progress) {
        // The transfer's last report may come before its last bytes.
        m_progress(program.body.size(), qMax(program.announcedBytes, qint64(program.body.size())));
    }
    // The download waits beside its signature, in a file nobody else may read or run.
    auto download = std::make_unique<QTemporaryFile>(
        QDir(m_home.dir()).filePath(QStringLiteral(".%1.XXXXXX").arg(settings.url.fileName())));
    // A short write or a failed flush counts as failure. The temporary file is still set to remove
    // itself, so it is deleted when download goes out of scope.
    if (!download->open() || download->write(program.body) != program.body.size() || !download->flush()) {
        return failed(Outcome::NotInstalled,
                      QStringLiteral("无法写入下载的文件 %1：%2").arg(download->fileName(), download->errorString()),
                      target);
    }

    // Progress is switched off so the small signature download does not move the program's
    // progress report.
    http.setProgress({});
    const HttpClient::Response signatureFile = http.get(address + QStringLiteral(".sig"));
    if (!signatureFile.ok) {
        return failed(Outcome::Unsigned,
                      QStringLiteral("升级程序没有签名：%1.sig 下载不到（%2）").arg(address, signatureFile.error),
                      target);
    }
    QByteArray signature;
    if (!UpdateSignature::decode(signatureFile.body, &signature)) {
        return failed(Outcome::BadSignature,
                      QStringLiteral("签名文件 %1.sig 不是 64 字节 Ed25519 签名的 base64").arg(address), target);
    }
    // What is checked is what would run: the file as written.
    download->seek(0);
    // The bytes checked are those read back from the file, not the copy held in memory.
    const QByteArray written = download->readAll();
    if (!UpdateSignature::verify(settings.publicKey, written, signature)) {
        return failed(Outcome::BadSignature,
                      QStringLiteral("升级程序的签名不对：文件在路上被改动过，或者不是软件作者签发的"), target);
    }
    // Check-only mode stops here; the temporary file is removed when download is destroyed.
    if (mode == Mode::CheckOnly) {
        return {Outcome::Checked,
                QStringLiteral("升级程序 %1（%2 字节）的签名正确；只做检查，没有安装也没有启动。")
                    .arg(address)
                    .arg(written.size()),
                target, written.size()};
    }

    // Owner-only read, write and execute. Auto-removal is turned off so that closing the file
    // below does not delete the checked copy.
    download->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    download->setAutoRemove(false);
    const QString checked = download->fileName();
    // A temporary file stays open until it goes, and a file open for writing cannot be started.
    download.reset();
    std::error_code error;
    // One step that replaces the earlier updater: it is either the old file or the checked one.
    std::filesystem::rename(std::filesystem::path(checked.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    if (error) {
        // On failure the checked copy is deleted, and the earlier updater is left as it was.
        QFile::remove(checked);
        return failed(Outcome::NotInstalled,
                      QStringLiteral("无法把升级程序放到 %1：%2").arg(target, QString::fromLocal8Bit(error.message())),
                      target);
    }

    QProcess updater;
    updater.setProgram(target);
    updater.setWorkingDirectory(m_home.dir());
    // The started updater inherits the environment, plus one variable naming the home folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SORVANE_HOME"), m_home.dir());
    updater.setProcessEnvironment(environment);
    // If the start fails, the new updater is already in place, so the result still reports its
    // size.
    if (!updater.startDetached()) {
        return {Outcome::NotStarted, QStringLiteral("无法启动升级程序 %1：%2").arg(target, updater.errorString()),
                target, written.size()};
    }
    return {Outcome::Started, QStringLiteral("已启动升级程序 %1").arg(target), target, written.size()};
}
