#include "LabelRun.h"

#include "app/AppContext.h"
#include "engine/RunLog.h"
#include "labels/EubSettings.h"
#include "labels/LabelClient.h"
#include "queue/SendClaim.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString Wait = QStringLiteral("       请等候.....");

const SendQueue &labelQueue() {
    static const SendQueue q{QStringLiteral("AddAPACShippingPackage"), QStringLiteral("sor_tab_GetSellerTransactions"),
                             QStringLiteral("EubStatus")};
    return q;
}

bool readOrder(QSqlDatabase db, qint64 id, QSqlRecord *order, QString *error) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select * from sor_tab_GetSellerTransactions where LocalNo=:LocalNo"));
    q.bindValue(QStringLiteral(":LocalNo"), id);
    if (!q.exec() || !q.next()) {
        *error = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("没有这个订单");
        return false;
    }
    *order = q.record();
    return true;
}

QString text(const QSqlRecord &r, const char *name) {
    return r.value(QLatin1String(name)).toString().trimmed();
}

} // namespace

LabelRun::LabelRun(QSqlDatabase db, const ProgramHome &home, RunLog &log)
    : m_db(std::move(db)), m_home(home), m_log(log) {}

bool LabelRun::stopped() {
    if (m_cancel && m_cancel->load()) {
        m_log.append(QStringLiteral("已取消，其余订单没有执行"));
        return true;
    }
    return false;
}

bool LabelRun::storeTrackingNumber(qint64 order, const QString &trackCode, QString *error) {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update sor_tab_GetSellerTransactions set ShippingCarrierUsed='China Post',"
                             "ShipmentTrackingNumber=:code where LocalNo=:LocalNo"));
    q.bindValue(QStringLiteral(":code"), trackCode);
    q.bindValue(QStringLiteral(":LocalNo"), order);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

int LabelRun::RequestTrackingNumbers(const QList<qint64> &orders) {
    const EubSettings eub = EubSettings::load(m_home);
    if (eub.shipFrom.contact.isEmpty()) {
        m_log.append(QStringLiteral("你还没有填写你的联系地址,不能申请E邮宝跟踪号....."));
        m_log.append(QStringLiteral("请检查修改文件:") + m_home.file(EubSettings::fileName()) +
                     QStringLiteral(",该文件保存着你的联系地址"));
        m_log.append(QStringLiteral(" "));
        return int(orders.size());
    }
    m_log.append(QStringLiteral("申请E邮宝跟踪号 ......     请等候....."));
    LabelClient client(m_home);
    client.setCancelFlag(m_cancel);
    const int staleAfter = SendClaim::staleAfterSeconds(m_home);
    int failed = 0;
    int done = 0;
    for (qint64 id : orders) {
        if (stopped()) {
            failed += int(orders.size()) - done;
            break;
        }
        const QString no = QString::number(id);
        QSqlRecord order;
        QString error;
        const auto fail = [&](const QString &line) {
            m_log.append(no + QStringLiteral(" : ") + line + Wait);
            ++failed;
        };
        if (!readOrder(m_db, id, &order, &error)) {
            fail(QStringLiteral("读取订单失败：") + error);
        } else if (text(order, "Country") != QLatin1String("United States") &&
                   text(order, "Country") != QLatin1String("Australia")) {
            fail(QStringLiteral("目的地国家不属于E邮宝范围，申请 失败....."));
        } else if (!text(order, "ShipmentTrackingNumber").isEmpty()) {
            m_log.append(no + QStringLiteral(" : 已有E邮宝跟踪号.....") + Wait);
        } else {
            // A request goes out only under a claim on the order: two desks never buy two packages.
            QSqlQuery ready(m_db);
            ready.prepare(QStringLiteral("update sor_tab_GetSellerTransactions set EubStatus=:waiting where "
                                         "LocalNo=:LocalNo and (EubStatus is null or EubStatus='')"));
            ready.bindValue(QStringLiteral(":waiting"), SendStates::Waiting);
            ready.bindValue(QStringLiteral(":LocalNo"), id);
            ready.exec();
            bool lookUpFirst = text(order, "EubStatus") == SendStates::Uncertain;
            SendClaim claim(m_db, labelQueue(), id, staleAfter);
            SendClaim::Take take = claim.takeFrom({SendStates::Waiting, SendStates::Uncertain});
            if (take == SendClaim::Take::Abandoned) {
                // The program that claimed it is gone: its request may have made a package.
                lookUpFirst = true;
                take = claim.takeFrom({SendStates::Uncertain});
            }
            if (take != SendClaim::Take::Won) {
                fail(claim.notWonText(QStringLiteral("申请E邮宝跟踪号")).section(u'：', 1));
            } else {
                LabelClient::Result r;
                bool ask = true;
                if (lookUpFirst) {
                    // The last request may have made a package: ask for it before making another.
                    r = client.findPackage(text(order, "account_name"), text(order, "ItemID"),
                                           text(order, "TransactionID"));
                    ask = r.outcome == LabelClient::Result::Outcome::Answered && !r.success;
                    if (r.outcome != LabelClient::Result::Outcome::Answered) {
                        claim.uncertain();
                        fail(QStringLiteral("网络错误.....（上次申请的结果不确定，查询也没有结果：%1）").arg(r.error));
                    }
                }
                if (ask) {
                    r = client.addPackage(order, eub, QDate::currentDate());
                }
                if (r.outcome == LabelClient::Result::Outcome::Answered && r.success && !r.trackCode.isEmpty()) {
                    m_log.append(no + QStringLiteral(" : 申请跟踪号 成功.....  ") + r.trackCode + Wait);
                    if (storeTrackingNumber(id, r.trackCode, &error)) {
                        claim.sent();
                    } else {
                        claim.uncertain();
                        fail(QStringLiteral("跟踪号 %1 没能写入数据库：%2").arg(r.trackCode, error));
                    }
                } else if (r.outcome == LabelClient::Result::Outcome::Answered) {
                    claim.refused();
                    fail(QStringLiteral("申请跟踪号 失败....."));
                    m_log.append(r.message);
                } else if (ask && r.outcome == LabelClient::Result::Outcome::NotSent) {
                    claim.refused();
                    fail(QStringLiteral("网络错误.....（%1）").arg(r.error));
                } else if (ask) {
                    claim.uncertain();
                    fail(QStringLiteral("网络错误.....（%1；请求可能已经到达，下次申请时先查询这个订单的包裹）")
                             .arg(r.error));
                }
            }
        }
        ++done;
        if (m_progress) {
            m_progress(done, int(orders.size()));
        }
    }
    m_log.append(QStringLiteral("申请E邮宝跟踪号 执行完毕"));
    return failed;
}

int LabelRun::ConfirmShipments(const QList<qint64> &orders) {
    m_log.append(QStringLiteral("E邮宝交运 ......     请等候....."));
    LabelClient client(m_home);
    client.setCancelFlag(m_cancel);
    int failed = 0;
    int done = 0;
    for (qint64 id : orders) {
        if (stopped()) {
            failed += int(orders.size()) - done;
            break;
        }
        const QString no = QString::number(id);
        QSqlRecord order;
        QString error;
        const auto fail = [&](const QString &line) {
            m_log.append(no + QStringLiteral(" : ") + line + Wait);
            ++failed;
        };
        if (!readOrder(m_db, id, &order, &error)) {
            fail(QStringLiteral("读取订单失败：") + error);
        } else if (text(order, "ShipmentTrackingNumber").isEmpty()) {
            fail(QStringLiteral("没有申请E邮宝跟踪号，交运 失败....."));
        } else if (text(order, "CompleteSale") == QStringLiteral("已发货") || text(order, "shippedtime").size() >= 5) {
            m_log.append(no + QStringLiteral(" : 已经交运过，不再发送.....") + Wait);
        } else {
            const LabelClient::Result r =
                client.confirmPackage(text(order, "account_name"), text(order, "ShipmentTrackingNumber"));
            if (r.outcome != LabelClient::Result::Outcome::Answered) {
                fail(QStringLiteral("网络错误.....（%1）").arg(r.error));
            } else if (!r.success) {
                fail(QStringLiteral("E邮宝交运 失败....."));
                m_log.append(r.message);
            } else {
                QSqlQuery q(m_db);
                q.prepare(QStringLiteral("update sor_tab_GetSellerTransactions set CompleteSale=:shipped,"
                                         "shippedtime=:today where LocalNo=:LocalNo"));
                q.bindValue(QStringLiteral(":shipped"), QStringLiteral("已发货"));
                q.bindValue(QStringLiteral(":today"), FormatDateYMD(QDateTime::currentDateTime()));
                q.bindValue(QStringLiteral(":LocalNo"), id);
                if (q.exec()) {
                    m_log.append(no + QStringLiteral(" : E邮宝交运 成功.....") + Wait);
                } else {
                    fail(QStringLiteral("E邮宝交运 成功，但没能写入数据库：") + q.lastError().text());
                }
            }
        }
        ++done;
        if (m_progress) {
            m_progress(done, int(orders.size()));
        }
    }
    m_log.append(QStringLiteral("E邮宝交运 执行完毕"));
    return failed;
}
