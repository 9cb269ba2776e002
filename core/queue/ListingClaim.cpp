/*
 * Claims one unlisted item for this program with a conditional update. When the claim is lost, it
 * tells whether another program holds the item or the item is no longer waiting. take and release
 * bracket the listing call, and notWonText turns the last take's outcome into a log line.
 * ensureUuid gives the item a lasting UUID, independent of any claim.
 */
#include "ListingClaim.h"

#include "platform/ProcessOwner.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// ISO texts of UTC times have one length, so they compare as text in every database.
QString utcText(const QDateTime &when) {
    return when.toUTC().toString(Qt::ISODate);
}

} // namespace

ListingClaim::ListingClaim(QSqlDatabase db, qint64 localNo, int staleAfterSeconds)
    : m_db(std::move(db)), m_localNo(localNo), m_staleAfterSeconds(staleAfterSeconds), m_owner(ProcessOwner::make()) {}

ListingClaim::Take ListingClaim::take() {
    // Both the error and the busy flag are reset, so notWonText reflects only this take.
    m_error.clear();
    m_busy = false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update sor_tab_items set ListClaim=:owner,ListClaimTime=:now where LocalNo=:LocalNo "
                             "and EbayStatus is null and (ListClaim is null or ListClaimTime is null or "
                             "ListClaimTime<:staleBefore)"));
    q.bindValue(QStringLiteral(":owner"), m_owner);
    q.bindValue(QStringLiteral(":now"), utcText(now));
    q.bindValue(QStringLiteral(":LocalNo"), m_localNo);
    // A claim is stale when its time is before now minus staleAfterSeconds: with 120 seconds, a
    // claim taken 150 seconds ago can be taken over.
    q.bindValue(QStringLiteral(":staleBefore"), utcText(now.addSecs(-m_staleAfterSeconds)));
    if (!q.exec()) {
        m_error = q.lastError().text();
        return Take::Failed;
    }
    // Only exactly one changed row is a win; zero rows means a condition of the update failed.
    if (q.numRowsAffected() == 1) {
        return Take::Won;
    }
    QSqlQuery look(m_db);
    look.prepare(QStringLiteral("select EbayStatus from sor_tab_items where LocalNo=:LocalNo"));
    look.bindValue(QStringLiteral(":LocalNo"), m_localNo);
    if (!look.exec()) {
        m_error = look.lastError().text();
        return Take::Failed;
    }
    // A row still unlisted means a fresh claim of another program blocked the update (Busy); a
    // missing row, or one with EbayStatus set, is NotWaiting.
    m_busy = look.next() && look.value(0).isNull();
    return m_busy ? Take::Busy : Take::NotWaiting;
}

// The update matches only this program's owner text. False means either a database error (see
// error()) or that the claim was no longer this program's.
bool ListingClaim::release() {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(
        "update sor_tab_items set ListClaim=NULL,ListClaimTime=NULL where LocalNo=:LocalNo and ListClaim=:owner"));
    q.bindValue(QStringLiteral(":LocalNo"), m_localNo);
    q.bindValue(QStringLiteral(":owner"), m_owner);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return q.numRowsAffected() == 1;
}

QString ListingClaim::notWonText(const QString &call) const {
    const QString record = QStringLiteral("%1：商品 %2 ").arg(call).arg(m_localNo);
    if (!m_error.isEmpty()) {
        return record + QStringLiteral("没有刊登，数据库错误：") + m_error;
    }
    if (m_busy) {
        return record + QStringLiteral("正由另一个程序刊登，这里不再刊登。");
    }
    return record + QStringLiteral("已经刊登或不存在，这里不再刊登。");
}

QString ListingClaim::ensureUuid(QSqlDatabase db, qint64 localNo, QString *error) {
    QSqlQuery q(db);
    // Only a missing or empty UUID is replaced, so the first UUID stored is kept on every later
    // call.
    q.prepare(QStringLiteral("update sor_tab_items set ListingUUID=:uuid where LocalNo=:LocalNo and "
                             "(ListingUUID is null or ListingUUID='')"));
    q.bindValue(QStringLiteral(":uuid"), QUuid::createUuid().toString(QUuid::Id128).toUpper());
    q.bindValue(QStringLiteral(":LocalNo"), localNo);
    if (!q.exec()) {
        *error = q.lastError().text();
        return {};
    }
    // Reading back answers whatever UUID the row holds now, including one another program stored
    // first; a missing row gives empty text.
    q.prepare(QStringLiteral("select ListingUUID from sor_tab_items where LocalNo=:LocalNo"));
    q.bindValue(QStringLiteral(":LocalNo"), localNo);
    if (!q.exec()) {
        *error = q.lastError().text();
        return {};
    }
    return q.next() ? q.value(0).toString() : QString();
}
