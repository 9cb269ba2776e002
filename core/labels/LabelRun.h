#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <functional>

class ProgramHome;
class RunLog;

// The ePacket runs over checked orders: tracking numbers requested (EUBNUM) and shipments
// confirmed (EUBSHIP), one log line per order. A request is claimed on its order first, so two
// desks never ask for the same order; after an uncertain result the next run looks the order's
// package up instead of buying a second one.
class LabelRun {
public:
    LabelRun(QSqlDatabase db, const ProgramHome &home, RunLog &log);

    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }
    void setProgress(std::function<void(int, int)> progress) { m_progress = std::move(progress); }

    // Answers how many orders failed (refused, network, database), 0 when all went well.
    int RequestTrackingNumbers(const QList<qint64> &orders);
    int ConfirmShipments(const QList<qint64> &orders);

private:
    // Writes the number received; it is in the log already, so the seller has it either way.
    bool storeTrackingNumber(qint64 order, const QString &trackCode, QString *error);
    bool stopped();

    QSqlDatabase m_db;
    const ProgramHome &m_home;
    RunLog &m_log;
    const std::atomic_bool *m_cancel = nullptr;
    std::function<void(int, int)> m_progress;
};
