#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class AppContext;
class QThread;

// Downloads the recommended specifics of one category (GetCategorySpecifics) through the call
// engine on a worker thread with its own database connection, so that the window stays
// responsive; the import stores them for the session's site.
class CategorySpecificsDownload : public QObject {
    Q_OBJECT
public:
    explicit CategorySpecificsDownload(AppContext &ctx, QObject *parent = nullptr);
    // Ends a download in flight (it only reads) and waits for the worker.
    ~CategorySpecificsDownload() override;

    void start(const QString &categoryId);
    bool isRunning() const { return m_thread != nullptr; }

signals:
    // The call's result (CallEngine::Result), on the window's thread.
    void finished(const QString &categoryId, int result);

private:
    AppContext &m_ctx;
    QThread *m_thread = nullptr;
    std::atomic_bool m_cancel{false};
    int m_result = 0;
};
