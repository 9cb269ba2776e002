#include "web/Downloads.h"

#include <QJsonObject>

bool Downloads::put(const QByteArray &path, const QByteArray &content, const QByteArray &contentType, QString *error) {
    if (!path.startsWith('/') || path.startsWith("/_sim/") || path == "/ws/api.dll" || path.contains('?')) {
        *error = QStringLiteral("a download needs an absolute path outside the API and control paths: %1")
                     .arg(QString::fromUtf8(path));
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_files.insert(path, File{content, contentType.isEmpty() ? QByteArray("application/octet-stream") : contentType});
    return true;
}

void Downloads::clear() {
    std::lock_guard lock(m_mutex);
    m_files.clear();
}

bool Downloads::has(const QByteArray &path) const {
    std::lock_guard lock(m_mutex);
    return m_files.contains(path);
}

HttpResponse Downloads::serve(const HttpRequest &req) const {
    if (req.method != "GET" && req.method != "HEAD") {
        return HttpResponse::text(405, "text/plain", "GET only\n");
    }
    std::lock_guard lock(m_mutex);
    const auto it = m_files.constFind(req.path);
    if (it == m_files.cend()) {
        return HttpResponse::text(404, "text/plain", "not found\n");
    }
    HttpResponse r = HttpResponse::text(200, it->contentType, it->content);
    r.setHeader("Cache-Control", "no-store");
    return r;
}

QJsonArray Downloads::list() const {
    std::lock_guard lock(m_mutex);
    QJsonArray files;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        files.append(QJsonObject{{"path", QString::fromUtf8(it.key())},
                                 {"bytes", int(it->content.size())},
                                 {"contentType", QString::fromUtf8(it->contentType)}});
    }
    return files;
}
