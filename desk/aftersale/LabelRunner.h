#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>

class AppContext;
class QWidget;

// Runs an ePacket run (EUBNUM or EUBSHIP) on a worker thread with its own database connection,
// under a progress dialog whose Cancel stops between orders and ends a lookup in flight; a request
// that buys or confirms a package is awaited. Log lines come back by signal.
class LabelRunner : public QObject {
    Q_OBJECT
public:
    LabelRunner(AppContext &ctx, QWidget *window);

    // Returns when the run has ended.
    void run(const QString &hint, const QList<qint64> &orders);

signals:
    void logLine(const QString &line);
    void progressed(int done, int total);

private:
    AppContext &m_ctx;
    QWidget *m_window;
    std::atomic_bool m_cancel{false};
};
