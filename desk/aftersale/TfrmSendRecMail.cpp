/*
 * Sends a list of outbox rows with MailSender on a worker thread while a window-modal window shows
 * the progress. run() checks that a mail account is configured and that rows were given, then
 * starts the thread. It spins a local event loop until the thread finishes, so the caller waits
 * while the window stays responsive. Progress and log lines reach the GUI thread as signals, and
 * the stop button sets m_cancel, which is handed to the sender as its cancel flag. At the end the
 * summary and at most 12 log lines are shown.
 */
#include "TfrmSendRecMail.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "engine/RunLog.h"
#include "mail/MailAccount.h"
#include "mail/MailSender.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

// A RunLog that re-emits each line as the window's logLine signal; when emitted on the worker
// thread, Qt queues the delivery to the window's GUI thread.
class SignalLog : public RunLog {
public:
    explicit SignalLog(TfrmSendRecMail *window) : m_window(window) {}
    void append(const QString &line) override { emit m_window->logLine(line); }

private:
    TfrmSendRecMail *m_window;
};

QString countText(int done, int total) {
    return QStringLiteral(" 邮件数: %1/%2").arg(done).arg(total);
}

} // namespace

TfrmSendRecMail::TfrmSendRecMail(AppContext &ctx, Prompter &prompter, const QList<qint64> &rows, bool resendSent,
                                 QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_rows(rows), m_resendSent(resendSent) {
    setObjectName(QStringLiteral("TfrmSendRecMail"));
    setWindowTitle(QStringLiteral("发送邮件"));
    m_status = new QLabel(countText(0, int(rows.size())), this);
    m_status->setObjectName(QStringLiteral("Label1"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, int(rows.size()));
    m_progress->setValue(0);
    m_stop = new QPushButton(QStringLiteral("停止"), this);
    m_stop->setObjectName(QStringLiteral("RzBitBtn1"));
    // The button only sets the flag and disables itself; the status text then shows that a stop is
    // pending.
    connect(m_stop, &QPushButton::clicked, this, [this] {
        m_cancel = true;
        m_stop->setEnabled(false);
        m_status->setText(m_status->text() + QStringLiteral("  正在停止....."));
    });
    // progressed is emitted from the worker, so this slot runs queued on the GUI thread, and the
    // widgets are only touched there.
    connect(this, &TfrmSendRecMail::progressed, this, [this](int done, int total) {
        m_progress->setValue(done);
        m_status->setText(countText(done, total));
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addWidget(m_stop, 0, Qt::AlignRight);
    setMinimumWidth(420);
}

TfrmSendRecMail::~TfrmSendRecMail() = default;

void TfrmSendRecMail::run() {
    QString error;
    // load returns nothing both when no account is stored and when reading fails; an empty error
    // tells the two cases apart.
    if (!MailAccountStore(m_ctx.dm().database()).load(&error)) {
        m_prompter.inform(error.isEmpty() ? QStringLiteral("你还没有配置邮箱帐户")
                                          : QStringLiteral("读取邮箱帐户失败：%1").arg(error));
        return;
    }
    if (m_rows.isEmpty()) {
        m_prompter.inform(QStringLiteral("你没有选择任何邮件，请先勾选，然后发送"));
        return;
    }
    // Window-modal blocks the parent window while run() keeps control.
    setWindowModality(Qt::WindowModal);
    show();
    MailSender::Totals totals;
    QStringList lines;
    const auto collect =
        connect(this, &TfrmSendRecMail::logLine, this, [&lines](const QString &line) { lines << line; });
    QEventLoop loop;
    // The lambda captures run()'s locals by reference, which holds only because run() waits for
    // the thread before returning.
    QThread *thread = QThread::create([&] {
        SignalLog log(this);
        MailSender sender(m_ctx.dm().database(), m_ctx.dm().home(), log);
        sender.setCancelFlag(&m_cancel);
        sender.setProgress([this](int done, int total) { emit progressed(done, total); });
        totals = sender.send(m_rows, m_resendSent);
        // The worker's own connection goes with the worker.
        m_ctx.dm().releaseThreadConnection();
    });
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // The local loop keeps the GUI painting and delivering progress while the worker runs; the
    // thread's finished signal quits it.
    loop.exec();
    thread->wait();
    delete thread;
    // Queued progressed and logLine events can still be pending after the thread ends; delivering
    // them now puts every log line into lines before the connection is dropped.
    QCoreApplication::sendPostedEvents(this);
    disconnect(collect);
    hide();
    QString text = MailSender::summary(totals);
    if (!lines.isEmpty()) {
        text += u'\n' + lines.mid(0, 12).join(u'\n');
    }
    m_prompter.inform(text);
}
