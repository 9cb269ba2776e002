#pragma once

#include "import/PayPalSettings.h"
#include "net/HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class AppContext;
class RunLog;

// Asks PayPal (NVP GetTransactionDetails) for the payer id, the PayPal shipping address and the
// buyer's note of an order paid through PayPal, and stores them beside the order. Runs with the
// PayPal API credentials of the current account. A lookup that fails is logged and never fails the
// download; the order is asked again at the next download until the payer id is stored.
class PayPalDetails {
public:
    enum class Outcome {
        Stored,
        NoCredentials, // the account has no PayPal API credentials
        ShortId,       // not a PayPal transaction id
        KnownAlready,  // the details were stored before
        NoAnswer,      // connection, TLS or HTTP failure, or PayPal was not answering and was not asked
        Refused,       // an acknowledgement other than success
        BadAnswer,     // badly encoded, or an amount that is not a number
        NotCompleted,  // pending, refunded or zero amount: asked again next time
        NotStored,     // the database did not take the update (logged)
        Cancelled,     // the run was cancelled before the answer came
    };

    // Lookups in flight at once: PayPal answers slowly, the orders of a page need not wait in line.
    static constexpr int Parallel = 8;
    // After this many lookups in a row without any answer PayPal counts as down for a while: a
    // download then goes on without waiting out a timeout for each order.
    static constexpr int SilentBeforePause = Parallel;
    static constexpr int PauseSeconds = 300;
    // Orders still without details are asked again at a download's first page for this long.
    static constexpr int RetryDays = 30;
    static constexpr int RetryAtMost = 500;

    // The PayPal timeouts of the settings replace those of the options.
    PayPalDetails(AppContext &ctx, RunLog &log, const PayPalSettings &settings, const HttpClient::Options &options);
    // Lookups still on their way are finished (stored, logged) first.
    ~PayPalDetails();
    PayPalDetails(const PayPalDetails &) = delete;
    PayPalDetails &operator=(const PayPalDetails &) = delete;

    Outcome FetchPayPalDetails(const QString &transactionId);
    // The lookups of a page of orders: asked together, stored in one transaction. One outcome per id.
    QList<Outcome> FetchPayPalDetails(const QStringList &transactionIds);
    // As above for a page of an order download; the first page also asks again for the account's
    // recent orders whose lookup has not stored details yet (they may be past the download's dates).
    QList<Outcome> FetchOrderPage(const QStringList &transactionIds, bool firstPage);
    // As FetchOrderPage, but returns while the lookups run, so that they overlap the download's next
    // page. The lookups started before are finished first: never more than Parallel in flight.
    void StartOrderPage(const QStringList &transactionIds, bool firstPage);
    // Waits for the lookups started (Cancel ends them), stores what they found in one transaction and
    // logs what failed. One outcome per id started; nothing when none were.
    QList<Outcome> FinishLookups();
    // The answer's body; empty when the exchange failed. Safe to call from several threads.
    QByteArray CallPayPalNvp(const QString &transactionId) const;

    // The request as a form body, every value percent-encoded.
    static QByteArray requestBody(const QString &transactionId, const QString &user, const QString &password,
                                  const QString &signature);

    // Cancel ends the lookups in flight.
    void setCancelFlag(const std::atomic_bool *cancel) { m_http.setCancelFlag(cancel); }
    void setEndpoint(const QString &endpoint) { m_settings.endpoint = endpoint; }
    const QString &endpoint() const { return m_settings.endpoint; }
    const HttpClient::Options &options() const { return m_http.options(); }

private:
    struct Details {
        Outcome outcome = Outcome::NoAnswer;
        QStringList values; // the pp columns, in their order
        QString problem;    // why the lookup failed, for the log
        bool asked = true;  // false while PayPal counts as down
    };
    // The account's API credentials, copied when lookups start: the account may be loaded again meanwhile.
    struct Credentials {
        QString user;
        QString password;
        QString signature;
    };
    struct Pending;

    static Details read(const QByteArray &answer);
    Credentials credentials() const;
    HttpClient::Response exchange(const QString &transactionId, const Credentials &credentials) const;
    Details lookup(const QString &transactionId, const Credentials &credentials) const;
    void start(const QStringList &transactionIds);
    bool paused() const;
    QStringList storedBefore(const QStringList &transactionIds) const;
    QStringList owedLookups(const QStringList &besides) const;
    bool hasCredentials() const;
    void store(const QStringList &ids, const QList<qsizetype> &asked, const QList<Details> &details,
               QList<Outcome> *outcomes);
    void report(const QStringList &ids, const QList<qsizetype> &asked, const QList<Details> &details,
                bool pausedNow) const;

    AppContext &m_ctx;
    RunLog &m_log;
    PayPalSettings m_settings;
    HttpClient m_http;
    mutable std::atomic<int> m_silent{0};
    mutable std::atomic<qint64> m_pausedUntil{0}; // steady-clock milliseconds
    std::unique_ptr<Pending> m_pending;            // the lookups started and not finished yet
};
