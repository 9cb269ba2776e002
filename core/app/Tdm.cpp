#include "Tdm.h"

#include "platform/Platform.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>

namespace {

std::atomic<int> g_instance{0};

SqlDialect::Kind kindFor(DbSettings::Backend backend) {
    switch (backend) {
    case DbSettings::Backend::PostgreSql:
        return SqlDialect::Kind::PostgreSql;
    case DbSettings::Backend::SqlServer:
        return SqlDialect::Kind::SqlServer;
    case DbSettings::Backend::LocalFile:
        break;
    }
    return SqlDialect::Kind::Sqlite;
}

} // namespace

Tdm::Tdm(const ProgramHome &home)
    : m_home(home), m_baseName(QStringLiteral("sorvane-%1").arg(g_instance.fetch_add(1))) {
    IniFile config(m_home.configFile());
    config.load();
    m_settings = DbSettings::read(config);
    m_dialect = SqlDialect(kindFor(m_settings.backend));
    if (m_settings.otherPayMethods) {
        m_otherPayMethodsXml = readOtherPayMethods(m_home.file(QStringLiteral("OtherPayMethods.ini")));
    }
}

Tdm::~Tdm() {
    const QString prefix = m_baseName + u'@';
    for (const QString &name : QSqlDatabase::connectionNames()) {
        if (name.startsWith(prefix)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
}

QString Tdm::readOtherPayMethods(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QString joined;
    while (!file.atEnd()) {
        joined += QString::fromUtf8(file.readLine()).trimmed();
    }
    return joined;
}

QString Tdm::localDatabaseFile() const {
    return m_home.file(QStringLiteral("eBayDB.db"));
}

QString Tdm::connectionName() const {
    return m_baseName + u'@' + QString::number(reinterpret_cast<quintptr>(QThread::currentThread()), 16);
}

bool Tdm::configure(QSqlDatabase &db, QString *error) const {
    switch (m_settings.backend) {
    case DbSettings::Backend::LocalFile:
        // Tokens live in the file: created owner-only, and SQLite gives its -wal and -shm the same mode.
        Platform::createOwnerOnlyFile(localDatabaseFile());
        db.setDatabaseName(localDatabaseFile());
        // Desk, service and import write at the same time: wait for each other instead of failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        break;
    case DbSettings::Backend::PostgreSql:
        db.setHostName(m_settings.server);
        if (m_settings.port > 0) {
            db.setPort(m_settings.port);
        }
        db.setDatabaseName(m_settings.database);
        db.setUserName(m_settings.userId);
        db.setPassword(m_settings.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=15;options='-c client_min_messages=warning'"));
        break;
    case DbSettings::Backend::SqlServer: {
        // The password goes to the driver separately, never into the connection text.
        QString text = QStringLiteral("DRIVER={%1};SERVER=%2;DATABASE=%3;TrustServerCertificate=yes")
                           .arg(m_settings.odbcDriver, m_settings.server, m_settings.database);
        if (m_settings.port > 0) {
            text.replace(QStringLiteral("SERVER=%1").arg(m_settings.server),
                         QStringLiteral("SERVER=%1,%2").arg(m_settings.server).arg(m_settings.port));
        }
        db.setDatabaseName(text);
        db.setUserName(m_settings.userId);
        db.setPassword(m_settings.password);
        break;
    }
    }
    if (!db.open()) {
        if (error) {
            *error = QStringLiteral("%1: %2").arg(m_settings.describe(), db.lastError().text());
        }
        return false;
    }
    if (m_settings.backend == DbSettings::Backend::LocalFile) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    return true;
}

bool Tdm::open(QString *error) {
    QSqlDatabase db = database();
    if (db.isOpen()) {
        return true;
    }
    if (!db.isValid()) {
        if (error) {
            *error = QStringLiteral("%1: the database driver is not installed").arg(m_settings.describe());
        }
        return false;
    }
    return configure(db, error);
}

bool Tdm::isOpen() const {
    return QSqlDatabase::contains(connectionName()) && QSqlDatabase::database(connectionName(), false).isOpen();
}

QSqlDatabase Tdm::database() const {
    const QString name = connectionName();
    if (QSqlDatabase::contains(name)) {
        return QSqlDatabase::database(name, false);
    }
    static const char *const drivers[] = {"QSQLITE", "QODBC", "QPSQL"};
    QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(drivers[int(m_settings.backend)]), name);
    // A thread's first use opens its connection; open() reports why it failed.
    if (db.isValid()) {
        configure(db, nullptr);
    }
    return db;
}

void Tdm::releaseThreadConnection() const {
    const QString name = connectionName();
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}
