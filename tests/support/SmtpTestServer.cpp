#include "SmtpTestServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>

SmtpTestServer::~SmtpTestServer() {
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
}

bool SmtpTestServer::start(const QString &user, const QString &password, QString *why) {
    // The system's interpreter: aiosmtpd is a Debian package.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    m_process = std::make_unique<QProcess>();
    m_process->start(python, {QStringLiteral(SORVANE_SMTP_SERVER_SCRIPT), m_dir.path(), user, password});
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        while (m_process->canReadLine()) {
            const QByteArray line = m_process->readLine().trimmed();
            if (line.startsWith("listening ")) {
                m_port = line.mid(10).toInt();
                return true;
            }
        }
        if (m_process->state() == QProcess::NotRunning) {
            *why = QStringLiteral("the SMTP test server stopped: %1")
                       .arg(QString::fromUtf8(m_process->readAllStandardError()));
            return false;
        }
        m_process->waitForReadyRead(100);
    }
    *why = QStringLiteral("the SMTP test server did not start listening");
    return false;
}

QList<QJsonObject> SmtpTestServer::journal(const QString &event) const {
    QFile file(m_dir.filePath(QStringLiteral("journal.jsonl")));
    QList<QJsonObject> entries;
    if (!file.open(QIODevice::ReadOnly)) {
        return entries;
    }
    while (!file.atEnd()) {
        const QJsonObject entry = QJsonDocument::fromJson(file.readLine()).object();
        if (entry.value(QStringLiteral("event")).toString() == event) {
            entries << entry;
        }
    }
    return entries;
}
