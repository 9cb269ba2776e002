#include "PayPalDetails.h"

#include "app/AppContext.h"
#include "engine/RunLog.h"
#include "import/ImportBatch.h"
#include "import/NvpAnswer.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

const QString Version = QStringLiteral("65.0");

// Answer fields in the order of the pp columns they fill.
const char *const Fields[] = {"PAYERID",     "SHIPTONAME",        "SHIPTOSTREET",      "SHIPTOSTREET2", "SHIPTOCITY",
                              "SHIPTOSTATE", "SHIPTOCOUNTRYCODE", "SHIPTOCOUNTRYNAME", "SHIPTOZIP",     "NOTE"};

// An NVP answer is a few kilobytes.
constexpr qint64 MaxAnswerBytes = 1 << 20;

HttpClient::Options payPalOptions(HttpClient::Options options, const PayPalSettings &settings) {
    options.timeoutSeconds = settings.timeoutSeconds;
    options.connectTimeoutSeconds =
        std::min({options.connectTimeoutSeconds, settings.connectTimeoutSeconds, settings.timeoutSeconds});
    options.maxBodyBytes = std::min(options.maxBodyBytes, MaxAnswerBytes);
    return options;
}

qint64 steadyNow() {
    return QDeadlineTimer::current().deadline();
}

bool failed(PayPalDetails::Outcome o) {
    using O = PayPalDetails::Outcome;
    return o == O::NoAnswer || o == O::Refused || o == O::BadAnswer || o == O::NotStored;
}

} // namespace

// Lookups started and not stored yet. Only the exchanges run on the workers; the database and the
// log stay with the thread that started them.
struct PayPalDetails::Pending {
    QStringList ids; // as given, trimmed
    QList<Outcome> outcomes;
    QList<qsizetype> ask; // the ids asked, each once
    QList<Details> details;
    Credentials credentials;
    bool pausedBefore = false;
    std::atomic<qsizetype> next{0};
    std::vector<std::thread> workers;
};

PayPalDetails::PayPalDetails(AppContext &ctx, RunLog &log, const PayPalSettings &settings,
                             const HttpClient::Options &options)
    : m_ctx(ctx), m_log(log), m_settings(settings), m_http(payPalOptions(options, settings)) {}

PayPalDetails::~PayPalDetails() {
    FinishLookups();
}

QByteArray PayPalDetails::requestBody(const QString &transactionId, const QString &user, const QString &password,
                                      const QString &signature) {
    const std::pair<const char *, QString> pairs[] = {
        {"METHOD", QStringLiteral("GetTransactionDetails")},
        {"TRANSACTIONID", transactionId},
        {"VERSION", Version},
        {"USER", user},
        {"PWD", password},
        {"SIGNATURE", signature},
    };
    QByteArray body;
    for (const auto &[name, value] : pairs) {
        if (!body.isEmpty()) {
            body += '&';
        }
        body += name;
        body += '=';
        body += QUrl::toPercentEncoding(value);
    }
    return body;
}

PayPalDetails::Credentials PayPalDetails::credentials() const {
    const TAccount &a = m_ctx.CurrentAccount;
    return {a.PayPalAPIUserName.trimmed(), a.PayPalAPIPassword.trimmed(), a.PayPalAPISignature.trimmed()};
}

HttpClient::Response PayPalDetails::exchange(const QString &transactionId, const Credentials &c) const {
    // A POST keeps the credentials out of the address, and so out of every server's access log.
    return m_http.post(m_settings.endpoint, {QStringLiteral("Content-Type: application/x-www-form-urlencoded")},
                       requestBody(transactionId, c.user, c.password, c.signature), HttpClient::Effect::ReadOnly);
}

QByteArray PayPalDetails::CallPayPalNvp(const QString &transactionId) const {
    const HttpClient::Response r = exchange(transactionId, credentials());
    return r.ok ? r.body : QByteArray();
}

bool PayPalDetails::paused() const {
    return steadyNow() < m_pausedUntil.load();
}

PayPalDetails::Details PayPalDetails::lookup(const QString &transactionId, const Credentials &credentials) const {
    Details d;
    if (paused()) {
        d.asked = false;
        return d;
    }
    const HttpClient::Response r = exchange(transactionId, credentials);
    switch (r.failure) {
    case HttpClient::Failure::None:
        m_silent = 0;
        return read(r.body);
    case HttpClient::Failure::Cancelled:
        d.outcome = Outcome::Cancelled;
        return d;
    case HttpClient::Failure::Network:
        // Only silence counts: an error page is an answer.
        if (++m_silent >= SilentBeforePause) {
            m_pausedUntil = steadyNow() + PauseSeconds * 1000;
        }
        break;
    default:
        m_silent = 0;
        break;
    }
    d.problem = r.error;
    return d;
}

QStringList PayPalDetails::storedBefore(const QStringList &transactionIds) const {
    QStringList marks;
    for (int i = 0; i < transactionIds.size(); ++i) {
        marks << QStringLiteral(":id%1").arg(i);
    }
    QSqlQuery q(m_ctx.dm().database());
    q.prepare(QStringLiteral("select ExternalTransactionID,ppPAYERID from sor_tab_GetSellerTransactions "
                             "where ExternalTransactionID in (%1)")
                  .arg(marks.join(u',')));
    for (int i = 0; i < transactionIds.size(); ++i) {
        q.bindValue(marks[i], transactionIds[i]);
    }
    QStringList stored;
    if (q.exec()) {
        while (q.next()) {
            if (!q.value(1).toString().trimmed().isEmpty()) {
                stored << q.value(0).toString();
            }
        }
    }
    return stored;
}

// The download's dates follow the orders' last change, so an order whose lookup failed may never be
// downloaded again; its lookup is owed until its details are stored.
QStringList PayPalDetails::owedLookups(const QStringList &besides) const {
    QSqlQuery q(m_ctx.dm().database());
    q.prepare(QStringLiteral("select ExternalTransactionID from sor_tab_GetSellerTransactions "
                             "where account_name=:account and Status='1' and (ppPAYERID is null or ppPAYERID='') "
                             "and CreatedDate>=:since order by CreatedDate desc"));
    q.bindValue(QStringLiteral(":account"), m_ctx.CurrentAccount.account_name);
    q.bindValue(QStringLiteral(":since"),
                QDateTime::currentDateTimeUtc().addDays(-RetryDays).toString(Qt::ISODateWithMs));
    QStringList owed;
    if (q.exec()) {
        while (q.next() && owed.size() < RetryAtMost) {
            const QString id = q.value(0).toString().trimmed();
            if (id.size() > 2 && !besides.contains(id) && !owed.contains(id)) {
                owed << id;
            }
        }
    }
    return owed;
}

PayPalDetails::Details PayPalDetails::read(const QByteArray &body) {
    Details d;
    if (body.isEmpty()) {
        d.problem = QStringLiteral("没有回答");
        return d;
    }
    const NvpAnswer answer(body);
    const QString ack = answer.value(QStringLiteral("ACK"));
    if (ack != QLatin1String("Success") && ack != QLatin1String("SuccessWithWarning")) {
        d.outcome = Outcome::Refused;
        d.problem =
            QStringLiteral("ACK=%1 %2 %3")
                .arg(ack, answer.value(QStringLiteral("L_ERRORCODE0")), answer.value(QStringLiteral("L_LONGMESSAGE0")))
                .trimmed();
        return d;
    }
    for (const char *field : Fields) {
        bool ok = true;
        d.values << answer.value(QLatin1String(field), &ok);
        if (!ok) {
            d.outcome = Outcome::BadAnswer;
            d.problem = QStringLiteral("%1 的编码不对").arg(QLatin1String(field));
            return d;
        }
    }
    bool ok = false;
    const QString amountText = answer.value(QStringLiteral("AMT"), &ok);
    // PayPal writes amounts with a point whatever the seller's locale.
    const double amount = ok ? QLocale::c().toDouble(amountText.trimmed(), &ok) : 0;
    if (!ok) {
        d.outcome = Outcome::BadAnswer;
        d.problem = amountText.isEmpty() ? QStringLiteral("回答里没有金额")
                                         : QStringLiteral("金额“%1”不是数字").arg(amountText);
    } else if (amount <= 0 || answer.value(QStringLiteral("PAYMENTSTATUS")) != QLatin1String("Completed")) {
        d.outcome = Outcome::NotCompleted;
    } else {
        d.outcome = Outcome::Stored;
    }
    return d;
}

bool PayPalDetails::hasCredentials() const {
    const TAccount &a = m_ctx.CurrentAccount;
    return !a.PayPalAPIUserName.trimmed().isEmpty() && !a.PayPalAPIPassword.trimmed().isEmpty() &&
           !a.PayPalAPISignature.trimmed().isEmpty();
}

PayPalDetails::Outcome PayPalDetails::FetchPayPalDetails(const QString &transactionId) {
    return FetchPayPalDetails(QStringList{transactionId}).value(0, Outcome::ShortId);
}

QList<PayPalDetails::Outcome> PayPalDetails::FetchOrderPage(const QStringList &transactionIds, bool firstPage) {
    StartOrderPage(transactionIds, firstPage);
    return FinishLookups().mid(0, transactionIds.size());
}

void PayPalDetails::StartOrderPage(const QStringList &transactionIds, bool firstPage) {
    if (!firstPage || !hasCredentials()) {
        start(transactionIds);
        return;
    }
    QStringList page;
    for (const QString &id : transactionIds) {
        page << id.trimmed();
    }
    // The lookups before are stored first, so that owed ones are not asked twice.
    FinishLookups();
    start(transactionIds + owedLookups(page));
}

QList<PayPalDetails::Outcome> PayPalDetails::FetchPayPalDetails(const QStringList &transactionIds) {
    start(transactionIds);
    return FinishLookups();
}

void PayPalDetails::start(const QStringList &transactionIds) {
    // Also what the page before found is stored before this page's "known already" is asked.
    FinishLookups();
    auto p = std::make_unique<Pending>();
    p->outcomes = QList<Outcome>(transactionIds.size(), Outcome::NoCredentials);
    if (transactionIds.isEmpty() || !hasCredentials()) {
        m_pending = std::move(p);
        return;
    }
    QStringList &ids = p->ids;
    for (qsizetype i = 0; i < transactionIds.size(); ++i) {
        ids << transactionIds[i].trimmed();
        if (ids[i].size() <= 2) {
            p->outcomes[i] = Outcome::ShortId;
        }
    }
    const QStringList stored = storedBefore(ids);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (p->outcomes[i] == Outcome::ShortId) {
            continue;
        }
        if (stored.contains(ids[i])) {
            p->outcomes[i] = Outcome::KnownAlready;
        } else if (ids.indexOf(ids[i]) == i) {
            p->ask << i; // the same transaction twice on a page is asked once
        }
    }
    p->credentials = credentials();
    p->pausedBefore = paused();
    p->details.resize(p->ask.size());
    Pending *pending = p.get();
    const auto work = [this, pending] {
        for (qsizetype n = pending->next++; n < pending->ask.size(); n = pending->next++) {
            pending->details[n] = lookup(pending->ids[pending->ask[n]], pending->credentials);
        }
    };
    for (qsizetype w = 0; w < std::min<qsizetype>(Parallel, p->ask.size()); ++w) {
        p->workers.emplace_back(work);
    }
    m_pending = std::move(p);
}

QList<PayPalDetails::Outcome> PayPalDetails::FinishLookups() {
    const std::unique_ptr<Pending> p = std::move(m_pending);
    if (!p) {
        return {};
    }
    for (std::thread &t : p->workers) {
        t.join();
    }
    if (p->ask.isEmpty()) {
        return p->outcomes;
    }
    const QStringList &ids = p->ids;
    QList<Outcome> &outcomes = p->outcomes;
    QList<Details> &details = p->details;
    for (qsizetype n = 0; n < p->ask.size(); ++n) {
        outcomes[p->ask[n]] = details[n].outcome;
    }
    store(ids, p->ask, details, &outcomes);
    for (qsizetype n = 0; n < p->ask.size(); ++n) {
        details[n].outcome = outcomes[p->ask[n]];
    }
    report(ids, p->ask, details, !p->pausedBefore && paused());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (outcomes[i] != Outcome::ShortId && outcomes[i] != Outcome::KnownAlready) {
            outcomes[i] = outcomes[ids.indexOf(ids[i])];
        }
    }
    return outcomes;
}

void PayPalDetails::store(const QStringList &ids, const QList<qsizetype> &asked, const QList<Details> &details,
                          QList<Outcome> *outcomes) {
    if (std::none_of(details.begin(), details.end(), [](const Details &d) { return d.outcome == Outcome::Stored; })) {
        return;
    }
    ImportBatch batch(m_ctx, m_log, QStringLiteral("PayPal"));
    const bool committed = batch.run([&](ImportBatch &b) {
        QSqlQuery q(b.database());
        q.prepare(QStringLiteral("update sor_tab_GetSellerTransactions set ppPAYERID=:d1,ppSHIPTONAME=:d2,"
                                 "ppSHIPTOSTREET=:d3,ppSHIPTOSTREET2=:d4,ppSHIPTOCITY=:d5,ppSHIPTOSTATE=:d6,"
                                 "ppSHIPTOCOUNTRYCODE=:d7,ppSHIPTOCOUNTRYNAME=:d8,ppSHIPTOZIP=:d9,ppNOTE=:d10 "
                                 "where ExternalTransactionID=:id"));
        for (qsizetype n = 0; n < asked.size(); ++n) {
            if (details[n].outcome != Outcome::Stored) {
                continue;
            }
            for (int i = 0; i < details[n].values.size(); ++i) {
                q.bindValue(QStringLiteral(":d%1").arg(i + 1), details[n].values[i]);
            }
            q.bindValue(QStringLiteral(":id"), ids[asked[n]]);
            (*outcomes)[asked[n]] = b.exec(q, ids[asked[n]]) ? Outcome::Stored : Outcome::NotStored;
        }
        return true;
    });
    if (!committed) {
        for (qsizetype n = 0; n < asked.size(); ++n) {
            if ((*outcomes)[asked[n]] == Outcome::Stored) {
                (*outcomes)[asked[n]] = Outcome::NotStored;
            }
        }
    }
}

// One line per failed lookup, then how many failed; an order whose lookup failed is asked again.
void PayPalDetails::report(const QStringList &ids, const QList<qsizetype> &asked, const QList<Details> &details,
                           bool pausedNow) const {
    int failures = 0;
    int cancelled = 0;
    int skipped = 0;
    for (qsizetype n = 0; n < asked.size(); ++n) {
        const Details &d = details[n];
        if (d.outcome == Outcome::Cancelled) {
            ++cancelled;
        } else if (failed(d.outcome)) {
            ++failures;
            if (!d.asked) {
                ++skipped;
            } else if (d.outcome != Outcome::NotStored) { // the batch logged that one
                m_log.append(QStringLiteral("PayPal：交易 %1 查询失败：%2").arg(ids[asked[n]], d.problem));
            }
        }
    }
    if (pausedNow) {
        m_log.append(QStringLiteral("PayPal：连续 %1 笔查询没有回应，%2 分钟内不再查询")
                         .arg(SilentBeforePause)
                         .arg(PauseSeconds / 60));
    }
    if (skipped > 0) {
        m_log.append(QStringLiteral("PayPal：没有回应，%1 笔查询没有发出").arg(skipped));
    }
    if (failures > 0) {
        m_log.append(
            QStringLiteral("PayPal 查询 %1 笔中有 %2 笔失败，下次下载时会重试").arg(asked.size()).arg(failures));
    }
    if (cancelled > 0) {
        m_log.append(QStringLiteral("PayPal：已取消，%1 笔查询下次下载时再做").arg(cancelled));
    }
}
