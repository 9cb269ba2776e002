/*
 * Sends outbox rows over SMTP using the stored account. send loads and checks the account, then
 * for each row takes a SendClaim, reads and builds the message, and sends it. It reports each
 * outcome back through the claim as sent, refused or uncertain, and logs a line per row.
 * Cancellation through m_cancel or a refused login ends the loop early; Totals counts what
 * happened and summary turns it into one message.
 */
#include "MailSender.h"

#include "engine/EngineSettings.h"
#include "engine/RunLog.h"
#include "mail/MailAccount.h"
#include "mail/MailAddress.h"
#include "mail/MimeMessage.h"
#include "mail/SmtpClient.h"
#include "queue/SendClaim.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

struct Row {
    QString recipient;
    QString subject;
    QString body;
};

bool readRow(QSqlDatabase db, qint64 localNo, Row *row, QString *error) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select recipient,subject,body from sor_tab_mailOutbox where LocalNo=:LocalNo"));
    q.bindValue(QStringLiteral(":LocalNo"), localNo);
    if (!q.exec() || !q.next()) {
        *error = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("不存在");
        return false;
    }
    *row = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return true;
}

QStringList distinct(const QStringList &addresses) {
    QStringList out;
    for (const QString &a : addresses) {
        if (!out.contains(a, Qt::CaseInsensitive)) {
            out << a;
        }
    }
    return out;
}

} // namespace

MailSender::MailSender(QSqlDatabase db, const ProgramHome &home, RunLog &log)
    : m_db(std::move(db)), m_home(home), m_log(log) {}

QList<qint64> MailSender::waiting(QSqlDatabase db, QString *error) {
    QSqlQuery q(db);
    // Only rows still Waiting are selected, lowest LocalNo first.
    q.prepare(QStringLiteral("select LocalNo from sor_tab_mailOutbox where status=:waiting order by LocalNo"));
    q.bindValue(QStringLiteral(":waiting"), SendStates::Waiting);
    QList<qint64> rows;
    if (!q.exec()) {
        *error = q.lastError().text();
        return rows;
    }
    while (q.next()) {
        rows << q.value(0).toLongLong();
    }
    return rows;
}

QString MailSender::summary(const Totals &t) {
    if (!t.problem.isEmpty()) {
        return t.problem;
    }
    QString text = QStringLiteral("发送成功 %1 封，失败 %2 封").arg(t.sent).arg(t.failed);
    if (t.skipped > 0) {
        text += QStringLiteral("，%1 封不在发送队列里，没有发送").arg(t.skipped);
    }
    if (t.stopped) {
        text += QStringLiteral("；已停止");
    }
    if (t.notTried > 0) {
        text += QStringLiteral("；还有 %1 封没有发送").arg(t.notTried);
    }
    return text;
}

MailSender::Totals MailSender::send(const QList<qint64> &rows, bool resendSent) {
    Totals totals;
    QString error;
    const std::optional<MailAccount> account = MailAccountStore(m_db).load(&error);
    if (!account) {
        // A missing account with no database error means none was ever saved. In either case every
        // row counts as failed and nothing is claimed.
        totals.problem = error.isEmpty() ? QStringLiteral("你还没有配置邮箱帐户") : error;
        totals.failed = int(rows.size());
        return totals;
    }
    if (const QString why = account->problem(); !why.isEmpty()) {
        totals.problem = QStringLiteral("邮箱帐户不能用：") + why;
        totals.failed = int(rows.size());
        return totals;
    }
    const HttpClient::Options network = readNetworkOptions(m_home);
    SmtpClient smtp({account->smtp, account->smtpPort.toInt(), account->email, account->password, network.caFile,
                     network.connectTimeoutSeconds, network.timeoutSeconds});
    smtp.setCancelFlag(m_cancel);
    const SendQueue &queue = *SendQueues::forCall(QStringLiteral("Mail"));
    const int staleAfter = SendClaim::staleAfterSeconds(m_home);
    int done = 0;
    for (qint64 localNo : rows) {
        if (m_cancel && m_cancel->load()) {
            totals.stopped = true;
            // Rows from this one on were never attempted: with 5 rows and done at 2, notTried is
            // 3.
            totals.notTried = int(rows.size()) - done;
            break;
        }
        const QString record = QStringLiteral("邮件 %1：").arg(localNo);
        SendClaim claim(m_db, queue, localNo, staleAfter);
        // Any result other than Won leaves the row alone and counts it as skipped, not failed.
        if (claim.take(resendSent) != SendClaim::Take::Won) {
            m_log.append(claim.notWonText(QStringLiteral("邮件")));
            ++totals.skipped;
        } else {
            Row row;
            MimeMessage mail;
            QStringList envelope;
            QByteArray message;
            if (readRow(m_db, localNo, &row, &error)) {
                const QStringList named = distinct(MailAddress::split(row.recipient));
                for (const QString &a : named) {
                    if (MailAddress::isValid(a)) {
                        envelope << a;
                    } else {
                        m_log.append(record + QStringLiteral("地址 %1 不正确，不发给它").arg(a));
                    }
                }
                // Several recipients (customers) never see each other: they go as Bcc, the seller as To.
                mail.from = account->email;
                // The count uses named, which includes invalid addresses. One valid and one
                // invalid address still put the seller in To and send only to the valid one.
                mail.to = named.size() > 1 ? QStringList{account->email} : envelope;
                mail.subject = row.subject;
                mail.htmlBody = row.body;
                if (envelope.isEmpty()) {
                    error = QStringLiteral("没有可用的收信人地址");
                } else {
                    message = mail.build(&error);
                }
            }
            // An empty message covers every earlier failure: a missing row, no usable address, or
            // a build error. In each case error holds the reason.
            if (message.isEmpty()) {
                claim.refused();
                ++totals.failed;
                m_log.append(record + QStringLiteral("没有发送：") + error);
            } else {
                const SmtpClient::Result r = smtp.send(account->email, envelope, message);
                for (const QString &refused : r.refusedRecipients) {
                    m_log.append(record + QStringLiteral("服务器拒收 %1").arg(refused));
                }
                switch (r.outcome) {
                case SmtpClient::Outcome::Sent:
                    // If marking the row fails, the mail has still gone out, but it is counted as
                    // failed.
                    if (claim.sent()) {
                        ++totals.sent;
                        m_log.append(
                            record +
                            QStringLiteral("已发送（%1 个收信人）").arg(envelope.size() - r.refusedRecipients.size()));
                    } else {
                        ++totals.failed;
                        m_log.append(record + QStringLiteral("已发送，但没能标为已发送：") + claim.error());
                    }
                    break;
                case SmtpClient::Outcome::Uncertain:
                    claim.uncertain();
                    ++totals.failed;
                    m_log.append(record + QStringLiteral("发送结果不确定（邮件可能已经发出）：%1。不会自动重发，"
                                                         "请核对后标为已发送或放回发送队列。")
                                              .arg(r.error));
                    break;
                // A cancellation during sending hands the row back. It counts as neither sent nor
                // failed; it is counted in notTried below.
                case SmtpClient::Outcome::Cancelled:
                    claim.refused();
                    totals.stopped = true;
                    break;
                case SmtpClient::Outcome::Refused:
                    claim.refused();
                    ++totals.failed;
                    m_log.append(record +
                                 (r.loginFailed ? QStringLiteral("登录邮箱失败，请检查邮箱帐户和密码：")
                                                : QStringLiteral("没有发送：")) +
                                 r.error);
                    break;
                }
                if (r.loginFailed || totals.stopped) {
                    // After a refused login every further row would meet the same refusal.
                    ++done;
                    // With 5 rows, a cancel on the third row gives done 3 and notTried 5-3+1=3,
                    // counting the cancelled row. A refused login on that row gives 2, since the
                    // row already counts as failed.
                    totals.notTried = int(rows.size()) - done + (totals.stopped ? 1 : 0);
                    break;
                }
            }
        }
        ++done;
        if (m_progress) {
            m_progress(done, int(rows.size()));
        }
    }
    // Reports once more after the loop, so the caller sees the final count even after an early
    // break.
    if (m_progress) {
        m_progress(done, int(rows.size()));
    }
    return totals;
}
