#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// Synchronous HTTP(S) through libcurl: headers go out exactly as given and in that order, TLS
// peers and host names are always verified, and every exchange has a connect and a total timeout.
// Connections are kept open and reused, by copies of the client and across threads. A request is
// never sent twice: when a kept connection turns out to be closed, the exchange fails instead.
class HttpClient {
public:
    struct Options {
        int connectTimeoutSeconds = 30;
        int timeoutSeconds = 300;
        QString caFile;                         // an extra trusted CA (the simulator's), besides the system's
        qint64 maxBodyBytes = qint64(64) << 20; // an answer past this is cut off while it arrives
    };
    // Whether Cancel may abandon a request that has gone out. A lookup may; a request that changes
    // something on the other side waits for the answer that says whether it happened.
    enum class Effect { ReadOnly, Changes };
    enum class Failure { None, Network, Status, TooLarge, Cancelled };
    struct Response {
        bool ok = false; // a 2xx answer arrived
        long status = 0;
        QByteArray body;
        QString error; // why it failed, for the log
        Failure failure = Failure::None;
        // The whole request was handed over: without an answer, the other side may have acted on it.
        bool requestLeft = false;
        // The body's Content-Length (-1 when the answer named none) and the body bytes that arrived,
        // also of a failed exchange: a connection closed early shows as fewer bytes than announced.
        qint64 announcedBytes = -1;
        qint64 receivedBytes = 0;
    };
    // Called on the requesting thread while an answer arrives: the body bytes so far and the
    // announced size (0 while unknown).
    using Progress = std::function<void(qint64 received, qint64 total)>;

    explicit HttpClient(Options options);

    // Checked while a request runs: Cancel ends it within about a second, at once while the
    // request is still going out, later only for read-only requests.
    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // headerLines are sent as written ("Name:value" or "Name: value").
    Response post(const QString &url, const QStringList &headerLines, const QByteArray &body,
                  Effect effect = Effect::Changes) const;
    Response get(const QString &url, const QStringList &headerLines = {}) const;

    const Options &options() const { return m_options; }

private:
    struct Connections;

    Response perform(const QString &url, const QStringList &headerLines, const QByteArray *body, Effect effect) const;

    Options m_options;
    const std::atomic_bool *m_cancel = nullptr;
    Progress m_progress;
    std::shared_ptr<Connections> m_connections;
};
