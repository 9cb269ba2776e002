/*
 * Runs an ePacket label run on a worker thread while the calling thread waits in a local event
 * loop under a window-modal progress dialog, so run returns only after the worker has ended. The
 * worker reports log lines and progress through the runner's signals. The progressed signal drives
 * the dialog through a connection made for this run and removed at its end. Cancel sets the shared
 * atomic flag that LabelRun reads.
 */
#include "LabelRunner.h"

#include "app/AppContext.h"
#include "engine/RunLog.h"
#include "labels/LabelRun.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

namespace {

// A RunLog that re-emits each line as the runner's logLine signal; it is emitted from the worker,
// so receivers in the GUI thread get the line through their event loop.
class SignalLog : public RunLog {
public:
    explicit SignalLog(LabelRunner *runner) : m_runner(runner) {}
    void append(const QString &line) override { emit m_runner->logLine(line); }

private:
    LabelRunner *m_runner;
};

} // namespace

LabelRunner::LabelRunner(AppContext &ctx, QWidget *window) : QObject(window), m_ctx(ctx), m_window(window) {}

void LabelRunner::run(const QString &hint, const QList<qint64> &orders) {
    // Reset first so that a Cancel from an earlier run does not stop this one.
    m_cancel = false;
    QProgressDialog progress(QStringLiteral("请等候....."), QStringLiteral("取消"), 0, int(orders.size()), m_window);
    progress.setObjectName(QStringLiteral("LabelProgress"));
    progress.setWindowTitle(hint == QLatin1String("EUBNUM") ? QStringLiteral("申请E邮宝")
                                                            : QStringLiteral("E邮宝交运"));
    progress.setWindowModality(Qt::WindowModal);
    // Zero shows the dialog at once; with auto close and auto reset off, reaching the maximum
    // neither hides nor rewinds it before the worker ends.
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    connect(&progress, &QProgressDialog::canceled, this, [this] { m_cancel = true; });
    // The done count becomes the dialog's value and total is dropped; the handle is kept so the
    // connection can be removed before the dialog is destroyed.
    const auto step = connect(this, &LabelRunner::progressed, &progress, &QProgressDialog::setValue);
    progress.show();
    QEventLoop loop;
    // hint and orders are captured by value, so the worker holds its own copies.
    QThread *thread = QThread::create([this, hint, orders] {
        SignalLog log(this);
        LabelRun run(m_ctx.dm().database(), m_ctx.dm().home(), log);
        run.setCancelFlag(&m_cancel);
        run.setProgress([this](int done, int total) { emit progressed(done, total); });
        if (hint == QLatin1String("EUBNUM")) {
            run.RequestTrackingNumbers(orders);
        } else {
            run.ConfirmShipments(orders);
        }
        // The worker's own connection goes with the worker.
        m_ctx.dm().releaseThreadConnection();
    });
    // The connection is queued across threads, so a worker that finishes before exec starts still
    // quits the loop once exec runs.
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The wait makes sure the thread has fully stopped before it is deleted.
    thread->wait();
    delete thread;
    disconnect(step);
}
