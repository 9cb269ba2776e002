#pragma once

#include <QLocale>
#include <QString>
#include <QUrl>

#include <atomic>

class ProgramHome;

// The maker's notice page: outside HTML that the desk shows with scripts off. It is fetched off
// the GUI thread with a short timeout, so nothing ever waits for it.
class NoticePage {
public:
    static constexpr int TimeoutSeconds = 10;
    // More than the view takes from memory is not a notice.
    static constexpr qint64 MaxBytes = qint64(2) << 20;

    QString html;
    QUrl url;
    QString error; // why there is no page; empty when there is one

    bool ok() const { return error.isEmpty(); }

    // http or https only; the page's own charset is honoured. Cancel ends the wait within a second.
    static NoticePage fetch(const ProgramHome &home, const QUrl &url, int timeoutSeconds = TimeoutSeconds,
                            const std::atomic_bool *cancel = nullptr);

    // "Version:" + the version as four numbers + "@" + the short date of the program file's last change.
    static QString versionLine(const QString &version, const QString &programFile, const QLocale &locale = QLocale());
};
