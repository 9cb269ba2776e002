/*
 * Backs the mail-account and send-mail verbs. The first trims and checks the account fields and
 * stores them through MailAccountStore; the second turns arguments into outbox rows, or asks
 * MailSender for the waiting ones, and sends them with a StreamLog on the output. 2 means input it
 * could not take, 1 a database, store or sending failure.
 */
#include "MailVerbs.h"

#include "StreamLog.h"

#include "app/AppContext.h"
#include "mail/MailAccount.h"
#include "mail/MailSender.h"

MailVerbs::MailVerbs(const ProgramHome &home, QTextStream &out, QTextStream &err)
    : m_home(home), m_out(out), m_err(err) {}

int MailVerbs::mailAccount(const Account &given, const QString &password) {
    // Fields are trimmed before problem() checks them; the password is kept as given and the first
    // member is left empty.
    const MailAccount account{QString(),
                              given.email.trimmed(),
                              password,
                              given.pop3.trimmed(),
                              given.pop3Port.trimmed(),
                              given.smtp.trimmed(),
                              given.smtpPort.trimmed()};
    if (const QString why = account.problem(); !why.isEmpty()) {
        m_err << why << "; nothing was stored\n";
        return 2;
    }
    // The password is checked after the fields, so a bad field is reported first.
    if (password.isEmpty()) {
        m_err << "the password is the first line of standard input; nothing was stored\n";
        return 2;
    }
    AppContext ctx(m_home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    if (!MailAccountStore(ctx.dm().database()).save(account, &error)) {
        m_err << "mail account not stored: " << error << '\n';
        return 1;
    }
    m_out << "mail account " << account.email << " stored (smtp " << account.smtp << ':' << account.smtpPort << ")\n";
    return 0;
}

int MailVerbs::sendMail(const QStringList &keys) {
    QList<qint64> rows;
    for (const QString &key : keys.join(u',').split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 row = key.trimmed().toLongLong(&ok);
        if (!ok || row <= 0) {
            m_err << "not a record number: " << key << '\n';
            return 2;
        }
        rows << row;
    }
    AppContext ctx(m_home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    // Rows given by the caller are passed on as named; with none, the waiting rows are loaded, and
    // an empty outbox counts as success.
    const bool named = !rows.isEmpty();
    if (!named) {
        rows = MailSender::waiting(ctx.dm().database(), &error);
        if (!error.isEmpty()) {
            m_err << "database: " << error << '\n';
            return 1;
        }
        if (rows.isEmpty()) {
            m_out << "no mail is waiting to be sent\n";
            return 0;
        }
    }
    StreamLog log(m_out);
    MailSender sender(ctx.dm().database(), m_home, log);
    const MailSender::Totals totals = sender.send(rows, named);
    (totals.problem.isEmpty() ? m_out : m_err) << MailSender::summary(totals) << '\n';
    return totals.problem.isEmpty() && totals.failed == 0 && totals.skipped == 0 && totals.notTried == 0 ? 0 : 1;
}
