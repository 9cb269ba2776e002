#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <functional>

class ProgramHome;
class RunLog;

// Sends outbox rows over SMTP with the stored mail account, one connection for the batch. Each
// row is claimed before it goes, so a second press or a second program never sends it twice.
class MailSender {
public:
    struct Totals {
        int sent = 0;
        int failed = 0;   // refused or uncertain
        int skipped = 0;  // not waiting (sent already, being sent elsewhere, uncertain)
        int notTried = 0; // left after Stop or a refused login, still waiting
        bool stopped = false;
        QString problem; // why nothing could be sent at all
    };

    MailSender(QSqlDatabase db, const ProgramHome &home, RunLog &log);

    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }
    // Called after each row with the rows done and the total.
    void setProgress(std::function<void(int, int)> progress) { m_progress = std::move(progress); }

    // Sends the rows in the order given. Rows sent before go again only with resendSent.
    Totals send(const QList<qint64> &rows, bool resendSent);

    // The waiting rows, oldest first.
    static QList<qint64> waiting(QSqlDatabase db, QString *error);
    // The line the seller reads at the end.
    static QString summary(const Totals &totals);

private:
    QSqlDatabase m_db;
    const ProgramHome &m_home;
    RunLog &m_log;
    const std::atomic_bool *m_cancel = nullptr;
    std::function<void(int, int)> m_progress;
};
