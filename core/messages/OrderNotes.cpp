/*
 * Reads and writes the note type and text that the seller stores on an order row in the sold
 * orders table. load leaves found false when the order row is missing. save trims both values and
 * answers false when the query fails or when no row has that LocalNo.
 */
#include "OrderNotes.h"

#include <QSqlError>
#include <QSqlQuery>

OrderNotes::Note OrderNotes::load(qint64 order, QString *error) const {
    Note note;
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("select CommentType,commentText from sor_tab_GetSellerTransactions where LocalNo=:LocalNo"));
    q.bindValue(QStringLiteral(":LocalNo"), order);
    if (!q.exec()) {
        if (error) {
            *error = q.lastError().text();
        }
        return note;
    }
    if (q.next()) {
        note.found = true;
        note.type = q.value(0).toString();
        note.text = q.value(1).toString();
    }
    return note;
}

bool OrderNotes::save(qint64 order, const QString &type, const QString &text, QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update sor_tab_GetSellerTransactions set "
                             "CommentType=:CommentType,commentText=:commentText where LocalNo=:LocalNo"));
    q.bindValue(QStringLiteral(":CommentType"), type.trimmed());
    q.bindValue(QStringLiteral(":commentText"), text.trimmed());
    q.bindValue(QStringLiteral(":LocalNo"), order);
    if (!q.exec()) {
        if (error) {
            *error = q.lastError().text();
        }
        return false;
    }
    // An update of a missing order runs without error, so the row count is what separates a
    // deleted order from a saved note.
    if (q.numRowsAffected() != 1) {
        if (error) {
            *error = QStringLiteral("订单 %1 已经不存在").arg(order);
        }
        return false;
    }
    return true;
}

// Built once on the first call and shared by every caller.
const QStringList &OrderNotes::types() {
    static const QStringList list{QStringLiteral("缺货"), QStringLiteral("丢货"), QStringLiteral("其它")};
    return list;
}
