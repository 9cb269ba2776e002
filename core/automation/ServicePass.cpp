#include "ServicePass.h"

#include "app/AppContext.h"
#include "engine/CallEngine.h"
#include "engine/CallNames.h"
#include "engine/RunLog.h"
#include "preparation/ScheduleTime.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString Wait = QStringLiteral("请等候.....");

// Clears the busy flag on every way out.
struct BusyGuard {
    std::atomic_bool &flag;
    ~BusyGuard() { flag = false; }
};

} // namespace

ServicePass::ServicePass(AppContext &ctx, CallEngine &engine, RunLog &log, std::function<QDateTime()> now)
    : m_ctx(ctx), m_engine(engine), m_log(log), m_now(std::move(now)), m_queue(ctx, engine),
      m_weekly(ctx.dm().database(), log) {}

const QList<ServiceCallBox> &ServicePass::callBoxes() {
    static const QList<ServiceCallBox> boxes{
        {QStringLiteral("AddItem"), QStringLiteral("定时刊登商品"), true},
        {QStringLiteral("GetSellerTransactions"), QStringLiteral("下载订单"), true},
        {QStringLiteral("GetMemberMessages"), QStringLiteral("下载消息"), true},
        {QStringLiteral("GetSellerList"), QStringLiteral("同步在线商品"), true},
        {QStringLiteral("AddMemberMessageRTQ"), QStringLiteral("上传回复消息"), true},
        {QStringLiteral("AddMemberMessageAAQToPartner"), QStringLiteral("上传消息"), true},
        {QStringLiteral("CompleteSale"), QStringLiteral("自动发货"), false},
    };
    return boxes;
}

QStringList ServicePass::accounts(const ServiceChoice &choice) {
    const QString chosen = choice.account.trimmed();
    QSqlQuery q(m_ctx.dm().database());
    if (chosen.isEmpty() || chosen == AllAccountsEntry) {
        q.prepare(QStringLiteral("select account_name from sor_tab_eBayAccounts order by account_name"));
    } else {
        q.prepare(QStringLiteral("select account_name from sor_tab_eBayAccounts where account_name=:account"));
        q.bindValue(QStringLiteral(":account"), chosen);
    }
    QStringList names;
    if (!q.exec()) {
        m_log.append(QStringLiteral("读取帐号失败：%1").arg(q.lastError().text()));
        return names;
    }
    while (q.next()) {
        names << q.value(0).toString();
    }
    return names;
}

bool ServicePass::RunServicePass(const ServiceChoice &choice, bool full) {
    bool idle = false;
    if (!m_busy.compare_exchange_strong(idle, true)) {
        return false;
    }
    BusyGuard guard{m_busy};
    m_lost = false;
    for (const QString &account : accounts(choice)) {
        if (cancelled()) {
            break;
        }
        LoadAccount(m_ctx, account);
        m_ctx.CurrentAccount.account_name = account;
        m_ctx.Session.site_id = QStringLiteral("0");
        for (const ServiceCallBox &box : callBoxes()) {
            if (cancelled() || !choice.calls.contains(box.call)) {
                continue;
            }
            if (box.call == QLatin1String("AddItem")) {
                ExpandWeeklySchedules();
                runBox(box);
            } else if (full) {
                runBox(box);
            }
        }
    }
    return true;
}

void ServicePass::runBox(const ServiceCallBox &box) {
    m_ctx.CurrentCallName = box.call;
    m_caption = box.caption;
    m_log.append(box.caption + QStringLiteral(" ......     ") + Wait);
    DispatchCall();
    if (CallNames::isPagedDownload(box.call)) {
        m_engine.ResetListParams(box.call, m_ctx.CurrentAccount.account_name);
    }
}

void ServicePass::DispatchCall() {
    const QString call = m_ctx.CurrentCallName;
    if (call == QLatin1String("AddItem")) {
        ListDueScheduledItems();
    } else if (CallNames::isPagedDownload(call)) {
        // Each page is a command of its own, with its own result line.
        const QString download = QStringLiteral("-1");
        bool more = true;
        while (more && !cancelled()) {
            if (!enqueue(download)) {
                break;
            }
            more = RunQueuedCommand(m_queue.FindPendingCommand(), download) && m_engine.hasMorePages();
        }
    } else {
        RunPendingRecords();
    }
    m_log.append(m_caption + QStringLiteral(" 执行完毕"));
}

QStringList ServicePass::selectKeys(const QString &sql) {
    QSqlQuery q(m_ctx.dm().database());
    q.prepare(sql);
    q.bindValue(QStringLiteral(":account"), m_ctx.CurrentAccount.account_name);
    QStringList keys;
    if (!q.exec()) {
        m_log.append(QStringLiteral("%1：读取记录失败：%2").arg(m_caption, q.lastError().text()));
        return keys;
    }
    while (q.next()) {
        keys << q.value(0).toString();
    }
    return keys;
}

void ServicePass::RunPendingRecords() {
    const QString call = m_ctx.CurrentCallName;
    const SqlDialect &dialect = m_ctx.dm().dialect();
    QString sql;
    if (call == QLatin1String("AddMemberMessageRTQ")) {
        sql = QStringLiteral("select LocalNo from sor_tab_ReplyMessages where MessageStatus='NoSend'");
    } else if (call == QLatin1String("AddMemberMessageAAQToPartner")) {
        sql = QStringLiteral("select LocalNo from sor_tab_NewMessages where MessageStatus='NoSend'");
    } else if (call == QLatin1String("CompleteSale")) {
        sql = QStringLiteral("select LocalNo from sor_tab_GetSellerTransactions where status='1' and "
                             "(Shippedtime is null or %1<5) and %2>2")
                  .arg(dialect.length(QStringLiteral("Shippedtime")),
                       dialect.length(QStringLiteral("ShipmentTrackingNumber")));
    } else {
        return;
    }
    for (const QString &key : selectKeys(sql + QStringLiteral(" and account_name=:account order by LocalNo"))) {
        if (cancelled()) {
            return;
        }
        if (enqueue(key)) {
            RunQueuedCommand(m_queue.FindPendingCommand(), key);
        }
    }
}

void ServicePass::ListDueScheduledItems() {
    QSqlQuery q(m_ctx.dm().database());
    q.prepare(QStringLiteral("select LocalNo,ScheduleTime from sor_tab_items where account_name=:account and "
                             "EbayStatus is null and ScheduleTime is not null and ScheduleTime<>'' order by LocalNo"));
    q.bindValue(QStringLiteral(":account"), m_ctx.CurrentAccount.account_name);
    if (!q.exec()) {
        m_log.append(QStringLiteral("%1：读取定时商品失败：%2").arg(m_caption, q.lastError().text()));
        return;
    }
    QStringList due;
    const QDateTime now = m_now();
    while (q.next()) {
        // A weekly template or an unreadable value is never listed itself.
        if (ScheduleTime::parse(q.value(1).toString()).isDue(now)) {
            due << q.value(0).toString();
        }
    }
    q.finish();
    for (const QString &key : due) {
        if (cancelled()) {
            return;
        }
        if (enqueue(key) && RunQueuedCommand(m_queue.FindPendingCommand(), key)) {
            RefreshListedItem(key);
        }
    }
}

bool ServicePass::enqueue(const QString &key) {
    if (m_lost || (m_guard && !m_guard())) {
        if (!m_lost) {
            m_log.append(QStringLiteral("另一个自动服务接管了这个数据库：本服务停止执行任务。"));
        }
        m_lost = true;
        return false;
    }
    return m_queue.EnqueueCommand(key);
}

bool ServicePass::RunQueuedCommand(const QString &commandId, const QString &key) {
    if (commandId.trimmed().isEmpty()) {
        m_log.append(key + QStringLiteral(":No Items To ") + m_caption + QStringLiteral("       ") + Wait);
        return false;
    }
    switch (m_queue.ExecuteCommand(commandId, key)) {
    case CallEngine::Done:
        m_log.append(key + u':' + m_caption + QStringLiteral("  成功.....       ") + Wait);
        return true;
    case CallEngine::NothingToSend:
        m_log.append(key + QStringLiteral(":No Items To ") + m_caption + QStringLiteral("      ") + Wait);
        return false;
    case CallEngine::Refused:
        m_log.append(key + u':' + m_caption + QStringLiteral("  失败.....         ") + Wait);
        return false;
    case CallEngine::TransportFailed:
        m_log.append(key + u':' + m_caption + QStringLiteral("  网络错误.....         ") + Wait);
        return false;
    case CallEngine::Cancelled:
        m_log.append(key + u':' + m_caption + QStringLiteral("  已取消"));
        return false;
    default:
        return false;
    }
}

void ServicePass::RefreshListedItem(const QString &localNo) {
    const QString call = m_ctx.CurrentCallName;
    m_ctx.CurrentCallName = QStringLiteral("GetItem");
    if (enqueue(localNo)) {
        const QString id = m_queue.FindPendingCommand();
        if (!id.isEmpty()) {
            m_queue.ExecuteCommand(id, localNo);
        }
    }
    m_ctx.CurrentCallName = call;
}

void ServicePass::ExpandWeeklySchedules() {
    m_weekly.ExpandWeeklySchedules(m_ctx.CurrentAccount.account_name, m_now().date());
}
