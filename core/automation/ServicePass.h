#pragma once

#include "automation/WeeklyExpansion.h"
#include "engine/CommandQueue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class AppContext;
class CallEngine;
class RunLog;

// One call box of the service: the call it makes, the caption its log lines carry.
struct ServiceCallBox {
    QString call;
    QString caption;
    bool tickedAtStart = true;
};

// What the seller chose in the service's window (or on its command line).
struct ServiceChoice {
    QStringList calls; // the ticked call boxes, by call name
    QString account;   // one account; empty or "所有帐号" for every account
};

// FPassCount: the start pass does not count, a tick runs with the count and then adds one. The
// downloads and uploads run on passes whose count is a multiple of six: at start, at the first tick,
// then every sixth.
class PassCounter {
public:
    bool startIsFull() const { return m_count % 6 == 0; }
    bool tick() {
        const bool full = m_count % 6 == 0;
        ++m_count;
        return full;
    }

private:
    int m_count = 0;
};

// One pass of the service over the chosen accounts: the weekly schedules expanded and the due items
// listed on every pass; on a full pass also the ticked downloads and uploads. Every request goes
// through the command queue; each record writes one result line. One pass at a time.
class ServicePass {
public:
    ServicePass(AppContext &ctx, CallEngine &engine, RunLog &log, std::function<QDateTime()> now);

    static const QList<ServiceCallBox> &callBoxes();

    // False when a pass is running already (nothing is done then).
    bool RunServicePass(const ServiceChoice &choice, bool full);
    // Checked between records and accounts: a set flag ends the pass early (the window closing).
    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }
    // Asked before every command: false (the service lost its hold on the database) ends the pass.
    void setGuard(std::function<bool()> guard) { m_guard = std::move(guard); }

private:
    bool cancelled() const { return m_lost || (m_cancel && m_cancel->load()); }
    // Queues the current call for the key, when the guard still lets the service work.
    bool enqueue(const QString &key);
    QStringList accounts(const ServiceChoice &choice);
    void runBox(const ServiceCallBox &box);
    void DispatchCall();
    void RunPendingRecords();
    void ListDueScheduledItems();
    bool RunQueuedCommand(const QString &commandId, const QString &key);
    void RefreshListedItem(const QString &localNo);
    void ExpandWeeklySchedules();
    QStringList selectKeys(const QString &sql);

    AppContext &m_ctx;
    CallEngine &m_engine;
    RunLog &m_log;
    std::function<QDateTime()> m_now;
    CommandQueue m_queue;
    WeeklyExpansion m_weekly;
    const std::atomic_bool *m_cancel = nullptr;
    std::function<bool()> m_guard;
    bool m_lost = false;
    std::atomic_bool m_busy = false;
    QString m_caption;
};
