#include "ControlApi.h"

#include "Simulator.h"
#include "api/TradingApi.h"
#include "market/CategoryTree.h"
#include "market/SiteData.h"
#include "market/StateJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

HttpResponse json(int status, const QJsonValue &v) {
    const QByteArray body = v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Indented)
                                        : QJsonDocument(v.toObject()).toJson(QJsonDocument::Indented);
    return HttpResponse::text(status, "application/json", body);
}

HttpResponse problem(int status, const QString &message) {
    return json(status, QJsonObject{{"error", message}});
}

bool body(const HttpRequest &req, QJsonDocument *doc, QString *error) {
    if (req.body.trimmed().isEmpty()) {
        *doc = QJsonDocument(QJsonObject());
        return true;
    }
    QJsonParseError pe;
    *doc = QJsonDocument::fromJson(req.body, &pe);
    if (pe.error != QJsonParseError::NoError) {
        *error = QStringLiteral("body is not JSON: %1 at offset %2").arg(pe.errorString()).arg(pe.offset);
        return false;
    }
    return true;
}

HttpResponse faults(Simulator &sim, const HttpRequest &req) {
    const QByteArray rest = req.path.mid(QByteArray("/_sim/faults").size());
    if (req.method == "GET") {
        return json(200, sim.faults().list());
    }
    if (req.method == "DELETE") {
        if (rest.isEmpty() || rest == "/") {
            sim.faults().clear();
            return json(200, QJsonObject{{"cleared", true}});
        }
        bool ok = false;
        const int id = rest.mid(1).toInt(&ok);
        if (!ok || !sim.faults().remove(id)) {
            return problem(404, QStringLiteral("no fault rule %1").arg(QString::fromLatin1(rest.mid(1))));
        }
        return json(200, QJsonObject{{"removed", id}});
    }
    if (req.method != "POST") {
        return problem(405, "GET, POST or DELETE");
    }
    QJsonDocument doc;
    QString error;
    if (!body(req, &doc, &error)) {
        return problem(400, error);
    }
    const QJsonArray rules = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
    QJsonArray ids;
    for (const QJsonValue &v : rules) {
        int id = 0;
        if (!sim.faults().add(v.toObject(), &error, &id)) {
            return problem(400, error);
        }
        ids.append(id);
    }
    return json(200, QJsonObject{{"ids", ids}});
}

HttpResponse stateEndpoint(Simulator &sim, const HttpRequest &req) {
    if (req.method == "GET") {
        QJsonObject all;
        {
            std::lock_guard lock(sim.state().mutex);
            all = StateJson::save(sim.state());
        }
        const QString account = req.queryValue("account");
        if (!account.isEmpty()) {
            for (const QJsonValue &a : all["accounts"].toArray()) {
                if (a.toObject()["userId"].toString().compare(account, Qt::CaseInsensitive) == 0) {
                    return json(200, a.toObject());
                }
            }
            return problem(404, QStringLiteral("no account %1").arg(account));
        }
        all.remove("pictures");
        return json(200, all);
    }
    if (req.method != "POST") {
        return problem(405, "GET or POST");
    }
    QJsonDocument doc;
    QString error;
    if (!body(req, &doc, &error) || !sim.replaceState(doc.object(), &error)) {
        return problem(400, error);
    }
    return json(200, QJsonObject{{"accounts", int(sim.state().accounts.size())}});
}

HttpResponse settings(Simulator &sim, const HttpRequest &req) {
    MarketState &state = sim.state();
    if (req.method == "POST") {
        QJsonDocument doc;
        QString error;
        if (!body(req, &doc, &error)) {
            return problem(400, error);
        }
        const QJsonObject o = doc.object();
        std::lock_guard lock(state.mutex);
        if (o.contains("now")) {
            bool ok = false;
            const QDateTime t = Clock::parseIso(o["now"].toString(), &ok);
            if (!ok) {
                return problem(400, "now is not an ISO 8601 time");
            }
            state.clock.anchor(t);
        }
        state.settings.pretty = o["pretty"].toBool(state.settings.pretty);
        state.settings.latencyMs = o["latencyMs"].toInt(state.settings.latencyMs);
        state.settings.version = o["version"].toString(state.settings.version);
        state.settings.build = o["build"].toString(state.settings.build);
    } else if (req.method != "GET") {
        return problem(405, "GET or POST");
    }
    std::lock_guard lock(state.mutex);
    return json(200, QJsonObject{{"pretty", state.settings.pretty},
                                 {"latencyMs", state.settings.latencyMs},
                                 {"version", state.settings.version},
                                 {"build", state.settings.build},
                                 {"paypalPath", state.settings.payPalPath},
                                 {"categories", state.settings.categoryCount},
                                 {"now", Clock::iso(state.clock.now())}});
}

HttpResponse categories(Simulator &sim, const HttpRequest &req) {
    bool ok = true;
    const QString siteText = req.queryValue("site");
    const int site = siteText.isEmpty() ? 0 : siteText.toInt(&ok);
    if (!ok || !SiteData::site(site)) {
        return problem(400, "unknown site");
    }
    int count = 0;
    {
        std::lock_guard lock(sim.state().mutex);
        count = sim.state().settings.categoryCount;
    }
    const auto tree = CategoryTree::forSite(site, count);
    QJsonArray leaves;
    QJsonArray parents;
    QJsonArray mapped;
    for (const Category &c : tree->categories()) {
        if (c.leaf() && leaves.size() < 20) {
            leaves.append(c.id);
        }
        if (!c.leaf() && c.level > 1 && parents.size() < 20) {
            parents.append(c.id);
        }
        if (c.attributeSetId && mapped.size() < 20) {
            mapped.append(c.id);
        }
    }
    int depth = 0;
    for (const Category &c : tree->categories()) {
        depth = std::max(depth, c.level);
    }
    return json(200, QJsonObject{{"site", site},
                                 {"count", int(tree->categories().size())},
                                 {"leaves", tree->leafCount()},
                                 {"depth", depth},
                                 {"version", tree->version()},
                                 {"sampleLeaves", leaves},
                                 {"sampleParents", parents},
                                 {"sampleMapped", mapped}});
}

HttpResponse files(Simulator &sim, const HttpRequest &req) {
    if (req.method == "GET") {
        return json(200, sim.downloads().list());
    }
    if (req.method == "DELETE") {
        sim.downloads().clear();
        return json(200, QJsonObject{{"cleared", true}});
    }
    QJsonDocument doc;
    QString error;
    if (req.method != "POST" || !body(req, &doc, &error)) {
        return problem(400, error.isEmpty() ? QStringLiteral("POST a JSON body") : error);
    }
    const QJsonObject o = doc.object();
    QByteArray content = o["text"].toString().toUtf8();
    if (o.contains("base64")) {
        const auto decoded =
            QByteArray::fromBase64Encoding(o["base64"].toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            return problem(400, "base64 is not base64");
        }
        content = decoded.decoded;
    }
    if (!sim.downloads().put(o["path"].toString().toUtf8(), content, o["contentType"].toString().toUtf8(), &error)) {
        return problem(400, error);
    }
    return json(200, QJsonObject{{"path", o["path"]}, {"bytes", int(content.size())}});
}

} // namespace

namespace ControlApi {

HttpResponse handle(Simulator &sim, const HttpRequest &req) {
    const QByteArray &path = req.path;
    QString error;
    if (path == "/_sim/health") {
        std::lock_guard lock(sim.state().mutex);
        return json(200, QJsonObject{{"ok", true},
                                     {"port", sim.port()},
                                     {"accounts", int(sim.state().accounts.size())},
                                     {"listings", int(sim.state().listings.size())},
                                     {"orders", int(sim.state().orders.size())},
                                     {"journal", sim.journal().lastSeq()},
                                     {"calls", QJsonArray::fromStringList(TradingApi::knownCalls())}});
    }
    if (path == "/_sim/journal") {
        if (req.method == "DELETE") {
            sim.journal().clear();
            return json(200, QJsonObject{{"cleared", true}});
        }
        const qint64 since = req.queryValue("since").toLongLong();
        return json(200, QJsonObject{{"last", sim.journal().lastSeq()},
                                     {"entries", sim.journal().entries(since, req.queryValue("call"))}});
    }
    if (path == "/_sim/faults" || path.startsWith("/_sim/faults/")) {
        return faults(sim, req);
    }
    if (path == "/_sim/state") {
        return stateEndpoint(sim, req);
    }
    if (path == "/_sim/reset") {
        if (req.method != "POST") {
            return problem(405, "POST");
        }
        if (!sim.reset(&error)) {
            return problem(500, error);
        }
        return json(200, QJsonObject{{"reset", true}});
    }
    if (path == "/_sim/save") {
        if (req.method != "POST") {
            return problem(405, "POST");
        }
        QJsonDocument doc;
        if (!body(req, &doc, &error)) {
            return problem(400, error);
        }
        const QString target = doc.object()["path"].toString(sim.config().stateFile);
        if (target.isEmpty()) {
            return problem(400, "no --state file and no \"path\" given");
        }
        if (!sim.save(target, &error)) {
            return problem(500, error);
        }
        return json(200, QJsonObject{{"saved", target}});
    }
    if (path == "/_sim/settings") {
        return settings(sim, req);
    }
    if (path == "/_sim/consent") {
        QJsonDocument doc;
        if (req.method != "POST" || !body(req, &doc, &error)) {
            return problem(400, error.isEmpty() ? QStringLiteral("POST a JSON body") : error);
        }
        const QString session = doc.object()["session"].toString();
        const QString user = doc.object()["user"].toString();
        std::lock_guard lock(sim.state().mutex);
        auto it = sim.state().sessions.find(session);
        const Account *a = sim.state().account(user);
        if (it == sim.state().sessions.end() || !a) {
            return problem(404, "no such session or user");
        }
        it->user = a->userId;
        return json(200, QJsonObject{{"session", session}, {"user", a->userId}});
    }
    if (path == "/_sim/files") {
        return files(sim, req);
    }
    if (path == "/_sim/categories") {
        return categories(sim, req);
    }
    return problem(404, QStringLiteral("no control endpoint %1").arg(QString::fromLatin1(path)));
}

} // namespace ControlApi
