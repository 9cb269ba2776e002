#include "FaultPlan.h"

namespace {

struct KindName {
    FaultKind kind;
    const char *name;
};

const KindName kKinds[] = {
    {FaultKind::Http500, "http500"},     {FaultKind::Reset, "reset"},
    {FaultKind::Stall, "stall"},         {FaultKind::Malformed, "malformed"},
    {FaultKind::Truncated, "truncated"}, {FaultKind::Failure, "failure"},
    {FaultKind::Warning, "warning"},     {FaultKind::PartialFailure, "partialfailure"},
    {FaultKind::Deep, "deep"},
};

} // namespace

QString FaultSpec::kindName() const {
    for (const KindName &k : kKinds) {
        if (k.kind == kind) {
            return QString::fromLatin1(k.name);
        }
    }
    return {};
}

std::optional<FaultKind> FaultPlan::parseKind(const QString &name) {
    const QString n = name.toLower().remove('-').remove('_');
    for (const KindName &k : kKinds) {
        if (n == QLatin1String(k.name)) {
            return k.kind;
        }
    }
    if (n == "http" || n == "500") {
        return FaultKind::Http500;
    }
    return std::nullopt;
}

bool FaultPlan::add(const QJsonObject &o, QString *error, int *id) {
    const auto kind = parseKind(o["kind"].toString());
    if (!kind) {
        *error = QStringLiteral("unknown fault kind \"%1\"; one of http500, reset, stall, malformed, truncated, "
                                "failure, warning, partialfailure, deep")
                     .arg(o["kind"].toString());
        return false;
    }
    Rule r;
    r.call = o["call"].toString("*");
    if (r.call.isEmpty()) {
        r.call = QStringLiteral("*");
    }
    r.nth = o["nth"].toInt(1);
    r.times = o["times"].toInt(1);
    if (r.nth < 1 || r.times < 0) {
        *error = QStringLiteral("nth must be 1 or more and times 0 (every request) or more");
        return false;
    }
    r.spec.kind = *kind;
    r.spec.status = o["status"].toInt(500);
    if (r.spec.status < 400 || r.spec.status > 599) {
        *error = QStringLiteral("status must be an HTTP error status (400-599)");
        return false;
    }
    r.spec.stallMs = o["stallMs"].toInt(0);
    r.spec.depth = o["depth"].toInt(5000);
    r.spec.attributes = o["attributes"].toInt(0);
    if (r.spec.depth < 1 || r.spec.depth > 10000000 || r.spec.attributes < 0 || r.spec.attributes > 10000000) {
        *error = QStringLiteral("depth must be 1 to 10000000 and attributes 0 to 10000000");
        return false;
    }
    const bool deliveredAnswer = *kind == FaultKind::Malformed || *kind == FaultKind::Truncated ||
                                 *kind == FaultKind::Warning || *kind == FaultKind::PartialFailure ||
                                 *kind == FaultKind::Deep;
    r.spec.commit = o.contains("commit") ? o["commit"].toBool() : deliveredAnswer;
    r.spec.errorCode = o["errorCode"].toVariant().toString();
    r.spec.shortMessage = o["shortMessage"].toString();
    r.spec.longMessage = o["longMessage"].toString();
    std::lock_guard lock(m_mutex);
    r.id = m_nextId++;
    m_rules.append(r);
    if (id) {
        *id = r.id;
    }
    return true;
}

std::optional<FaultSpec> FaultPlan::next(const QString &callName) {
    std::lock_guard lock(m_mutex);
    std::optional<FaultSpec> hit;
    for (Rule &r : m_rules) {
        if (r.call != QLatin1String("*") && r.call.compare(callName, Qt::CaseInsensitive) != 0) {
            continue;
        }
        ++r.seen;
        const bool due = r.seen >= r.nth && (r.times == 0 || r.fired < r.times);
        if (due && !hit) {
            ++r.fired;
            hit = r.spec;
        }
    }
    return hit;
}

QJsonArray FaultPlan::list() const {
    std::lock_guard lock(m_mutex);
    QJsonArray a;
    for (const Rule &r : m_rules) {
        a.append(QJsonObject{{"id", r.id},
                             {"call", r.call},
                             {"nth", r.nth},
                             {"times", r.times},
                             {"kind", r.spec.kindName()},
                             {"commit", r.spec.commit},
                             {"seen", r.seen},
                             {"fired", r.fired},
                             {"remaining", r.times == 0 ? -1 : r.times - r.fired}});
    }
    return a;
}

void FaultPlan::clear() {
    std::lock_guard lock(m_mutex);
    m_rules.clear();
}

bool FaultPlan::remove(int id) {
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < m_rules.size(); ++i) {
        if (m_rules[i].id == id) {
            m_rules.removeAt(i);
            return true;
        }
    }
    return false;
}
