#include "ServiceLock.h"

#include "platform/ProcessOwner.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString LockName = QStringLiteral("SorvaneAuto");

QString utcText(const QDateTime &when) {
    return when.toUTC().toString(Qt::ISODate);
}

} // namespace

ServiceLock::ServiceLock(QSqlDatabase db, int staleAfterSeconds)
    : m_db(std::move(db)), m_staleAfterSeconds(staleAfterSeconds), m_owner(ProcessOwner::make()) {}

ServiceLock::~ServiceLock() {
    release();
}

bool ServiceLock::acquire() {
    m_error.clear();
    QSqlQuery look(m_db);
    look.prepare(QStringLiteral("select owner from sor_tab_ServiceLock where lock_name=:name"));
    look.bindValue(QStringLiteral(":name"), LockName);
    if (!look.exec()) {
        m_error = look.lastError().text();
        return false;
    }
    const QString before = look.next() ? look.value(0).toString() : QString();
    look.finish();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QSqlQuery q(m_db);
    // Taken from the holder read, so that of two services starting together one wins.
    const bool gone = !before.isEmpty() && ProcessOwner::isGoneHere(before);
    q.prepare(QStringLiteral("update sor_tab_ServiceLock set owner=:me,heartbeat=:now where lock_name=:name and (%1)")
                  .arg(gone ? QStringLiteral("owner=:before")
                            : QStringLiteral("owner is null or owner='' or heartbeat is null or heartbeat<:stale")));
    q.bindValue(QStringLiteral(":me"), m_owner);
    q.bindValue(QStringLiteral(":now"), utcText(now));
    q.bindValue(QStringLiteral(":name"), LockName);
    if (gone) {
        q.bindValue(QStringLiteral(":before"), before);
    } else {
        q.bindValue(QStringLiteral(":stale"), utcText(now.addSecs(-m_staleAfterSeconds)));
    }
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    m_held = q.numRowsAffected() == 1;
    m_holder = m_held ? m_owner : before;
    return m_held;
}

bool ServiceLock::renew() {
    if (!m_held) {
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update sor_tab_ServiceLock set heartbeat=:now where lock_name=:name and owner=:me"));
    q.bindValue(QStringLiteral(":now"), utcText(QDateTime::currentDateTimeUtc()));
    q.bindValue(QStringLiteral(":name"), LockName);
    q.bindValue(QStringLiteral(":me"), m_owner);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    m_held = q.numRowsAffected() == 1;
    return m_held;
}

void ServiceLock::release() {
    if (!m_held) {
        return;
    }
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("update sor_tab_ServiceLock set owner=NULL,heartbeat=NULL where lock_name=:name and owner=:me"));
    q.bindValue(QStringLiteral(":name"), LockName);
    q.bindValue(QStringLiteral(":me"), m_owner);
    q.exec();
    m_held = false;
}

QString ServiceLock::holder() const {
    return ProcessOwner::host(m_holder);
}

QString ServiceLock::refusalText() const {
    if (!m_error.isEmpty()) {
        return QStringLiteral("无法确认数据库里没有别的自动服务在运行：%1。自动服务没有启动。").arg(m_error);
    }
    return QStringLiteral("另一台电脑或另一个窗口（%1）的自动服务正在使用这个数据库：同一个数据库只能运行一个自动服务。"
                          "本服务不执行任何任务。")
        .arg(holder());
}
