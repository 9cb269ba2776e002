#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>

class AppContext;
class Prompter;
class QThread;

// Runs one marketplace call over the checked records (last row first) or once for the chosen
// account, on a worker thread with its own database connection, and reports line by line.
class BatchRunner : public QObject {
    Q_OBJECT
public:
    struct Job {
        QString call;
        QString caption;       // the button or menu text, part of every line
        QList<qint64> records; // in list order; empty for a run over the account
        QString accountChoice; // what the account box shows
    };

    // The prompter is used on the window's thread only; the runner brings questions over.
    BatchRunner(AppContext &ctx, Prompter &prompter, QObject *parent = nullptr);
    ~BatchRunner() override;

    void start(const Job &job);
    // Runs no further record and ends the call in flight within a second; a call that changes the
    // marketplace is only ended before it has gone out, else its answer is awaited.
    void cancel() { m_cancel = true; }
    bool isRunning() const { return m_thread != nullptr; }

    // The log line of one record's result.
    static QString resultLine(const QString &record, const QString &caption, int result);

signals:
    void logLine(const QString &line);
    void progress(int done, int total, const QString &current);
    // The record has left its list (listed, ended, sent): its row goes.
    void recordDone(qint64 localNo);
    void finished(const QString &call);

private:
    void run(const Job &job);
    void runWithEngine(const Job &job);

    AppContext &m_ctx;
    Prompter &m_prompter;
    QThread *m_thread = nullptr;
    std::atomic_bool m_cancel{false};
};
