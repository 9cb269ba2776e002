/*
 * Runs the service's work on one dedicated thread. Each request is queued as a lambda on a context
 * object living there, so requests run one at a time in the order they were posted. The first
 * start() makes the runner and its log on that thread, and shutDown() tears them down there before
 * the thread quits.
 */
#include "ServiceWorker.h"

#include "app/AppContext.h"
#include "automation/ServiceRunner.h"
#include "engine/RunLog.h"

#include <QThread>

namespace {

class SignalLog : public RunLog {
public:
    explicit SignalLog(ServiceWorker *worker) : m_worker(worker) {}
    // Emitted on the worker thread, so receivers on the window's thread get the line queued.
    void append(const QString &line) override { emit m_worker->logLine(line); }

private:
    ServiceWorker *m_worker;
};

} // namespace

ServiceWorker::ServiceWorker(AppContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {
    m_thread = new QThread(this);
    m_context = new QObject;
    m_context->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread->start();
}

ServiceWorker::~ServiceWorker() {
    shutDown();
}

template <typename Work> void ServiceWorker::post(Work work) {
    // Counted when posted and uncounted after the work, so busy() covers queued work as well as
    // running work.
    ++m_busy;
    QMetaObject::invokeMethod(
        m_context,
        [this, work] {
            work();
            --m_busy;
        },
        Qt::QueuedConnection);
}

void ServiceWorker::start() {
    post([this] {
        if (!m_runner) {
            auto *log = new SignalLog(this);
            m_runner = std::make_unique<ServiceRunner>(m_ctx, *log);
            // The runner watches m_closing, which shutDown() sets to abort a request in flight.
            m_runner->setCancelFlag(&m_closing);
            // The log lives as long as the runner: both go with the thread.
            connect(m_thread, &QThread::finished, m_context, [log] { delete log; });
        }
        emit started(m_runner->start());
    });
}

void ServiceWorker::runPass(const ServiceChoice &choice, bool full) {
    post([this, choice, full] {
        if (m_runner && !m_closing) {
            m_runner->RunServicePass(choice, full);
        }
        // Sent even when the pass is skipped, so the window always hears back.
        emit passFinished();
    });
}

void ServiceWorker::runMessages(const QStringList &boxes) {
    post([this, boxes] {
        if (m_runner && !m_closing) {
            m_runner->Timer2Timer(boxes);
        }
    });
}

void ServiceWorker::stop() {
    post([this] {
        if (m_runner) {
            m_runner->stop();
        }
    });
}

void ServiceWorker::shutDown() {
    if (!m_thread || !m_thread->isRunning()) {
        return;
    }
    m_closing = true;
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            // The runner goes before its log, which is deleted only when the thread finishes.
            m_runner.reset();
            m_ctx.dm().releaseThreadConnection();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread->wait();
}
