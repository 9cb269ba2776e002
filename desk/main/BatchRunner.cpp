#include "BatchRunner.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "engine/CallEngine.h"
#include "engine/CallNames.h"
#include "engine/EngineSettings.h"
#include "engine/RunLog.h"
#include "import/ResponseImporter.h"
#include "lists/ListKinds.h"

#include <QThread>

namespace {

class SignalLog : public RunLog {
public:
    explicit SignalLog(BatchRunner *runner) : m_runner(runner) {}
    void append(const QString &line) override { emit m_runner->logLine(line); }

private:
    BatchRunner *m_runner;
};

// Questions from the worker are answered on the window's thread.
class ForwardingPrompter : public Prompter {
public:
    ForwardingPrompter(QObject *guiObject, Prompter &prompter) : m_gui(guiObject), m_prompter(prompter) {}
    void inform(const QString &text) override {
        QMetaObject::invokeMethod(
            m_gui, [&] { m_prompter.inform(text); }, Qt::BlockingQueuedConnection);
    }
    bool confirm(const QString &text) override {
        bool answer = false;
        QMetaObject::invokeMethod(
            m_gui, [&] { answer = m_prompter.confirm(text); }, Qt::BlockingQueuedConnection);
        return answer;
    }
    bool askText(const QString &title, const QString &label, QString *text) override {
        bool answer = false;
        QMetaObject::invokeMethod(
            m_gui, [&] { answer = m_prompter.askText(title, label, text); }, Qt::BlockingQueuedConnection);
        return answer;
    }

private:
    QObject *m_gui;
    Prompter &m_prompter;
};

const QString Wait = QStringLiteral("请等候.....");

} // namespace

BatchRunner::BatchRunner(AppContext &ctx, Prompter &prompter, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_prompter(prompter) {}

BatchRunner::~BatchRunner() {
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

QString BatchRunner::resultLine(const QString &record, const QString &caption, int result) {
    switch (result) {
    case CallEngine::Done:
        return record + u':' + caption + QStringLiteral("  成功.....       ") + Wait;
    case CallEngine::NothingToSend:
        return record + QStringLiteral(":No Items To ") + caption + QStringLiteral("      ") + Wait;
    case CallEngine::TransportFailed:
        return record + u':' + caption + QStringLiteral("  网络错误.....         ") + Wait;
    case CallEngine::Cancelled:
        return record + u':' + caption + QStringLiteral("  已取消.....         ") + Wait;
    case CallEngine::ImportFailed:
        return record + u':' + caption + QStringLiteral("  成功，但回答没能保存.....         ") + Wait;
    default:
        return record + u':' + caption + QStringLiteral("  失败.....         ") + Wait;
    }
}

void BatchRunner::start(const Job &job) {
    if (m_thread) {
        return;
    }
    m_cancel = false;
    m_thread = QThread::create([this, job] { run(job); });
    connect(m_thread, &QThread::finished, this, [this, call = job.call] {
        m_thread->deleteLater();
        m_thread = nullptr;
        emit finished(call);
    });
    m_thread->start();
}

void BatchRunner::run(const Job &job) {
    runWithEngine(job);
    // The worker's own connection goes with the worker.
    m_ctx.dm().releaseThreadConnection();
}

void BatchRunner::runWithEngine(const Job &job) {
    SignalLog log(this);
    ForwardingPrompter prompter(this, m_prompter);
    ResponseImporter importer(m_ctx, log);
    importer.payPal().setCancelFlag(&m_cancel);
    CallEngine engine(m_ctx, log, prompter, importer, TradingEnvironment::read(m_ctx.dm().home()));
    engine.setAccountChoice(job.accountChoice);
    engine.setCancelFlag(&m_cancel);

    m_ctx.CurrentCallName = job.call;
    emit logLine(job.caption + QStringLiteral(" ......     ") + Wait);
    if (ListKinds::runsPerRecord(job.call)) {
        const int total = int(job.records.size());
        int done = 0;
        // The last row first, as the list shows them.
        for (auto it = job.records.crbegin(); it != job.records.crend() && !m_cancel; ++it) {
            const QString record = QString::number(*it);
            emit progress(done, total, record);
            const int result = engine.ExecuteCall(record);
            if (result == CallEngine::TransportFailed && !engine.lastError().isEmpty()) {
                emit logLine(record + QStringLiteral(": ") + engine.lastError());
            }
            emit logLine(resultLine(record, job.caption, result));
            if (result == CallEngine::Done || result == CallEngine::ImportFailed) {
                if (ListKinds::followsWithGetItem(job.call)) {
                    m_ctx.CurrentCallName = QStringLiteral("GetItem");
                    engine.ExecuteCall(record);
                    m_ctx.CurrentCallName = job.call;
                }
                if (ListKinds::removesRow(job.call)) {
                    emit recordDone(*it);
                }
            }
            ++done;
        }
        emit progress(done, total, QString());
        if (m_cancel && done < total) {
            emit logLine(job.caption + QStringLiteral("：已取消，还有 %1 条没有执行").arg(total - done));
        }
    } else {
        emit progress(0, 1, QStringLiteral("-1"));
        const int result = engine.ExecuteCall(QStringLiteral("-1"));
        if (result == CallEngine::TransportFailed && !engine.lastError().isEmpty()) {
            emit logLine(QStringLiteral("-1: ") + engine.lastError());
        }
        emit logLine(resultLine(QStringLiteral("-1"), job.caption, result));
        emit progress(1, 1, QString());
    }
    emit logLine(job.caption + QStringLiteral(" 执行完毕"));
    // The next download of this call and account starts at page 1 again.
    if (CallNames::isPagedDownload(job.call) && !m_ctx.CurrentAccount.account_name.isEmpty()) {
        engine.ResetListParams(job.call, m_ctx.CurrentAccount.account_name);
    }
}
