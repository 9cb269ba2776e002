#pragma once

#include "FaultPlan.h"
#include "Journal.h"
#include "SimOptions.h"
#include "market/MarketState.h"
#include "net/HttpTypes.h"
#include "web/Downloads.h"

#include <QJsonObject>

#include <memory>

class HttpServer;
class TlsContext;

// The marketplace process: state, journal and faults behind one HTTP(S) server, routed by path.
class Simulator {
public:
    explicit Simulator(SimConfig config);
    ~Simulator();

    bool start(QString *error);
    void stop();

    quint16 port() const;
    QString url() const;
    QString caFile() const;
    const SimConfig &config() const { return m_config; }
    MarketState &state() { return m_state; }
    FaultPlan &faults() { return m_faults; }
    Journal &journal() { return m_journal; }
    Downloads &downloads() { return m_downloads; }

    // Back to the starting scenario (faults included).
    bool reset(QString *error);
    // Replaces the marketplace with the accounts of a scenario object; settings and faults stay.
    bool replaceState(const QJsonObject &scenario, QString *error);
    bool save(const QString &path, QString *error);

    HttpResponse handle(HttpRequest &req);

private:
    bool apply(const QJsonObject &scenario, bool useStateFile, QString *error);
    QString baseUrlFor(const HttpRequest &req) const;

    SimConfig m_config;
    MarketState m_state;
    FaultPlan m_faults;
    Journal m_journal;
    Downloads m_downloads;
    QJsonObject m_scenario;
    std::unique_ptr<TlsContext> m_tls;
    std::unique_ptr<HttpServer> m_server;
};
