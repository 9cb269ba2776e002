/*
 * Gives one interface over each operating system: Windows API calls under Q_OS_WIN, and POSIX
 * calls otherwise.
 */
#include "Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Platform {

bool isProcessRunning(qint64 pid) {
    if (pid <= 0) {
        return false;
    }
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    // When opening fails only for lack of rights, a process with that id still exists.
    if (!process) {
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    // Signal 0 sends nothing and only checks. EPERM means the process exists but may not be
    // signalled by this user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

bool makeOwnerOnlyPath(const QString &dir) {
    QStringList missing;
    // Walks up from the absolute path and collects each folder that does not exist yet. Each one
    // is prepended, so creation runs from the outermost folder down; reaching the root ends the
    // walk.
    for (QString d = QDir::cleanPath(QDir(dir).absolutePath()); !QFileInfo::exists(d);) {
        missing.prepend(d);
        const QString parent = QFileInfo(d).path();
        if (parent == d) {
            break;
        }
        d = parent;
    }
    for (const QString &d : std::as_const(missing)) {
#ifdef Q_OS_WIN
        if (!QDir().mkdir(d)) {
            return false;
        }
#else
        // Mode 0700 is set only on folders created here. EEXIST is accepted, because another
        // process may have created the folder in the meantime.
        if (::mkdir(QFile::encodeName(d).constData(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
#endif
    }
    return QFileInfo(dir).isDir();
}

bool createOwnerOnlyFile(const QString &path) {
#ifdef Q_OS_WIN
    QFile file(path);
    return file.exists() || file.open(QIODevice::WriteOnly);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno == EEXIST;
    }
    ::close(fd);
    return true;
#endif
}

QString machineId() {
    return QString::fromLatin1(QSysInfo::machineUniqueId());
}

bool isSuperUser() {
#ifdef Q_OS_WIN
    return false;
#else
    return ::geteuid() == 0;
#endif
}

} // namespace Platform
