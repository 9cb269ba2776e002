/*
 * Adds or re-authorises a seller account from the command line. It first checks the request, opens
 * the database and compares the account's existence with the re-authorise flag, all before the
 * marketplace is contacted. It then gets a session, prints the sign-in address and polls
 * FetchToken until the token arrives, the marketplace refuses, or the wait runs out. Only a
 * fetched token is stored, through add or replaceToken. The exit code is 2 for a malformed
 * request, 1 for any other failure and 0 once stored.
 */
#include "AuthoriseVerb.h"

#include "accounts/AccountAuthorisation.h"
#include "accounts/AccountStore.h"
#include "app/AppContext.h"

#include <QDeadlineTimer>
#include <QThread>

AuthoriseVerb::AuthoriseVerb(const ProgramHome &home, QTextStream &out, QTextStream &err)
    : m_home(home), m_out(out), m_err(err) {}

int AuthoriseVerb::run(const Request &request) {
    const QString name = request.account.trimmed();
    // A new account needs a PayPal address; re-authorising may leave it out.
    if (name.isEmpty() || (!request.reauthorise && request.payPalEmail.trimmed().isEmpty())) {
        m_err << "account-authorise needs NAME and --paypal EMAIL (or --reauthorise)\n";
        return 2;
    }
    AppContext ctx(m_home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    const AccountStore store(ctx.dm().database());
    const bool known = store.exists(name, &error);
    if (!error.isEmpty()) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    // Refused before anything is asked of the marketplace.
    if (known != request.reauthorise) {
        m_err << (known ? QStringLiteral("account %1 exists already; use --reauthorise to replace its token")
                        : QStringLiteral("no such account: %1").arg(name))
              << '\n';
        return 1;
    }
    AccountAuthorisation auth(ctx.dm().home(), request.environment);
    if (auth.GetSessionID() != AccountAuthorisation::Result::Done) {
        m_err << "GetSessionID failed: " << auth.error() << '\n';
        return 1;
    }
    const QUrl page = auth.signInPage();
    if (page.isEmpty()) {
        m_err << "the sign-in address ([" << request.environment << "] SignInUrl) is not an http or https address\n";
        return 1;
    }
    m_out << "sign in as " << name << " and agree at:\n" << page.toString(QUrl::FullyEncoded) << '\n';
    m_out << "waiting up to " << request.waitSeconds << " seconds ...\n";
    m_out.flush();

    // The deadline starts only after the address is printed, so the whole wait belongs to the
    // user. For example, 300 seconds gives 300000 ms.
    const QDeadlineTimer deadline(qint64(request.waitSeconds) * 1000);
    QString token;
    for (;;) {
        const AccountAuthorisation::Result result = auth.FetchToken(&token);
        if (result == AccountAuthorisation::Result::Done) {
            break;
        }
        if (result == AccountAuthorisation::Result::Refused) {
            m_err << "FetchToken refused: " << auth.error() << '\n';
            return 1;
        }
        // Results other than Done and Refused keep polling until the deadline. The message adds
        // the marketplace's error only when the last attempt Failed.
        if (deadline.hasExpired()) {
            m_err << "no consent within " << request.waitSeconds << " seconds"
                  << (result == AccountAuthorisation::Result::Failed ? QStringLiteral(" (") + auth.error() + u')'
                                                                     : QString())
                  << "; nothing was stored\n";
            return 1;
        }
        // Sleeps one poll interval, but never past the deadline and always at least 1 ms. With
        // 2000 ms and 700 ms left it sleeps 700 ms; with 0 ms left it sleeps 1 ms.
        QThread::msleep(ulong(qMin<qint64>(request.pollMilliseconds, qMax<qint64>(deadline.remainingTime(), 1))));
    }
    const bool saved =
        request.reauthorise
            ? store.replaceToken(name, token, request.payPalEmail.isNull() ? QString() : request.payPalEmail.trimmed(),
                                 &error)
            : store.add(name, token, request.payPalEmail.trimmed(), &error);
    // Overwrites the token's characters in memory once they have been handed to the store.
    token.fill(u'*');
    if (!saved) {
        m_err << "account-authorise failed: " << error << '\n';
        return 1;
    }
    m_out << (request.reauthorise ? "token of account " : "account ") << name
          << (request.reauthorise ? " replaced\n" : " stored with its token\n");
    return 0;
}
