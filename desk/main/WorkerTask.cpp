#include "WorkerTask.h"

#include "app/AppContext.h"

#include <QEventLoop>
#include <QThread>
#include <QWidget>

void RunOffGuiThread(QWidget *window, AppContext &ctx, const std::function<void()> &work) {
    const bool wasEnabled = window->isEnabled();
    window->setEnabled(false);
    QEventLoop loop;
    QThread *thread = QThread::create([&] {
        work();
        // The worker's own connection goes with the worker.
        ctx.dm().releaseThreadConnection();
    });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    delete thread;
    window->setEnabled(wasEnabled);
}
