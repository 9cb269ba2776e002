#include "SummaryReport.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <tuple>

namespace {

bool counts(QSqlDatabase db, const QString &sql, QList<SummaryReport::Count> *rows, QString *error) {
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        *rows << SummaryReport::Count{q.value(0).toString(), q.value(1).toLongLong()};
    }
    return true;
}

} // namespace

std::optional<SummaryReport::Figures> SummaryReport::load(QString *error) const {
    Figures f;
    const QString day = m_dialect.substring(QStringLiteral("CreatedDate"), 1, 10);
    const bool ok =
        counts(m_db,
               QStringLiteral("select EbayStatus,count(*) from sor_tab_items where EbayStatus is not null "
                              "group by EbayStatus order by EbayStatus"),
               &f.listings, error) &&
        counts(m_db,
               QStringLiteral("select account_name,count(*) from sor_tab_items where EbayStatus is not null "
                              "group by account_name"),
               &f.accounts, error) &&
        counts(m_db,
               QStringLiteral("select %1,count(*) from sor_tab_GetSellerTransactions where CreatedDate is not null "
                              "group by %1")
                   .arg(day),
               &f.orders, error);
    if (!ok) {
        return std::nullopt;
    }
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select Site,account_name,SKU,count(*) from sor_tab_items where SKU is not null and "
                               "SKU<>'' group by Site,account_name,SKU"))) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    while (q.next()) {
        f.skus << SkuCount{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toLongLong()};
    }
    // Text is sorted here: the engines collate it differently.
    const auto byLabel = [](const Count &a, const Count &b) { return a.label < b.label; };
    std::sort(f.accounts.begin(), f.accounts.end(), byLabel);
    std::sort(f.orders.begin(), f.orders.end(), byLabel);
    std::sort(f.skus.begin(), f.skus.end(), [](const SkuCount &a, const SkuCount &b) {
        return std::tie(a.sku, a.site, a.account) < std::tie(b.sku, b.site, b.account);
    });
    return f;
}
