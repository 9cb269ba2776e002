#pragma once

#include "net/HttpClient.h"
#include "settings/ProgramHome.h"

#include <QByteArray>
#include <QString>

// The product maker's picture-hosting service: every request is a POST of text/xml to one endpoint
// with OLE-IMG-* headers, answered by an XML root holding STAT and, for an upload, URL.
class ImageHostClient {
public:
    // SorConfig.ini [ImageHost]: Endpoint and Key.
    struct Settings {
        QString endpoint;
        QString key;
        static Settings read(const ProgramHome &home);
    };
    enum class RequestType { Upload, Delete };
    struct Answer {
        QString stat; // empty when the answer held none (not XML, no STAT)
        QString url;
        QString error; // why the request failed
    };

    explicit ImageHostClient(const ProgramHome &home);

    // An upload carries the account in OLE-IMG-PREFIX and the picture's bytes as body; a delete
    // carries the picture's address as body. False when no answer came (network, HTTP status).
    bool PostImageRequest(RequestType type, const QString &account, const QByteArray &body, Answer *answer) const;

private:
    Settings m_settings;
    HttpClient m_http;
};
