#include "RecordOperations.h"

#include "db/SchemaTables.h"
#include "lists/NumberText.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

struct NumberRule {
    BatchEdit::Field field;
    NumberText::Kind kind;
    const char *column;
    bool emptyAllowed = false; // an empty text clears the column
};

const NumberRule NumberRules[] = {
    {&BatchEdit::startPrice, NumberText::Kind::Price, "StartPrice"},
    {&BatchEdit::buyItNowPrice, NumberText::Kind::Price, "BuyItNowPrice"},
    {&BatchEdit::reservePrice, NumberText::Kind::Price, "ReservePrice"},
    {&BatchEdit::quantity, NumberText::Kind::Count, "Quantity"},
    {&BatchEdit::shippingId, NumberText::Kind::Id, "Shipping_ID"},
    {&BatchEdit::returnPolicyId, NumberText::Kind::Id, "ReturnPolicy_ID"},
    {&BatchEdit::secondaryCategory, NumberText::Kind::Id, "SecondaryCategory_CategoryID", true},
    {&BatchEdit::minimumBestOfferPrice, NumberText::Kind::Price, "ListingDetails_MinimumBestOfferPrice"},
    {&BatchEdit::bestOfferAutoAcceptPrice, NumberText::Kind::Price, "ListingDetails_BestOfferAutoAcceptPrice"},
    {&BatchEdit::lotSizeSuffix, NumberText::Kind::Count, "LotSize"},
    {&BatchEdit::priceChange, NumberText::Kind::Change, "StartPrice"},
    {&BatchEdit::quantityChange, NumberText::Kind::WholeChange, "Quantity"},
};

const NumberRule &ruleOf(BatchEdit::Field field) {
    return *std::find_if(std::begin(NumberRules), std::end(NumberRules),
                         [&](const NumberRule &rule) { return rule.field == field; });
}

// The checked value of a number field; set fields are checked before any is read.
QString number(const BatchEdit &edit, BatchEdit::Field field) {
    const QString &typed = *(edit.*field);
    if (ruleOf(field).emptyAllowed && typed.trimmed().isEmpty()) {
        return QStringLiteral("");
    }
    return NumberText::check(typed, ruleOf(field).kind);
}

// A whole amount stays whole so that "10" plus 1 reads "11".
QVariant amount(const QString &plain) {
    return plain.contains(u'.') ? QVariant(plain.toDouble()) : QVariant(plain.toLongLong());
}

} // namespace

BatchEdit::Field BatchEdit::firstInvalidNumber(QString *why) const {
    for (const NumberRule &rule : NumberRules) {
        const std::optional<QString> &value = this->*rule.field;
        if (!value || (rule.emptyAllowed && value->trimmed().isEmpty())) {
            continue;
        }
        if (NumberText::check(*value, rule.kind, why).isEmpty()) {
            return rule.field;
        }
    }
    return nullptr;
}

QString RecordOperations::idList(const QList<qint64> &ids) {
    QStringList texts;
    for (qint64 id : ids) {
        texts << QString::number(id);
    }
    return texts.join(u',');
}

bool RecordOperations::run(const QString &sql, const QList<QPair<QString, QVariant>> &values, QString *error) {
    if (!m_db.transaction()) {
        if (error) {
            *error = m_db.lastError().text();
        }
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(sql);
    for (const auto &[name, value] : values) {
        q.bindValue(name, value);
    }
    if (!q.exec()) {
        if (error) {
            *error = q.lastError().text();
        }
        q.finish();
        m_db.rollback();
        return false;
    }
    q.finish();
    if (!m_db.commit()) {
        if (error) {
            *error = m_db.lastError().text();
        }
        m_db.rollback();
        return false;
    }
    return true;
}

bool RecordOperations::copy(bool drafts, const QList<qint64> &ids, const QString &userName, QString *error) {
    if (ids.isEmpty()) {
        return true;
    }
    const QString columns =
        (draftListingColumns() + QStringList{QStringLiteral("ItemSpecifics_No"), QStringLiteral("Shipping_ID"),
                                             QStringLiteral("ReturnPolicy_ID")})
            .join(u',');
    if (drafts) {
        return run(QStringLiteral("insert into sor_tab_temp_items(%1) select %1 from sor_tab_temp_items "
                                  "where LocalNo in (%2) order by LocalNo")
                       .arg(columns, idList(ids)),
                   {}, error);
    }
    return run(
        QStringLiteral("insert into sor_tab_items(%1,templocalno,account_name,username) select "
                       "%1,templocalno,account_name,:user from sor_tab_items where LocalNo in (%2) order by LocalNo")
            .arg(columns, idList(ids)),
        {{QStringLiteral(":user"), userName}}, error);
}

bool RecordOperations::remove(const QString &table, const QList<qint64> &ids, QString *error) {
    static const QStringList tables{QStringLiteral("sor_tab_temp_items"),
                                    QStringLiteral("sor_tab_items"),
                                    QStringLiteral("sor_tab_GetSellerTransactions"),
                                    QStringLiteral("sor_tab_GetMemberMessages"),
                                    QStringLiteral("sor_tab_ReplyMessages"),
                                    QStringLiteral("sor_tab_NewMessages"),
                                    QStringLiteral("sor_tab_mailOutbox")};
    if (!tables.contains(table) || ids.isEmpty()) {
        return ids.isEmpty();
    }
    return run(QStringLiteral("delete from %1 where LocalNo in (%2)").arg(table, idList(ids)), {}, error);
}

bool RecordOperations::moveToFolder(bool drafts, const QList<qint64> &ids, int menuId, QString *error) {
    if (ids.isEmpty()) {
        return true;
    }
    return run(QStringLiteral("update %1 set MenuID=:folder where LocalNo in (%2)")
                   .arg(drafts ? QStringLiteral("sor_tab_temp_items") : QStringLiteral("sor_tab_items"), idList(ids)),
               {{QStringLiteral(":folder"), menuId}}, error);
}

QList<QPair<int, QString>> RecordOperations::folders(int kind, QString *error) const {
    QList<QPair<int, QString>> result;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select MenuID,MenuName from sor_tab_TreeMenu where MenuTag=:kind and menulevel>=2 "
                             "order by MenuID"));
    q.bindValue(QStringLiteral(":kind"), kind);
    if (!q.exec()) {
        if (error) {
            *error = q.lastError().text();
        }
        return result;
    }
    while (q.next()) {
        result.append({q.value(0).toInt(), q.value(1).toString()});
    }
    return result;
}

bool RecordOperations::batchEdit(bool drafts, const QList<qint64> &ids, const BatchEdit &edit, QString *error) {
    QString why;
    if (const BatchEdit::Field bad = edit.firstInvalidNumber(&why)) {
        if (error) {
            *error = QStringLiteral("%1 %2：%3").arg(QLatin1String(ruleOf(bad).column), why, *(edit.*bad));
        }
        return false;
    }
    if (ids.isEmpty()) {
        return true;
    }
    QStringList assignments{QStringLiteral("checked=1")};
    QList<QPair<QString, QVariant>> values;
    const auto bindNext = [&](const QVariant &value) {
        const QString mark = QStringLiteral(":v%1").arg(values.size());
        values.append({mark, value});
        return mark;
    };
    const auto set = [&](const char *column, const std::optional<QString> &value) {
        if (value) {
            assignments << QLatin1String(column) + u'=' + bindNext(value->trimmed());
        }
    };
    set("Title", edit.title);
    set("ListingType", edit.listingType);
    set("Site", edit.site);
    set("Country", edit.country);
    set("ListingDuration", edit.listingDuration);
    set("SKU", edit.sku);
    set("DispatchTimeMax", edit.dispatchTimeMax);
    set("Location", edit.location);
    set("PictureDetails_PictureURL", edit.pictureUrl);
    set("AutoPay", edit.autoPay);
    set("ConditionID", edit.conditionId);
    set("BestOfferDetails_BestOfferEnabled", edit.bestOfferEnabled);
    set("PrivateListing", edit.privateListing);
    set("SubTitle", edit.subtitle);
    set("Description", edit.description);
    for (const BatchEdit::Field field :
         {&BatchEdit::startPrice, &BatchEdit::buyItNowPrice, &BatchEdit::reservePrice, &BatchEdit::quantity,
          &BatchEdit::secondaryCategory, &BatchEdit::minimumBestOfferPrice, &BatchEdit::bestOfferAutoAcceptPrice}) {
        if (edit.*field) {
            assignments << QLatin1String(ruleOf(field).column) + u'=' + bindNext(number(edit, field));
        }
    }
    for (const BatchEdit::Field field : {&BatchEdit::shippingId, &BatchEdit::returnPolicyId}) {
        if (edit.*field) {
            assignments << QLatin1String(ruleOf(field).column) + u'=' + bindNext(number(edit, field).toLongLong());
        }
    }
    const auto append = [&](const char *column, const QString &suffix) {
        assignments << QLatin1String(column) + u'=' +
                           m_dialect.concat(
                               {QStringLiteral("coalesce(%1,'')").arg(QLatin1String(column)), bindNext(suffix)});
    };
    if (edit.titleSuffix) {
        append("Title", edit.titleSuffix->trimmed());
    }
    if (edit.lotSizeSuffix) {
        append("LotSize", number(edit, &BatchEdit::lotSizeSuffix));
    }
    if (edit.priceChange) {
        const QString mark = bindNext(amount(number(edit, &BatchEdit::priceChange)));
        assignments << QStringLiteral("StartPrice=") +
                           m_dialect.addToNumberText(QStringLiteral("StartPrice"), mark, false);
    }
    if (edit.quantityChange) {
        const QString mark = bindNext(amount(number(edit, &BatchEdit::quantityChange)));
        assignments << QStringLiteral("Quantity=") + m_dialect.addToNumberText(QStringLiteral("Quantity"), mark, true);
    }
    return run(QStringLiteral("update %1 set %2 where LocalNo in (%3)")
                   .arg(drafts ? QStringLiteral("sor_tab_temp_items") : QStringLiteral("sor_tab_items"),
                        assignments.join(u','), idList(ids)),
               values, error);
}

QString RecordOperations::viewItemUrl(qint64 localNo) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select ViewItemURL from sor_tab_items where LocalNo=:key"));
    q.bindValue(QStringLiteral(":key"), localNo);
    return q.exec() && q.next() ? q.value(0).toString().trimmed() : QString();
}

QStringList RecordOperations::trackingNumbers(const QList<qint64> &ids) const {
    QStringList numbers;
    if (ids.isEmpty()) {
        return numbers;
    }
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("select ShipmentTrackingNumber from sor_tab_GetSellerTransactions where LocalNo in (%1) "
                              "order by LocalNo")
                   .arg(idList(ids.mid(0, 15))))) {
        while (q.next()) {
            const QString number = q.value(0).toString().trimmed();
            if (!number.isEmpty()) {
                numbers << number;
            }
        }
    }
    return numbers;
}

bool RecordOperations::setOfferAction(const QList<qint64> &ids, const QString &action, QString *error) {
    if (ids.isEmpty()) {
        return true;
    }
    return run(
        QStringLiteral("update sor_tab_GetBestOffers set Action1=:action where LocalNo in (%1)").arg(idList(ids)),
        {{QStringLiteral(":action"), action}}, error);
}
