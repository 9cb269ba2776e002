#include "Simulator.h"

#include "ControlApi.h"
#include "api/ImageHost.h"
#include "api/LabelService.h"
#include "api/PayPalNvp.h"
#include "api/ResearchService.h"
#include "api/TradingApi.h"
#include "market/StateJson.h"
#include "net/HttpServer.h"
#include "net/TlsContext.h"
#include "web/WebPages.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>

#include <chrono>
#include <thread>

namespace {

bool readJsonFile(const QString &path, QJsonObject *out, QString *error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QStringLiteral("%1: not a JSON object (%2 at offset %3)").arg(path, pe.errorString()).arg(pe.offset);
        return false;
    }
    *out = doc.object();
    return true;
}

GeneratorOptions generatorFrom(const QJsonObject &o, GeneratorOptions g) {
    g.accounts = o["accounts"].toInt(g.accounts);
    g.listings = o["listings"].toInt(g.listings);
    g.orders = o["orders"].toInt(g.orders);
    g.messages = o["messages"].toInt(g.messages);
    g.disputes = o["disputes"].toInt(g.disputes);
    g.offers = o["offers"].toInt(g.offers);
    g.days = o["days"].toInt(g.days);
    g.seed = quint64(o["seed"].toDouble(double(g.seed)));
    g.siteId = o["site"].toInt(g.siteId);
    return g;
}

} // namespace

Simulator::Simulator(SimConfig config) : m_config(std::move(config)) {}

Simulator::~Simulator() {
    stop();
}

bool Simulator::start(QString *error) {
    if (!m_config.scenarioFile.isEmpty() && !readJsonFile(m_config.scenarioFile, &m_scenario, error)) {
        return false;
    }
    if (!apply(m_scenario, true, error)) {
        return false;
    }
    if (!m_config.journalFile.isEmpty() && !m_journal.setFile(m_config.journalFile, error)) {
        return false;
    }
    if (!m_config.tlsDir.isEmpty()) {
        m_tls = TlsContext::prepare(m_config.tlsDir, error);
        if (!m_tls) {
            return false;
        }
    }
    m_server = std::make_unique<HttpServer>([this](HttpRequest &req) { return handle(req); });
    if (m_tls) {
        m_server->setTlsContext(m_tls->ctx());
    }
    return m_server->listen(m_config.listen, m_config.port, error);
}

void Simulator::stop() {
    if (m_server) {
        m_server->stop();
        m_server.reset();
        if (!m_config.stateFile.isEmpty()) {
            QString error;
            save(m_config.stateFile, &error);
        }
    }
}

quint16 Simulator::port() const {
    return m_server ? m_server->port() : 0;
}

QString Simulator::url() const {
    return QStringLiteral("%1://%2:%3").arg(m_tls ? "https" : "http", m_config.listen).arg(port());
}

QString Simulator::caFile() const {
    return m_tls ? m_tls->caFile() : QString();
}

bool Simulator::apply(const QJsonObject &scenario, bool useStateFile, QString *error) {
    std::lock_guard lock(m_state.mutex);
    m_state.clear();

    MarketSettings &s = m_state.settings;
    s = MarketSettings();
    const QJsonObject so = scenario["settings"].toObject();
    s.pretty = so["pretty"].toBool(s.pretty);
    s.version = so["version"].toString(s.version);
    s.build = so["build"].toString(s.build);
    s.payPalPath = so["paypalPath"].toString(s.payPalPath);
    s.categoryCount = so["categories"].toInt(s.categoryCount);
    s.latencyMs = so["latencyMs"].toInt(s.latencyMs);
    if (m_config.pretty) {
        s.pretty = *m_config.pretty;
    }
    if (m_config.latencyMs) {
        s.latencyMs = *m_config.latencyMs;
    }
    if (m_config.categories) {
        s.categoryCount = *m_config.categories;
    }
    if (!m_config.payPalPath.isEmpty()) {
        s.payPalPath = m_config.payPalPath;
    }

    DeveloperKeys &d = m_state.dev;
    d = DeveloperKeys();
    const QJsonObject dev = scenario["developer"].toObject();
    d.devName = dev["devName"].toString(d.devName);
    d.appName = dev["appName"].toString(d.appName);
    d.certName = dev["certName"].toString(d.certName);
    if (dev.contains("ruNames")) {
        d.ruNames.clear();
        for (const QJsonValue &v : dev["ruNames"].toArray()) {
            d.ruNames.append(v.toString());
        }
    }

    const QString now = !m_config.now.isEmpty() ? m_config.now : scenario["now"].toString();
    if (now.isEmpty()) {
        m_state.seedTime = QDateTime::currentDateTimeUtc();
    } else {
        bool ok = false;
        m_state.seedTime = Clock::parseIso(now, &ok);
        if (!ok) {
            *error = QStringLiteral("\"now\" is not an ISO 8601 time: %1").arg(now);
            return false;
        }
    }
    m_state.clock.anchor(m_state.seedTime);

    if (useStateFile && !m_config.stateFile.isEmpty() && QFile::exists(m_config.stateFile)) {
        QJsonObject saved;
        if (!readJsonFile(m_config.stateFile, &saved, error) || !StateJson::load(saved, m_state, error)) {
            return false;
        }
    } else {
        if (!StateJson::load(scenario, m_state, error)) {
            return false;
        }
        GeneratorOptions g = generatorFrom(scenario["generate"].toObject(), GeneratorOptions());
        if (m_config.generatorGiven) {
            const GeneratorOptions &c = m_config.generator;
            g.accounts = c.accounts ? c.accounts : g.accounts;
            g.listings = c.listings ? c.listings : g.listings;
            g.orders = c.orders ? c.orders : g.orders;
            g.messages = c.messages ? c.messages : g.messages;
            g.disputes = c.disputes ? c.disputes : g.disputes;
            g.offers = c.offers ? c.offers : g.offers;
            g.days = c.days != 30 ? c.days : g.days;
            g.seed = c.seed != 42 ? c.seed : g.seed;
            g.siteId = c.siteId ? c.siteId : g.siteId;
        }
        const bool nothingAsked = m_config.scenarioFile.isEmpty() && !m_config.generatorGiven && scenario.isEmpty();
        if (nothingAsked) {
            g = GeneratorOptions{2, 20, 30, 10, 3, 5, 30, 42, 0};
        }
        if (g.any()) {
            ScenarioGenerator::generate(g, m_state);
        }
    }

    m_faults.clear();
    for (const QJsonValue &v : scenario["faults"].toArray()) {
        if (!m_faults.add(v.toObject(), error)) {
            *error = QStringLiteral("scenario fault: ") + *error;
            return false;
        }
    }
    return true;
}

bool Simulator::reset(QString *error) {
    return apply(m_scenario, false, error);
}

bool Simulator::replaceState(const QJsonObject &scenario, QString *error) {
    std::lock_guard lock(m_state.mutex);
    m_state.clear();
    if (!StateJson::load(scenario, m_state, error)) {
        return false;
    }
    return true;
}

bool Simulator::save(const QString &path, QString *error) {
    QJsonObject o;
    {
        std::lock_guard lock(m_state.mutex);
        o = StateJson::save(m_state);
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    f.write(QJsonDocument(o).toJson(QJsonDocument::Indented));
    if (!f.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

QString Simulator::baseUrlFor(const HttpRequest &req) const {
    static const QRegularExpression hostPort(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$"));
    const QString host = QString::fromLatin1(req.header("Host"));
    const QString scheme = req.tls ? QStringLiteral("https") : QStringLiteral("http");
    if (hostPort.match(host).hasMatch()) {
        return scheme + QStringLiteral("://") + host;
    }
    return QStringLiteral("%1://%2:%3").arg(scheme, m_config.listen).arg(port());
}

HttpResponse Simulator::handle(HttpRequest &req) {
    QElapsedTimer timer;
    timer.start();
    if (req.path.startsWith("/_sim/")) {
        if (!m_config.control) {
            return HttpResponse::text(404, "text/plain", "not found\n");
        }
        return ControlApi::handle(*this, req);
    }
    const auto [payPalPath, latencyMs] = [this] {
        std::lock_guard lock(m_state.mutex);
        return std::make_pair(m_state.settings.payPalPath, m_state.settings.latencyMs);
    }();
    const bool trading = req.path == "/ws/api.dll";
    const bool payPal = req.path == payPalPath.toLatin1();
    const bool label = req.path == LabelService::Path;
    const bool image = req.path == ImageHost::Path;
    const bool hosted = ImageHost::servesPicture(req.path);
    const bool research = ResearchService::handles(req.path);
    const bool download = !trading && !payPal && !label && !image && !research && m_downloads.has(req.path);
    const bool web =
        !trading && !payPal && !label && !image && !hosted && !research && !download && WebPages::handles(req.path);
    QString call;
    if (trading) {
        call = TradingApi::callName(req);
    } else if (payPal) {
        call = PayPalNvp::methodName(req);
    } else if (label) {
        call = LabelService::operationName(req);
    } else if (image) {
        call = ImageHost::operationName(req);
    } else if (research) {
        call = ResearchService::callName(req);
    } else if (download) {
        call = QStringLiteral("Download");
    } else if (web || hosted) {
        call = req.path == "/ws/eBayISAPI.dll" ? QStringLiteral("SignIn") : QStringLiteral("Page");
    }
    const std::optional<FaultSpec> fault =
        trading || payPal || label || image || research || download ? m_faults.next(call) : std::nullopt;
    const bool transportOnly =
        fault && !fault->commit &&
        (fault->kind == FaultKind::Http500 || fault->kind == FaultKind::Reset || fault->kind == FaultKind::Stall);
    HttpResponse resp;
    if (!transportOnly) {
        const QString base = baseUrlFor(req);
        if (trading) {
            resp = TradingApi::handle(m_state, req, base, fault);
        } else if (payPal) {
            resp = PayPalNvp::handle(m_state, req, fault);
            // As the Trading API's: after the work, outside the marketplace's lock.
            if (latencyMs > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs));
            }
        } else if (label) {
            resp = LabelService::handle(m_state, req, fault);
        } else if (image) {
            resp = ImageHost::handle(m_state, req, base, fault);
        } else if (hosted) {
            resp = ImageHost::picture(m_state, req);
        } else if (research) {
            resp = ResearchService::handle(m_state, req, base, fault);
        } else if (download) {
            resp = m_downloads.serve(req);
        } else if (web) {
            resp = WebPages::handle(m_state, req, base);
        } else {
            resp = HttpResponse::text(404, "text/plain", "not found\n");
        }
    }
    if (fault) {
        switch (fault->kind) {
        case FaultKind::Http500:
            resp = HttpResponse::text(fault->status, "text/html; charset=iso-8859-1",
                                      "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<html><head>\n<title>500 "
                                      "Internal Server Error</title>\n</head><body>\n<h1>Internal Server Error</h1>\n"
                                      "<p>The server encountered an internal error or\nmisconfiguration and was "
                                      "unable to complete\nyour request.<br>\n</p>\n<hr>\n</body></html>\n");
            break;
        case FaultKind::Reset:
            resp.fault = TransportFault::Reset;
            break;
        case FaultKind::Stall:
            resp.fault = TransportFault::Stall;
            resp.stallMs = fault->stallMs;
            break;
        case FaultKind::Truncated:
            resp.fault = TransportFault::Truncate;
            break;
        default:
            break;
        }
    }
    JournalEntry e;
    e.time = QDateTime::currentDateTimeUtc();
    e.peer = req.peer;
    e.tls = req.tls;
    e.requestLine = req.requestLine;
    e.headerLines = req.headerLines;
    e.body = req.body;
    e.callName = call;
    e.status = resp.fault == TransportFault::None || resp.fault == TransportFault::Truncate ? resp.status : 0;
    e.fault = fault ? fault->kindName() : QString();
    e.durationMs = timer.elapsed();
    e.responseBytes = resp.body.size();
    m_journal.record(std::move(e));
    return resp;
}
