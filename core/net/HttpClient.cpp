/*
 * Sends one HTTP or HTTPS request per call through libcurl and collects the answer into a
 * Response, with a size limit, cancellation and progress reports. perform builds a fresh easy
 * handle each time but hooks it to a shared Connections object, so copies of one client reuse
 * connections, TLS sessions and name lookups across threads. Three callbacks work on one Transfer
 * record on perform's stack: sendBody feeds the body, receiveBody keeps the answer within the
 * limit, and progress reports and decides cancellation. perform then maps libcurl's outcome and
 * the HTTP status to a failure kind.
 */
#include "HttpClient.h"

#include <QtGlobal>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

void initCurlOnce() {
    static std::once_flag once;
    // curl_global_init is not thread-safe, so call_once runs it a single time even when clients
    // are built on several threads at once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Connections kept open beyond this many are closed, the oldest first.
constexpr long KeptConnections = 16;

// What the callbacks of one exchange share.
struct Transfer {
    CURL *curl = nullptr;
    const QByteArray *body = nullptr;
    qsizetype sent = 0;
    QByteArray *received = nullptr;
    qint64 maxBytes = 0;
    bool tooLarge = false;
    const std::atomic_bool *cancel = nullptr;
    // True for read-only requests, which may be cut off even after their body has gone.
    bool abandonAfterSend = false;
    bool cancelled = false;
    const HttpClient::Progress *report = nullptr;
    // The last download count passed to report, so report runs only when the count changes.
    // Starting at -1 lets the first count of 0 through.
    qint64 reported = -1;
};

size_t receiveBody(char *data, size_t size, size_t count, void *target) {
    auto *t = static_cast<Transfer *>(target);
    const size_t n = size * count;
    // The announced length is checked once, on the first chunk. With a 64 MB limit, a
    // Content-Length of 100 MB fails before any byte is kept, and a length that fits is reserved
    // up front.
    if (t->received->isEmpty()) {
        curl_off_t announced = -1;
        curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced > t->maxBytes) {
            t->tooLarge = true;
            // Answering fewer bytes than were given makes libcurl end the transfer with a write
            // error; tooLarge tells perform why it ended.
            return 0;
        }
        if (announced > 0) {
            t->received->reserve(qsizetype(announced));
        }
    }
    if (t->received->size() + qint64(n) > t->maxBytes) {
        t->tooLarge = true;
        return 0; // ends the transfer: nothing past the limit is kept in memory
    }
    t->received->append(data, qsizetype(n));
    return n;
}

// The body goes out through this callback, with no way to rewind it: libcurl would otherwise send
// the request again on a new connection when a kept one dies before the answer.
size_t sendBody(char *buffer, size_t size, size_t count, void *source) {
    auto *t = static_cast<Transfer *>(source);
    // Copies as much of the rest as fits the buffer. Once sent reaches the body size it answers 0,
    // which libcurl takes as the end of the body.
    const size_t n = std::min(size * count, size_t(t->body->size() - t->sent));
    std::memcpy(buffer, t->body->constData() + t->sent, n);
    t->sent += qsizetype(n);
    return n;
}

// Until the last byte of the body is handed over, the other side cannot have the whole request.
int progress(void *clientp, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto *t = static_cast<Transfer *>(clientp);
    if (t->report && *t->report && qint64(dlnow) != t->reported) {
        t->reported = qint64(dlnow);
        (*t->report)(qint64(dlnow), qint64(dltotal));
    }
    const bool sent = t->body && t->sent == t->body->size();
    // A request with an effect is cut off only while part of its body is still unsent; after that
    // it is carried through to its answer. A read-only request is cut off at any point. Answering
    // nonzero aborts the transfer.
    if (t->cancel && t->cancel->load() && (t->abandonAfterSend || !sent)) {
        t->cancelled = true;
        return 1;
    }
    return 0;
}

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

} // namespace

// The connection cache, TLS sessions and name lookups of one client and its copies, locked for use
// from several threads at once.
struct HttpClient::Connections {
    // lock and unlock find this object through USERDATA and take one mutex for each kind of shared
    // data, so connection, TLS session and DNS use do not block each other.
    Connections() {
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    ~Connections() { curl_share_cleanup(share); }
    // Copying is switched off because the object owns the share handle, which the destructor
    // frees; clients share it through the shared_ptr instead.
    Connections(const Connections &) = delete;
    Connections &operator=(const Connections &) = delete;

    static void lock(CURL *, curl_lock_data data, curl_lock_access, void *self) {
        static_cast<Connections *>(self)->mutexes[data].lock();
    }
    static void unlock(CURL *, curl_lock_data data, void *self) {
        static_cast<Connections *>(self)->mutexes[data].unlock();
    }

    CURLSH *share = nullptr;
    std::mutex mutexes[CURL_LOCK_DATA_LAST];
};

HttpClient::HttpClient(Options options) : m_options(std::move(options)) {
    initCurlOnce();
    m_connections = std::make_shared<Connections>();
}

HttpClient::Response HttpClient::post(const QString &url, const QStringList &headerLines, const QByteArray &body,
                                      Effect effect) const {
    return perform(url, headerLines, &body, effect);
}

HttpClient::Response HttpClient::get(const QString &url, const QStringList &headerLines) const {
    return perform(url, headerLines, nullptr, Effect::ReadOnly);
}

HttpClient::Response HttpClient::perform(const QString &url, const QStringList &headerLines, const QByteArray *body,
                                         Effect effect) const {
    Response response;
    // A cancel already set means no handle is made and nothing is sent.
    if (m_cancel && m_cancel->load()) {
        response.failure = Failure::Cancelled;
        response.error = QStringLiteral("cancelled");
        return response;
    }
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        response.failure = Failure::Network;
        response.error = QStringLiteral("cannot start a network session");
        return response;
    }
    CURL *c = curl.get();
    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // NOSIGNAL stops libcurl from using signals for timeouts, which matters when several threads
    // send at once.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SHARE, m_connections->share);
    curl_easy_setopt(c, CURLOPT_MAXCONNECTS, KeptConnections);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(m_options.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(m_options.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = m_options.caFile.toLocal8Bit();
    if (!caFile.isEmpty()) {
        // The extra CA file replaces the default bundle; the system's folder keeps the others trusted.
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
#ifndef Q_OS_WIN
        curl_easy_setopt(c, CURLOPT_CAPATH, "/etc/ssl/certs");
#endif
    }
    // Header lines go out as written, which HTTP/2 would not keep.
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));

    std::unique_ptr<curl_slist, SlistDeleter> headers;
    QList<QByteArray> lines;
    for (const QString &h : headerLines) {
        lines << h.toUtf8();
    }
    // No "Expect: 100-continue" round trip for large bodies.
    lines << QByteArrayLiteral("Expect:");
    curl_slist *list = nullptr;
    for (const QByteArray &line : lines) {
        list = curl_slist_append(list, line.constData());
    }
    headers.reset(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);

    Transfer transfer;
    transfer.curl = c;
    transfer.body = body;
    transfer.received = &response.body;
    transfer.maxBytes = m_options.maxBodyBytes;
    transfer.cancel = m_cancel;
    transfer.abandonAfterSend = effect == Effect::ReadOnly;
    transfer.report = &m_progress;
    if (body) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, sendBody);
        curl_easy_setopt(c, CURLOPT_READDATA, &transfer);
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode code = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    // The body is read only once the connection stands; all of it read means it may have arrived.
    long headerBytes = 0;
    curl_easy_getinfo(c, CURLINFO_REQUEST_SIZE, &headerBytes);
    // An answer status proves the request left. Otherwise a body counts as gone once sendBody has
    // handed over its last byte, and a request with no body counts as gone once any header bytes
    // went out. A 500-byte POST cut after 200 bytes, with no status, gives false.
    response.requestLeft =
        response.status > 0 || (body && !body->isEmpty() ? transfer.sent == body->size() : headerBytes > 0);
    curl_off_t announced = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    response.announcedBytes = qint64(announced);
    response.receivedBytes = response.body.size();
    if (code != CURLE_OK) {
        // Any failure drops the partial body. Cancellation is tested before the size limit, so a
        // transfer stopped by progress is reported as cancelled.
        response.body.clear();
        if (transfer.cancelled) {
            response.failure = Failure::Cancelled;
            response.error = QStringLiteral("cancelled");
        } else if (transfer.tooLarge) {
            response.failure = Failure::TooLarge;
            // >> 20 turns bytes into whole MB: a limit of 64 MB shows 64.
            response.error = QStringLiteral("the answer is larger than %1 MB").arg(m_options.maxBodyBytes >> 20);
        } else if (code == CURLE_SEND_FAIL_REWIND) {
            response.failure = Failure::Network;
            response.error = QStringLiteral("the connection closed before the answer came; the request was not "
                                            "sent again");
        } else {
            response.failure = Failure::Network;
            response.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        }
        return response;
    }
    // A status outside 2xx keeps the body, so the caller can still read what the server sent with
    // the error.
    if (response.status < 200 || response.status > 299) {
        response.failure = Failure::Status;
        response.error = QStringLiteral("HTTP %1").arg(response.status);
        return response;
    }
    response.ok = true;
    return response;
}
