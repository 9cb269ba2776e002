#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// SMTP over TLS from the first byte (implicit TLS, TLS 1.2 or later, the server's certificate
// verified), AUTH LOGIN, through libcurl. One client keeps its connection open between messages,
// so a batch logs in once.
class SmtpClient {
public:
    struct Options {
        QString host;
        int port = 465;
        QString user;
        QString password;
        QString caFile; // an extra trusted CA, besides the system's
        int connectTimeoutSeconds = 30;
        int timeoutSeconds = 300;
    };
    enum class Outcome {
        Sent,      // the server took the message (perhaps not for every recipient)
        Refused,   // the server said no, or the message never went out whole
        Uncertain, // the whole message went out and no answer came
        Cancelled, // stopped before the message went out whole
    };
    struct Result {
        Outcome outcome = Outcome::Refused;
        QStringList refusedRecipients;
        QString error;
        bool loginFailed = false;
    };

    explicit SmtpClient(Options options);
    ~SmtpClient();
    SmtpClient(const SmtpClient &) = delete;
    SmtpClient &operator=(const SmtpClient &) = delete;

    // Checked while a message goes out; once all of it has gone, its answer is awaited.
    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }

    // message is the whole mail with CRLF line ends; recipients are the envelope's.
    Result send(const QString &from, const QStringList &recipients, const QByteArray &message);

private:
    struct Session;

    Options m_options;
    const std::atomic_bool *m_cancel = nullptr;
    std::unique_ptr<Session> m_session;
};
