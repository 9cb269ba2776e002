#include "ImageHosting.h"

#include "engine/RunLog.h"
#include "images/ImageLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

ImageHosting::Result result(ImageHosting::Outcome outcome, const char *message, const QString &url = {}) {
    return {outcome, QString::fromUtf8(message), url};
}

// The whole file, or one byte more than the limit, so that a device without end is never read to it.
bool readPicture(const QString &path, QByteArray *bytes, QString *error) {
    const QFileInfo info(path);
    if (!info.exists()) {
        *error = QStringLiteral("文件不存在");
        return false;
    }
    // A folder or a device is not a picture, and a device may never end.
    if (!info.isFile()) {
        *error = QStringLiteral("不是图片文件");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    *bytes = file.read(ImageHosting::MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

ImageHosting::ImageHosting(QSqlDatabase db, const ProgramHome &home, RunLog &log)
    : m_db(std::move(db)), m_client(home), m_log(log) {}

bool ImageHosting::accountStored(const QString &account) const {
    if (account.trimmed().isEmpty()) {
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select count(*) from sor_tab_eBayAccounts where account_name=:account_name"));
    q.bindValue(QStringLiteral(":account_name"), account.trimmed());
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

ImageHosting::Result ImageHosting::Upload(const QString &account, const QString &file, const QString &folder) {
    if (!accountStored(account)) {
        return result(Outcome::Refused, "Please Choose eBay UserID");
    }
    const QString path = file.trimmed();
    const QString dir = folder.trimmed();
    if (path.isEmpty() || dir.isEmpty()) {
        return {};
    }
    QByteArray bytes;
    QString error;
    if (!readPicture(path, &bytes, &error)) {
        return {Outcome::Refused, QStringLiteral("读取图片文件失败：%1 (%2)").arg(path, error), {}};
    }
    if (bytes.size() > MaxFileBytes) {
        return result(Outcome::Refused, "the Image File Size can not be Larger than 500k");
    }
    ImageHostClient::Answer answer;
    if (!m_client.PostImageRequest(ImageHostClient::RequestType::Upload, account.trimmed(), bytes, &answer)) {
        m_log.append(QStringLiteral("上传图片 %1：%2").arg(path, answer.error));
        return result(Outcome::Failed, "Network Error");
    }
    // Warning counts as failure here: the address of a picture stored with a warning is not trusted.
    if (answer.stat != QLatin1String("Success") || answer.url.isEmpty()) {
        return result(Outcome::Failed, "Upload Image Failure");
    }
    ImageLibrary library(m_db);
    if (!library.add({path, QFileInfo(path).fileName(), answer.url, dir}, &error)) {
        // Without the row the list forgets the picture; the address is all that can delete it.
        m_log.append(QStringLiteral("图片已上传，但没有存入数据库（%1）。图片地址：%2").arg(error, answer.url));
        return result(Outcome::NotSaved, "Upload Image Success,But Save to DataBase Error", answer.url);
    }
    return result(Outcome::Done, "Upload Image Success", answer.url);
}

ImageHosting::Result ImageHosting::Delete(const QString &url) {
    const QString address = url.trimmed();
    if (address.isEmpty()) {
        return {};
    }
    ImageHostClient::Answer answer;
    if (!m_client.PostImageRequest(ImageHostClient::RequestType::Delete, {}, address.toUtf8(), &answer)) {
        m_log.append(QStringLiteral("删除图片 %1：%2").arg(address, answer.error));
        return result(Outcome::Failed, "Network Error");
    }
    if (answer.stat != QLatin1String("Success") && answer.stat != QLatin1String("Warning")) {
        return result(Outcome::Failed, "Delete Image from Server Failure");
    }
    // The picture is gone from the service either way; a row the database keeps only shows a dead address.
    QString error;
    ImageLibrary(m_db).removeUrl(address, &error);
    return result(Outcome::Done, "Delete Image from Server Success", address);
}
