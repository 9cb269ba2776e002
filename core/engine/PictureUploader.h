#pragma once

#include <QString>

class AppContext;
class Prompter;
class RunLog;
class TradingTransport;

// Hosts the local pictures of an item or a product variation on the marketplace before they are
// listed, and puts the hosted addresses in their place.
class PictureUploader {
public:
    PictureUploader(AppContext &ctx, const TradingTransport &transport, RunLog &log);

    enum class Outcome { Uploaded, NothingToUpload, Failed };

    void UploadItemPictures(qint64 localNo);
    // Needs one chosen account (the account box text). A picture that is already hosted, or none,
    // is nothing to upload; why an upload failed is in the run log.
    Outcome UploadVariationPictures(const QString &sku, const QString &accountChoice, Prompter &prompter);

    // A value is hosted when it starts with "http" exactly; anything else non-blank is a file.
    static bool isLocalPicture(const QString &value);
    // The multipart body of one upload.
    static QByteArray requestBody(const QString &token, const QByteArray &picture);

private:
    // The hosted address, or empty when the picture was not hosted.
    QString upload(const QString &path, const QString &responseFile);

    AppContext &m_ctx;
    const TradingTransport &m_transport;
    RunLog &m_log;
};
