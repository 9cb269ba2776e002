#pragma once

#include "net/HttpTypes.h"

#include <QHash>
#include <QJsonArray>

#include <mutex>

// Files the maker's servers hand out (an updater and its signature, a notice page), put on the shelf
// by the control endpoint and served by GET at the path they were put under.
class Downloads {
public:
    // False with a reason when the path is not absolute or would shadow a path the simulator serves.
    bool put(const QByteArray &path, const QByteArray &content, const QByteArray &contentType, QString *error);
    void clear();
    bool has(const QByteArray &path) const;
    HttpResponse serve(const HttpRequest &req) const;
    // Path, size and type of each file.
    QJsonArray list() const;

private:
    struct File {
        QByteArray content;
        QByteArray contentType;
    };

    mutable std::mutex m_mutex;
    QHash<QByteArray, File> m_files;
};
