/*
 * Sends one prepared message per call through a libcurl easy handle that lives as long as the
 * client, so the connection and the login carry over between calls. Each call resets the handle
 * and sets TLS, login, envelope and callbacks again. It then runs the transfer and unhooks every
 * pointer to its own stack data. Three callbacks share one Transfer: one feeds the bytes, one
 * aborts an unfinished upload on cancel, and one reads the dialogue for refused recipients.
 */
#include "SmtpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#if LIBCURL_VERSION_NUM >= 0x080200
// Older libcurl spells this option with three L's; the check lets the same call build against
// either name.
#define SORVANE_RCPT_ALLOWFAILS CURLOPT_MAIL_RCPT_ALLOWFAILS
#else
#define SORVANE_RCPT_ALLOWFAILS CURLOPT_MAIL_RCPT_ALLLOWFAILS
#endif

namespace {

// What the callbacks of one message share.
struct Transfer {
    const QByteArray *message = nullptr;
    qsizetype sent = 0;
    const std::atomic_bool *cancel = nullptr;
    bool cancelled = false;
    QString pendingRecipient;
    QStringList refused;
};

// Copies as much of the rest of the message as libcurl's buffer holds; returning 0 once sent
// reaches the size tells libcurl the upload is complete.
size_t readMessage(char *buffer, size_t size, size_t count, void *source) {
    auto *t = static_cast<Transfer *>(source);
    const size_t n = std::min(size * count, size_t(t->message->size() - t->sent));
    std::memcpy(buffer, t->message->constData() + t->sent, n);
    t->sent += qsizetype(n);
    return n;
}

// A message cut off before its end is dropped by the server; one sent whole waits for its answer.
int progress(void *clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto *t = static_cast<Transfer *>(clientp);
    // Returning nonzero makes curl_easy_perform give up; cancelled lets send tell this abort apart
    // from other failures.
    if (t->cancel && t->cancel->load() && t->sent < t->message->size()) {
        t->cancelled = true;
        return 1;
    }
    return 0;
}

// Pairs each RCPT command with the server's reply to name the refused recipients. Only RCPT lines
// are looked at: the login's lines carry the password.
int watchDialogue(CURL *, curl_infotype type, char *data, size_t size, void *clientp) {
    auto *t = static_cast<Transfer *>(clientp);
    const QByteArray line(data, qsizetype(size));
    if (type == CURLINFO_HEADER_OUT && line.startsWith("RCPT TO:")) {
        // "RCPT TO:<b@y>" leaves b@y, which waits here until the next reply line from the server.
        t->pendingRecipient = QString::fromUtf8(line.mid(8).trimmed()).remove(u'<').remove(u'>');
    } else if (type == CURLINFO_HEADER_IN && !t->pendingRecipient.isEmpty() && line.size() >= 3) {
        // A reply starting with 4 or 5 is a temporary or permanent refusal; any other reply just
        // clears the pending name.
        if (line.at(0) == '4' || line.at(0) == '5') {
            t->refused << t->pendingRecipient;
        }
        t->pendingRecipient.clear();
    }
    return 0;
}

struct SlistDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

} // namespace

struct SmtpClient::Session {
    Session() {
        static std::once_flag once;
        // curl_global_init must run once per process before the first handle, however many clients
        // are made.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        curl = curl_easy_init();
    }
    ~Session() {
        if (curl) {
            curl_easy_cleanup(curl);
        }
    }
    CURL *curl = nullptr;
};

SmtpClient::SmtpClient(Options options) : m_options(std::move(options)), m_session(std::make_unique<Session>()) {}

SmtpClient::~SmtpClient() = default;

SmtpClient::Result SmtpClient::send(const QString &from, const QStringList &recipients, const QByteArray &message) {
    Result result;
    if (m_cancel && m_cancel->load()) {
        result.outcome = Outcome::Cancelled;
        result.error = QStringLiteral("已停止");
        return result;
    }
    CURL *c = m_session->curl;
    if (!c) {
        result.error = QStringLiteral("cannot start a network session");
        return result;
    }
    // The same handle keeps the connection: options are set again for every message.
    curl_easy_reset(c);
    const QByteArray url = QStringLiteral("smtps://%1:%2").arg(m_options.host).arg(m_options.port).toUtf8();
    const QByteArray user = m_options.user.toUtf8();
    const QByteArray password = m_options.password.toUtf8();
    const QByteArray mailFrom = '<' + from.toUtf8() + '>';
    const QByteArray caFile = m_options.caFile.toLocal8Bit();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Only smtps is allowed, so the URL can never lead to another protocol or to plain text.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtps");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(m_options.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(m_options.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // This is the lowest version accepted; newer ones stay allowed.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // With 2, the name in the server's certificate must match the host.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
#ifndef Q_OS_WIN
        // Setting CAINFO replaces libcurl's default bundle, so the system directory is named again
        // to keep trusting the system's authorities as well.
        curl_easy_setopt(c, CURLOPT_CAPATH, "/etc/ssl/certs");
#endif
    }
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // Restricts the SASL login to the LOGIN mechanism.
    curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    std::unique_ptr<curl_slist, SlistDeleter> rcpt;
    curl_slist *list = nullptr;
    for (const QString &r : recipients) {
        list = curl_slist_append(list, ('<' + r.toUtf8() + '>').constData());
    }
    // The deleter frees the list on every return path, and MAIL_RCPT is cleared below before that
    // happens.
    rcpt.reset(list);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, list);
    // One refused recipient does not stop the mail to the others.
    curl_easy_setopt(c, SORVANE_RCPT_ALLOWFAILS, 1L);

    Transfer transfer;
    transfer.message = &message;
    transfer.cancel = m_cancel;
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    // The transfer-info callback runs only with NOPROGRESS off, and the debug callback only with
    // VERBOSE on.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watchDialogue);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transfer);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode code = curl_easy_perform(c);
    long reply = 0;
    // The last SMTP reply code seen, or 0 when none came; it separates a refused message from one
    // whose answer was lost.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    // The handle outlives this call (its connection closes later, with a QUIT): it must not keep
    // pointers to this call's buffers.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, nullptr);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, nullptr);
    curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    result.refusedRecipients = transfer.refused;
    if (code == CURLE_OK) {
        result.outcome = Outcome::Sent;
        return result;
    }
    // libcurl's own detail is preferred, and the generic text for the code fills in when the
    // buffer stayed empty.
    result.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    if (transfer.cancelled) {
        result.outcome = Outcome::Cancelled;
        result.error = QStringLiteral("已停止");
    } else if (code == CURLE_LOGIN_DENIED) {
        // loginFailed lets a caller stop the batch, since every later message would be refused the
        // same way.
        result.loginFailed = true;
        result.outcome = Outcome::Refused;
    } else if (transfer.sent == message.size() && message.size() > 0 && reply < 400) {
        // All of it went and no refusal came back: the server may have taken it.
        result.outcome = Outcome::Uncertain;
    } else {
        // Anything else counts as not sent, for example a connection that dropped halfway through
        // the upload, or a 550 after the data.
        result.outcome = Outcome::Refused;
    }
    return result;
}
