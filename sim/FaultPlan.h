#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

enum class FaultKind { Http500, Reset, Stall, Malformed, Truncated, Failure, Warning, PartialFailure, Deep };

struct FaultSpec {
    FaultKind kind = FaultKind::Http500;
    int status = 500;
    int stallMs = 0;
    // Deep: the answer carries this many elements nested in one another, the outermost with this many attributes.
    int depth = 5000;
    int attributes = 0;
    // Whether the call still changes the marketplace. By default the answers that never arrive (HTTP error,
    // reset, stall) and Failure leave it unchanged; a damaged answer (malformed, truncated) or Warning and
    // PartialFailure arrive after the change.
    bool commit = false;
    QString errorCode;
    QString shortMessage;
    QString longMessage;

    QString kindName() const;
};

// Faults armed by the scenario or the control endpoint. A rule counts the requests of its call name ("*": every
// API request) from the moment it is armed, fires on the nth and on `times` requests after that (0: every one).
class FaultPlan {
public:
    // Reads {"call", "nth", "times", "kind", "status", "stallMs", "depth", "attributes", "commit", "errorCode",
    // "shortMessage", "longMessage"}; false with a reason when the object is not a rule.
    bool add(const QJsonObject &rule, QString *error, int *id = nullptr);
    std::optional<FaultSpec> next(const QString &callName);
    QJsonArray list() const;
    void clear();
    bool remove(int id);

    static std::optional<FaultKind> parseKind(const QString &name);

private:
    struct Rule {
        int id = 0;
        QString call;
        int nth = 1;
        int times = 1;
        int seen = 0;
        int fired = 0;
        FaultSpec spec;
    };

    mutable std::mutex m_mutex;
    QList<Rule> m_rules;
    int m_nextId = 1;
};
