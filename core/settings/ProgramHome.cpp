#include "ProgramHome.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

ProgramHome::ProgramHome(const QString &dir) {
    if (!dir.isEmpty()) {
        // It holds tokens: a folder made here is for its owner's eyes only.
        Platform::makeOwnerOnlyPath(dir);
        m_dir = QDir(dir).absolutePath();
    }
}

QString ProgramHome::homeArgument(const QStringList &arguments) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--home") && i + 1 < arguments.size()) {
            return arguments[i + 1];
        }
        if (a.startsWith(QLatin1String("--home="))) {
            return a.mid(7);
        }
    }
    return {};
}

ProgramHome ProgramHome::resolve(const QStringList &arguments) {
    const QString explicitHome = homeArgument(arguments);
    if (!explicitHome.isEmpty()) {
        return ProgramHome(explicitHome);
    }
    const QString env = qEnvironmentVariable("SORVANE_HOME");
    if (!env.isEmpty()) {
        return ProgramHome(env);
    }
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty() && QFileInfo::exists(QDir(exeDir).filePath(QStringLiteral("SorConfig.ini")))) {
        return ProgramHome(exeDir);
    }
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return ProgramHome(QDir(data).filePath(QStringLiteral("Sorvane")));
}

QString ProgramHome::file(const QString &name) const {
    return QDir(m_dir).filePath(name);
}
