#pragma once

#include "automation/ServicePass.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class AppContext;
class QThread;
class ServiceRunner;

// The service's one worker thread, with its own database connection: passes and message runs are
// done there one after the other, and every line comes back by signal. The window never waits on it
// except when it closes.
class ServiceWorker : public QObject {
    Q_OBJECT
public:
    explicit ServiceWorker(AppContext &ctx, QObject *parent = nullptr);
    ~ServiceWorker() override;

    // Takes the database for this service; answered by started().
    void start();
    void runPass(const ServiceChoice &choice, bool full);
    void runMessages(const QStringList &boxes);
    // Lets go of the database after the work in hand.
    void stop();
    // Ends the work in hand at once (the request in flight is aborted) and waits for the thread.
    void shutDown();
    bool busy() const { return m_busy > 0; }

signals:
    void logLine(const QString &line);
    void started(bool ok);
    void passFinished();

private:
    template <typename Work> void post(Work work);

    AppContext &m_ctx;
    QThread *m_thread = nullptr;
    QObject *m_context = nullptr; // lives on the worker thread
    std::unique_ptr<ServiceRunner> m_runner;
    std::atomic_int m_busy = 0;
    std::atomic_bool m_closing = false;
};
