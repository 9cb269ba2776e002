#pragma once

#include <QObject>
#include <QStringList>

#include <atomic>

class AppContext;
class QWidget;

// Downloads reference data (the category tree, store categories, shipping services) through the
// call engine on a worker thread with its own database connection, one call after the other,
// while a progress dialog with Cancel says which call runs. The window waits and takes no input.
class ReferenceDownload : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        int result = 0;       // the worst CallEngine::Result; the calls after a failure are not made
        QStringList problems; // what the engine and the import said, for the seller
        bool ok() const;
    };

    explicit ReferenceDownload(AppContext &ctx, QObject *parent = nullptr);

    // Each call with the key "-1" for the session's site and the current account.
    Outcome run(QWidget *window, const QStringList &calls);
    // The seller's message for a download that did not succeed.
    static QString failureText(const Outcome &outcome);

signals:
    // On the window's thread: `done` of `total` calls finished, `call` runs now (empty at the end).
    void progress(int done, int total, const QString &call);

private:
    AppContext &m_ctx;
    std::atomic_bool m_cancel{false};
};
