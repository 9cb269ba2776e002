#include "PictureUploader.h"

#include "app/AppContext.h"
#include "request/RequestBuilder.h"
#include "engine/CallEngine.h"
#include "engine/CallFiles.h"
#include "engine/RunLog.h"
#include "engine/TradingTransport.h"

#include <QDomDocument>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const char *const PictureColumns[] = {
    "PictureDetails_PictureURL",  "PictureDetails_PictureURL1", "PictureDetails_PictureURL2",
    "PictureDetails_PictureURL3", "PictureDetails_PictureURL4", "PictureDetails_PictureURL5",
    "PictureDetails_PictureURL6", "PictureDetails_PictureURL7",
};

} // namespace

PictureUploader::PictureUploader(AppContext &ctx, const TradingTransport &transport, RunLog &log)
    : m_ctx(ctx), m_transport(transport), m_log(log) {}

bool PictureUploader::isLocalPicture(const QString &value) {
    return !value.trimmed().isEmpty() && !value.startsWith(QLatin1String("http"));
}

QByteArray PictureUploader::requestBody(const QString &token, const QByteArray &picture) {
    QByteArray body;
    body +=
        "--AaB04x\r\nContent-Disposition: form-data; name=document\r\nContent-Type: text/xml;charset=\"utf-8\"\r\n\r\n";
    body += "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    body += "<UploadSiteHostedPicturesRequest xmlns=\"urn:ebay:apis:eBLBaseComponents\">";
    body += "<RequesterCredentials><eBayAuthToken>";
    body += EscapeXmlText(token).toUtf8();
    body += "</eBayAuthToken></RequesterCredentials></UploadSiteHostedPicturesRequest>";
    body += "\r\n--AaB04x\r\nContent-Disposition: form-data; name=image; filename=image\r\n"
            "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n";
    body += picture;
    body += "\r\n--AaB04x--\r\n";
    return body;
}

QString PictureUploader::upload(const QString &path, const QString &responseFile) {
    QFile file(path.trimmed());
    if (!file.open(QIODevice::ReadOnly)) {
        m_log.append(QStringLiteral("图片无法读取，已跳过：%1（%2）").arg(path.trimmed(), file.errorString()));
        return {};
    }
    const QByteArray picture = file.readAll();
    const HttpClient::Response response =
        m_transport.PostPictureRequest(m_ctx.CallSiteId, requestBody(m_ctx.CurrentAccount.token, picture));
    if (!response.ok) {
        m_log.append(QStringLiteral("图片上传失败：%1（%2）").arg(path.trimmed(), response.error));
        return {};
    }
    const QString overLimit = m_transport.answerLimits().check(response.body);
    QDomDocument doc;
    if (!overLimit.isEmpty() || !doc.setContent(response.body)) {
        m_log.append(QStringLiteral("图片上传失败：%1（%2）")
                         .arg(path.trimmed(), overLimit.isEmpty() ? QStringLiteral("回答不是有效的XML") : overLimit));
        return {};
    }
    const QDomElement root = doc.documentElement();
    const QString ack = root.firstChildElement(QStringLiteral("Ack")).text();
    if (ack != QLatin1String("Success") && ack != QLatin1String("Warning")) {
        m_log.append(QStringLiteral("图片上传失败：%1（%2）").arg(path.trimmed(), CallEngine::ErrorText(root)));
        return {};
    }
    CallFiles(m_ctx.dm().home()).save(responseFile, response.body);
    return root.firstChildElement(QStringLiteral("SiteHostedPictureDetails"))
        .firstChildElement(QStringLiteral("FullURL"))
        .text();
}

void PictureUploader::UploadItemPictures(qint64 localNo) {
    QSqlDatabase db = m_ctx.dm().database();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select PictureDetails_PictureURL,PictureDetails_PictureURL1,PictureDetails_PictureURL2,"
                             "PictureDetails_PictureURL3,PictureDetails_PictureURL4,PictureDetails_PictureURL5,"
                             "PictureDetails_PictureURL6,PictureDetails_PictureURL7,account_name "
                             "from sor_tab_items where localno=:key"));
    q.bindValue(QStringLiteral(":key"), localNo);
    if (q.exec() && q.next()) {
        QStringList values;
        for (int i = 0; i < 8; ++i) {
            values << q.value(i).toString();
        }
        const QString account = q.value(8).toString();
        q.finish();
        LoadAccount(m_ctx, account);
        for (int i = 0; i < 8; ++i) {
            if (!isLocalPicture(values[i])) {
                continue;
            }
            const QString hosted = upload(values[i], QStringLiteral("UploadSiteHostedPicturesResponse.xml"));
            if (hosted.isEmpty()) {
                continue;
            }
            QSqlQuery update(db);
            update.prepare(QStringLiteral("update sor_tab_items set %1=:url where localno=:key")
                               .arg(QLatin1String(PictureColumns[i])));
            update.bindValue(QStringLiteral(":url"), hosted);
            update.bindValue(QStringLiteral(":key"), localNo);
            update.exec();
        }
    }
    // The first picture is always the gallery picture.
    QSqlQuery gallery(db);
    gallery.prepare(QStringLiteral(
        "update sor_tab_items set PictureDetails_GalleryURL=PictureDetails_PictureURL where localno=:key"));
    gallery.bindValue(QStringLiteral(":key"), localNo);
    gallery.exec();
}

PictureUploader::Outcome PictureUploader::UploadVariationPictures(const QString &sku, const QString &accountChoice,
                                                                  Prompter &prompter) {
    QSqlDatabase db = m_ctx.dm().database();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select Vars_Pictures_VariationSpecificPictureSet_PictureURL from sor_tab_ProdVars "
                             "where Vars_Variation_SKU=:sku"));
    q.bindValue(QStringLiteral(":sku"), sku);
    if (!q.exec() || !q.next()) {
        return Outcome::NothingToUpload;
    }
    const QString value = q.value(0).toString();
    q.finish();
    if (!RequireAccount(m_ctx, accountChoice, prompter)) {
        return Outcome::Failed;
    }
    LoadAccount(m_ctx, m_ctx.CurrentAccount.account_name);
    if (!isLocalPicture(value)) {
        return Outcome::NothingToUpload;
    }
    const QString hosted = upload(value, QStringLiteral("UploadSiteHostedPicturesResponseVars.xml"));
    if (hosted.isEmpty()) {
        return Outcome::Failed;
    }
    QSqlQuery update(db);
    update.prepare(
        QStringLiteral("update sor_tab_ProdVars set Vars_Pictures_VariationSpecificPictureSet_PictureURL=:url "
                       "where Vars_Variation_SKU=:sku"));
    update.bindValue(QStringLiteral(":url"), hosted);
    update.bindValue(QStringLiteral(":sku"), sku);
    if (!update.exec()) {
        m_log.append(QStringLiteral("图片已上传，地址没有存下：%1（%2）").arg(sku, update.lastError().text()));
        return Outcome::Failed;
    }
    return Outcome::Uploaded;
}
