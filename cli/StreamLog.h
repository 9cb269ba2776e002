#pragma once

#include "engine/RunLog.h"

#include <QTextStream>

// The run log of a verb: each line straight to the verb's output, flushed so a long run shows progress.
class StreamLog : public RunLog {
public:
    explicit StreamLog(QTextStream &out) : m_out(out) {}
    void append(const QString &line) override { m_out << line << Qt::endl; }

private:
    QTextStream &m_out;
};
