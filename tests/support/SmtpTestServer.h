#pragma once

#include "TestHome.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A real SMTP server on loopback (python3-aiosmtpd) with implicit TLS and a LOGIN check, its own
// certificate, and a journal of logins and messages. Recipients named "refuse..." get a 550.
class SmtpTestServer {
public:
    ~SmtpTestServer();

    bool start(const QString &user, const QString &password, QString *why);

    int port() const { return m_port; }
    // Its certificate, to trust through [TLS] CAFile.
    QString caFile() const { return m_dir.filePath(QStringLiteral("server.pem")); }
    // The journal's entries of one event ("auth", "refused", "message").
    QList<QJsonObject> journal(const QString &event) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

#define REQUIRE_SMTP(server, user, password)                                                                           \
    do {                                                                                                               \
        QString why_;                                                                                                  \
        if (!(server).start((user), (password), &why_)) {                                                              \
            if (TestHome::serversRequired()) {                                                                         \
                FAIL() << why_.toStdString();                                                                          \
            }                                                                                                          \
            GTEST_SKIP() << why_.toStdString();                                                                        \
        }                                                                                                              \
    } while (0)
