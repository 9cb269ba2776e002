#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

#include <functional>

class AppContext;
class Prompter;

// The request texts of the download, action and reference calls. Building one also decides the
// site id and the account of the call.
class RequestTexts {
public:
    // Builds the listing request of an item (its pictures already hosted); empty when it cannot.
    using ItemRequestFn = std::function<QString(const QString &callName, qint64 localNo)>;

    RequestTexts(AppContext &ctx, Prompter &prompter);

    void setItemRequestBuilder(ItemRequestFn builder) { m_itemRequest = std::move(builder); }
    // What the account box shows: downloads need one account.
    void setAccountChoice(const QString &choice) { m_accountChoice = choice; }
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // The service names the account itself: requests never take it from the account box or a record.
    void setAccountFixed(bool fixed) { m_accountFixed = fixed; }
    // Look-back of the paged downloads in days; a negative value keeps the usual one.
    void setLookBackDays(const QString &callName, int days);

    // The request of ctx.CurrentCallName for the key; empty when there is nothing to send.
    QString BuildRequest(const QString &key);
    void ResolveCallSiteId(const QString &key);

    // The key must name a record (an integer) for calls that act on one.
    static bool keyIsValid(const QString &callName, const QString &key);

    // The account a listing or per-record call's record belongs to: empty when there is no such
    // record, and error set when the database could not tell.
    QString recordAccount(const QString &call, qint64 key, QString *error);
    // Why the last BuildRequest could not read what it needed; empty when an empty request just
    // means nothing to send.
    QString lastError() const { return m_lastError; }

    // The date sent as lower bound and the page asked for by the last paged download.
    QString Param1() const { return m_param1; }
    QString Param2() const { return m_param2; }
    // The request of the page after the last paged download's, with the same dates: what BuildRequest
    // gives once that page is stored. Empty when the last page number is not a number.
    QString NextPageRequest() const;

private:
    QString pagedDownload(const QString &call);
    QString pageRequest(const QString &call, const QString &pageNumber) const;
    QString perRecordAction(const QString &call, qint64 key);
    QString fixedRequest(const QString &call, const QString &key);
    int lookBackDays(const QString &call);
    bool hasStoredOrders();
    static QString recordQuery(const QString &call);
    bool readRecord(const QString &call, qint64 key, QSqlRecord *record, QString *error);

    AppContext &m_ctx;
    Prompter &m_prompter;
    ItemRequestFn m_itemRequest;
    QString m_accountChoice;
    bool m_accountFixed = false;
    std::function<QDateTime()> m_now;
    QHash<QString, int> m_lookBack;
    QString m_param1;
    QString m_param2;
    QString m_upper; // the upper date bound of the last paged download
    QString m_lastError;
};
