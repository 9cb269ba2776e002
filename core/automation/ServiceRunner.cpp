#include "ServiceRunner.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "engine/CommandQueue.h"
#include "engine/RunLog.h"
#include "queue/SendClaim.h"

class ServiceRunner::LogPrompter : public Prompter {
public:
    explicit LogPrompter(RunLog &log) : m_log(log) {}
    void inform(const QString &text) override { m_log.append(text); }
    bool confirm(const QString &text) override {
        m_log.append(text);
        return false;
    }
    bool askText(const QString &, const QString &, QString *) override { return false; }

private:
    RunLog &m_log;
};

ServiceRunner::ServiceRunner(AppContext &ctx, RunLog &log, std::function<QDateTime()> now)
    : m_ctx(ctx), m_log(log), m_now(std::move(now)), m_prompter(std::make_unique<LogPrompter>(log)),
      m_importer(ctx, log), m_engine(ctx, log, *m_prompter, m_importer, TradingEnvironment::read(ctx.dm().home())),
      m_pass(ctx, m_engine, log, m_now), m_messages(ctx.dm().database(), log),
      m_lock(ctx.dm().database(), ServiceLock::staleAfterSeconds(SendClaim::staleAfterSeconds(ctx.dm().home()))) {
    CommandQueue::configureForService(m_engine);
    m_engine.setAccountChoice(AllAccountsEntry);
    m_engine.setCancelFlag(&m_cancel);
    m_importer.setClock(m_now);
    m_pass.setCancelFlag(&m_cancel);
    m_pass.setGuard([this] { return m_lock.renew(); });
}

ServiceRunner::~ServiceRunner() = default;

bool ServiceRunner::start() {
    if (m_lock.held() || m_lock.acquire()) {
        return true;
    }
    m_log.append(m_lock.refusalText());
    return false;
}

bool ServiceRunner::RunServicePass(const ServiceChoice &choice, bool full) {
    if (!m_lock.renew()) {
        return false;
    }
    return m_pass.RunServicePass(choice, full);
}

void ServiceRunner::setCancelFlag(const std::atomic_bool *flag) {
    m_engine.setCancelFlag(flag);
    m_pass.setCancelFlag(flag);
}

int ServiceRunner::Timer2Timer(const QStringList &tickedBoxes) {
    if (!m_lock.renew()) {
        return 0;
    }
    return m_messages.Timer2Timer(tickedBoxes, m_now());
}
