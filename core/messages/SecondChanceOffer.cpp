/*
 * Looks up the title and item number of one listed item by its LocalNo, and supplies the message
 * text that a second-chance offer starts from.
 */
#include "SecondChanceOffer.h"

#include <QSqlError>
#include <QSqlQuery>

SecondChanceOffer::Item SecondChanceOffer::load(qint64 localNo, QString *error) const {
    Item item;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select Title,eBayItemID from sor_tab_items where LocalNo=:LocalNo"));
    q.bindValue(QStringLiteral(":LocalNo"), localNo);
    if (!q.exec()) {
        if (error) {
            *error = q.lastError().text();
        }
        return item;
    }
    // No matching row leaves found false with error untouched; only a failed query fills error.
    if (q.next()) {
        item.found = true;
        item.title = q.value(0).toString();
        item.itemId = q.value(1).toString();
    }
    return item;
}

QString SecondChanceOffer::defaultMessage() {
    return QStringLiteral("Hi,I just got another item of this \nproduct, would  you be interested in \npurchasing the "
                          "item?\nThanks.");
}
