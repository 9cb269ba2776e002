/*
 * Runs a list of calls one after the other on a worker thread while the window's thread spins a
 * local event loop, so the progress dialog keeps redrawing and its Cancel button can set the
 * shared flag that the worker and the engine read. The worker stops at the first call that does
 * not end as Done and hands back that result, with every line the engine and importer logged.
 */
#include "ReferenceDownload.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "engine/CallEngine.h"
#include "engine/EngineSettings.h"
#include "engine/RunLog.h"
#include "import/ResponseImporter.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

namespace {

// Keeps every log line so the caller can show them after the run.
class CollectingLog : public RunLog {
public:
    void append(const QString &line) override { lines << line; }
    QStringList lines;
};

// Reference calls ask nothing; the account was chosen before.
class SilentPrompter : public Prompter {
public:
    // Shows nothing and answers every question with no.
    void inform(const QString &) override {}
    bool confirm(const QString &) override { return false; }
    bool askText(const QString &, const QString &, QString *) override { return false; }
};

} // namespace

bool ReferenceDownload::Outcome::ok() const {
    return result == CallEngine::Done;
}

ReferenceDownload::ReferenceDownload(AppContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}

// Cancelled, Refused and ImportFailed each have their own message; any other result,
// TransportFailed among them, reads as a network error. The logged lines follow, one per line.
QString ReferenceDownload::failureText(const Outcome &outcome) {
    QString text = outcome.result == CallEngine::Cancelled ? QStringLiteral("下载已取消。")
                   : outcome.result == CallEngine::Refused ? QStringLiteral("下载失败：eBay 拒绝了请求。")
                   : outcome.result == CallEngine::ImportFailed
                       ? QStringLiteral("下载失败：回答没能保存，原有的数据保留。")
                       : QStringLiteral("下载失败：网络错误。");
    if (!outcome.problems.isEmpty()) {
        text += u'\n' + outcome.problems.join(u'\n');
    }
    return text;
}

ReferenceDownload::Outcome ReferenceDownload::run(QWidget *window, const QStringList &calls) {
    Outcome outcome;
    m_cancel = false;
    const int total = int(calls.size());
    QProgressDialog dialog(QStringLiteral("请等候....."), QStringLiteral("取消"), 0, total, window);
    dialog.setObjectName(QStringLiteral("DownloadProgress"));
    dialog.setWindowTitle(QStringLiteral("正在下载"));
    // Window-modal, so only the calling window is blocked. Without auto close or reset, the dialog
    // stays up until run closes it.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    connect(&dialog, &QProgressDialog::canceled, this, [this] { m_cancel = true; });
    const auto shown =
        connect(this, &ReferenceDownload::progress, &dialog, [&dialog](int done, int all, const QString &call) {
            dialog.setLabelText(call.isEmpty()
                                    ? QStringLiteral("完成")
                                    : QStringLiteral("正在下载 %1（第 %2 / %3 步）").arg(call).arg(done + 1).arg(all));
            dialog.setValue(done);
        });
    dialog.show();

    QEventLoop loop;
    QThread *thread = QThread::create([&] {
        {
            CollectingLog log;
            SilentPrompter prompter;
            ResponseImporter importer(m_ctx, log);
            CallEngine engine(m_ctx, log, prompter, importer, TradingEnvironment::read(m_ctx.dm().home()));
            engine.setCancelFlag(&m_cancel);
            outcome.result = CallEngine::Done;
            for (int i = 0; i < total && outcome.result == CallEngine::Done; ++i) {
                if (m_cancel) {
                    outcome.result = CallEngine::Cancelled;
                    break;
                }
                emit progress(i, total, calls[i]);
                m_ctx.CurrentCallName = calls[i];
                outcome.result = engine.ExecuteCall(QStringLiteral("-1"));
                // A transport failure adds the engine's own error text to the lines shown to the
                // seller.
                if (outcome.result == CallEngine::TransportFailed && !engine.lastError().isEmpty()) {
                    log.append(calls[i] + QStringLiteral("：") + engine.lastError());
                }
            }
            if (outcome.result == CallEngine::Done) {
                emit progress(total, total, QString());
            }
            outcome.problems = log.lines;
        }
        // The worker's own connection goes with the worker.
        m_ctx.dm().releaseThreadConnection();
    });
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // Returns when the worker finishes. outcome and the cancel flag are shared with the worker by
    // reference, and wait makes sure it has returned before outcome is read.
    loop.exec();
    thread->wait();
    delete thread;
    disconnect(shown);
    dialog.close();
    return outcome;
}
