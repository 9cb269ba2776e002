/*
 * Moves one queued row to Sending under this program's owner and time, then settles it as Sent,
 * back to Waiting, or as Uncertain. Every change is an update conditional on state and owner, so
 * only the program whose update changed the row wins it. When the claim is lost, inspect reads the
 * row, and a Sending row whose holder is gone or whose claim is too old becomes Uncertain instead
 * of Waiting. markAbandoned and resolve apply that inspection, and the seller's verdict, to many
 * rows.
 */
#include "SendClaim.h"

#include "engine/EngineSettings.h"
#include "platform/ProcessOwner.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString nowText() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// Each name is wrapped in single quotes and joined with commas for an SQL in list; the names
// become statement text, not bound values.
QString quotedList(const QStringList &values) {
    QStringList quoted;
    for (const QString &v : values) {
        quoted << u'\'' + v + u'\''; // fixed state names only
    }
    return quoted.join(u',');
}

} // namespace

int SendClaim::staleAfterSeconds(const ProgramHome &home) {
    const HttpClient::Options network = readNetworkOptions(home);
    // With a connect timeout of 10 and a request timeout of 60 seconds, a claim turns stale after
    // 130 seconds.
    return network.connectTimeoutSeconds + network.timeoutSeconds + 60;
}

SendClaim::SendClaim(QSqlDatabase db, const SendQueue &queue, qint64 localNo, int staleAfterSeconds)
    : m_db(std::move(db)), m_queue(queue), m_localNo(localNo), m_staleAfterSeconds(staleAfterSeconds),
      m_owner(ProcessOwner::make()) {}

bool SendClaim::abandoned(const QString &owner, const QString &claimTime, int staleAfterSeconds) {
    // A claim counts as abandoned when ProcessOwner::isGoneHere answers true for its owner, when
    // its time does not parse, or when it is older than the limit.
    const QDateTime claimed = QDateTime::fromString(claimTime, Qt::ISODate);
    return ProcessOwner::isGoneHere(owner) || !claimed.isValid() ||
           claimed.secsTo(QDateTime::currentDateTimeUtc()) > staleAfterSeconds;
}

SendClaim::Take SendClaim::take(bool alsoSent) {
    return alsoSent ? takeFrom({SendStates::Waiting, SendStates::Sent}) : takeFrom({SendStates::Waiting});
}

SendClaim::Take SendClaim::takeFrom(const QStringList &states) {
    m_error.clear();
    m_state.clear();
    QSqlQuery q(m_db);
    // Table and status column are written into the statement text; the new state, owner, time and
    // row number are bound.
    q.prepare(QStringLiteral("update %1 set %2=:sending,SendClaim=:owner,SendClaimTime=:now "
                             "where LocalNo=:LocalNo and %2 in (%3)")
                  .arg(m_queue.table, m_queue.statusColumn, quotedList(states)));
    q.bindValue(QStringLiteral(":sending"), SendStates::Sending);
    q.bindValue(QStringLiteral(":owner"), m_owner);
    q.bindValue(QStringLiteral(":now"), nowText());
    q.bindValue(QStringLiteral(":LocalNo"), m_localNo);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return Take::Failed;
    }
    // Exactly one changed row is a win; otherwise the row's present state decides what this
    // program reports.
    if (q.numRowsAffected() == 1) {
        m_state = SendStates::Sending;
        return Take::Won;
    }
    return inspect();
}

SendClaim::Take SendClaim::inspect() {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select %1,SendClaim,SendClaimTime from %2 where LocalNo=:LocalNo")
                  .arg(m_queue.statusColumn, m_queue.table));
    q.bindValue(QStringLiteral(":LocalNo"), m_localNo);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return Take::Failed;
    }
    // A missing row leaves m_state empty, which notWonText reports as a row that is not there.
    if (!q.next()) {
        return Take::NotWaiting;
    }
    m_state = q.value(0).toString();
    m_holder = q.value(1).toString();
    const QString claimTime = q.value(2).toString();
    // Any state other than Sending is kept in m_state and means the row is not waiting for this
    // program.
    if (m_state != SendStates::Sending) {
        return Take::NotWaiting;
    }
    if (!abandoned(m_holder, claimTime, m_staleAfterSeconds)) {
        return Take::Busy;
    }
    QSqlQuery mark(m_db);
    // The update also requires Sending and the same holder, so a row its holder settled after the
    // read stays as it is.
    mark.prepare(
        QStringLiteral("update %1 set %2=:uncertain where LocalNo=:LocalNo and %2=:sending and SendClaim=:holder")
            .arg(m_queue.table, m_queue.statusColumn));
    mark.bindValue(QStringLiteral(":uncertain"), SendStates::Uncertain);
    mark.bindValue(QStringLiteral(":LocalNo"), m_localNo);
    mark.bindValue(QStringLiteral(":sending"), SendStates::Sending);
    mark.bindValue(QStringLiteral(":holder"), m_holder);
    if (!mark.exec()) {
        m_error = mark.lastError().text();
        return Take::Failed;
    }
    m_state = SendStates::Uncertain;
    return Take::Abandoned;
}

QString SendClaim::notWonText(const QString &call) const {
    const QString record = QStringLiteral("%1：记录 %2 ").arg(call).arg(m_localNo);
    // A database error is reported first; otherwise the state from the last take picks the line,
    // and a row still Sending names its holder's host.
    if (!m_error.isEmpty()) {
        return record + QStringLiteral("没有发送，数据库错误：") + m_error;
    }
    if (m_state == SendStates::Sending) {
        return record + QStringLiteral("正由另一个程序发送（%1），这里不再发送。").arg(ProcessOwner::host(m_holder));
    }
    if (m_state == SendStates::Sent) {
        return record + QStringLiteral("已经发送过，这里不再发送。");
    }
    if (m_state == SendStates::Uncertain) {
        return record + QStringLiteral("的发送结果不确定（请求可能已经发出），不会自动重发：请在 eBay 上核对后，"
                                       "标为已发送或放回发送队列。");
    }
    if (m_state.isEmpty()) {
        return record + QStringLiteral("不存在，没有发送。");
    }
    return record + QStringLiteral("的状态是“%1”，不在发送队列里，没有发送。").arg(m_state);
}

bool SendClaim::settle(const QString &state, const QStringList &from, bool keepClaim) {
    QSqlQuery q(m_db);
    // Every outcome requires this program's owner and one of the given states; with keepClaim
    // false the claim columns are cleared too. It answers true only when exactly one row changed.
    q.prepare(QStringLiteral("update %1 set %2=:state%3 where LocalNo=:LocalNo and SendClaim=:owner and %2 in (%4)")
                  .arg(m_queue.table, m_queue.statusColumn,
                       keepClaim ? QString() : QStringLiteral(",SendClaim=NULL,SendClaimTime=NULL"), quotedList(from)));
    q.bindValue(QStringLiteral(":state"), state);
    q.bindValue(QStringLiteral(":LocalNo"), m_localNo);
    q.bindValue(QStringLiteral(":owner"), m_owner);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return q.numRowsAffected() == 1;
}

bool SendClaim::sent() {
    // The bookkeeping of the answer may have set Sent already; the claim still goes.
    return settle(SendStates::Sent, {SendStates::Sending, SendStates::Uncertain, SendStates::Sent}, false);
}

// From Sending or Uncertain, the row goes back to Waiting without a claim, so a later take can win
// it.
bool SendClaim::refused() {
    return settle(SendStates::Waiting, {SendStates::Sending, SendStates::Uncertain}, false);
}

// This moves the row only from Sending; a row already Uncertain or settled is left as it is.
bool SendClaim::uncertain() {
    // The claim stays on the row: it tells whose request it was.
    return settle(SendStates::Uncertain, {SendStates::Sending}, true);
}

int SendClaim::markAbandoned(QSqlDatabase db, const SendQueue &queue, int staleAfterSeconds, QString *error) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select LocalNo from %1 where %2=:sending").arg(queue.table, queue.statusColumn));
    q.bindValue(QStringLiteral(":sending"), SendStates::Sending);
    if (!q.exec()) {
        if (error) {
            *error = q.lastError().text();
        }
        return 0;
    }
    // All ids are read first; each is then inspected by its own SendClaim, whose queries run after
    // this select is done.
    QList<qint64> claimed;
    while (q.next()) {
        claimed << q.value(0).toLongLong();
    }
    int marked = 0;
    for (qint64 id : claimed) {
        SendClaim look(db, queue, id, staleAfterSeconds);
        // Only rows turned Uncertain are counted; Busy rows and failed inspections add nothing.
        marked += look.inspect() == Take::Abandoned ? 1 : 0;
    }
    return marked;
}

int SendClaim::resolve(QSqlDatabase db, const SendQueue &queue, const QList<qint64> &ids, bool wasSent,
                       int staleAfterSeconds, QString *error) {
    // An empty list changes nothing and never builds an empty in clause.
    if (ids.isEmpty()) {
        return 0;
    }
    // Sending rows of the whole queue whose holder is gone become Uncertain first, so any of them
    // among ids can be resolved by this same call.
    markAbandoned(db, queue, staleAfterSeconds, error);
    QStringList keys;
    // The ids are numbers, written into the in list as digits.
    for (qint64 id : ids) {
        keys << QString::number(id);
    }
    QSqlQuery q(db);
    // Only rows still Uncertain change, and their claim is cleared. With ids 5 and 9, where only 5
    // is Uncertain, the answer is 1.
    q.prepare(QStringLiteral("update %1 set %2=:state,SendClaim=NULL,SendClaimTime=NULL "
                             "where %2=:uncertain and LocalNo in (%3)")
                  .arg(queue.table, queue.statusColumn, keys.join(u',')));
    q.bindValue(QStringLiteral(":state"), wasSent ? SendStates::Sent : SendStates::Waiting);
    q.bindValue(QStringLiteral(":uncertain"), SendStates::Uncertain);
    if (!q.exec()) {
        if (error) {
            *error = q.lastError().text();
        }
        return 0;
    }
    return q.numRowsAffected();
}
