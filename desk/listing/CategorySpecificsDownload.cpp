/*
 * Runs one GetCategorySpecifics call on a worker thread and reports its result back on the owner's
 * thread. The worker builds its own engine with a log and prompter that discard everything. The
 * worker shares m_ctx with the window and sets its current call name. Only one download runs at a
 * time, because start() does nothing while m_thread is set.
 */
#include "CategorySpecificsDownload.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "engine/CallEngine.h"
#include "engine/RunLog.h"
#include "import/ResponseImporter.h"

#include <QThread>

namespace {

// The form stays empty when the download fails: nothing to tell or ask.
class QuietLog : public RunLog {
public:
    void append(const QString &) override {}
};

class QuietPrompter : public Prompter {
public:
    void inform(const QString &) override {}
    // Declines every question and text request, so the engine never waits on a dialog from the
    // worker thread.
    bool confirm(const QString &) override { return false; }
    bool askText(const QString &, const QString &, QString *) override { return false; }
};

} // namespace

CategorySpecificsDownload::CategorySpecificsDownload(AppContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}

CategorySpecificsDownload::~CategorySpecificsDownload() {
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void CategorySpecificsDownload::start(const QString &categoryId) {
    if (m_thread) {
        return;
    }
    // The flag is reset because the destructor may have set it for an earlier run.
    m_cancel = false;
    m_thread = QThread::create([this, categoryId] {
        {
            QuietLog log;
            QuietPrompter prompter;
            ResponseImporter importer(m_ctx, log);
            CallEngine engine(m_ctx, log, prompter, importer, TradingEnvironment::read(m_ctx.dm().home()));
            engine.setCancelFlag(&m_cancel);
            m_ctx.CurrentCallName = QStringLiteral("GetCategorySpecifics");
            m_result = engine.ExecuteCall(categoryId);
        }
        // The worker's own connection goes with the worker.
        m_ctx.dm().releaseThreadConnection();
    });
    // Runs on this object's thread after the worker ends. m_thread is cleared before emitting, so
    // isRunning() is already false and a new start() from a handler can go ahead.
    connect(m_thread, &QThread::finished, this, [this, categoryId] {
        m_thread->deleteLater();
        m_thread = nullptr;
        emit finished(categoryId, m_result);
    });
    m_thread->start();
}
