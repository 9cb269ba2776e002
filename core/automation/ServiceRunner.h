#pragma once

#include "automation/AutoMessages.h"
#include "automation/ServiceLock.h"
#include "automation/ServicePass.h"
#include "engine/CallEngine.h"
#include "import/ResponseImporter.h"

#include <QDateTime>

#include <atomic>
#include <functional>
#include <memory>

class AppContext;
class RunLog;

// SorvaneAuto's work as one object, for its window, its timers without a window and --once: the
// service's engine (production keys, its own request files and log lines), the pass, the generated
// messages and the hold on the database. Everything it says goes to the log: it never asks.
// Runs on the thread that made it, with that thread's database connection.
class ServiceRunner {
public:
    ServiceRunner(AppContext &ctx, RunLog &log, std::function<QDateTime()> now = &QDateTime::currentDateTime);
    ~ServiceRunner();

    // Takes the database for this service; false (with the reason in the log) when another service has it.
    bool start();
    bool running() const { return m_lock.held(); }
    void stop() { m_lock.release(); }

    // One pass; false when the service does not hold the database or a pass is running.
    bool RunServicePass(const ServiceChoice &choice, bool full);
    // The generated messages of the ticked boxes (by box name); how many were queued.
    int Timer2Timer(const QStringList &tickedBoxes);

    // Set from another thread to end a pass between records and abort the request in flight.
    std::atomic_bool &cancelFlag() { return m_cancel; }
    // Another flag takes that place (a window's, set when it closes).
    void setCancelFlag(const std::atomic_bool *flag);

private:
    class LogPrompter;

    AppContext &m_ctx;
    RunLog &m_log;
    std::function<QDateTime()> m_now;
    std::unique_ptr<LogPrompter> m_prompter;
    ResponseImporter m_importer;
    CallEngine m_engine;
    ServicePass m_pass;
    AutoMessages m_messages;
    ServiceLock m_lock;
    std::atomic_bool m_cancel = false;
};
