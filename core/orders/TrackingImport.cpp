/*
 * Applies a tracking sheet to the order rows matched by item number and transaction number, all
 * inside one database transaction. SheetImport reads every row first, then one prepared update is
 * run again for each row. Rows with an empty tracking number, and rows that match no order, are
 * collected as skipped. Any database error rolls back every row already written.
 */
#include "TrackingImport.h"

#include <QSqlError>
#include <QSqlQuery>

SheetImport::Result TrackingImport::run(const QString &path) {
    SheetImport::Result result;
    QList<SheetImport::Row> rows;
    if (!SheetImport::readRows(path,
                               {QStringLiteral("ITEMID"), QStringLiteral("TRANSACTIONID"),
                                QStringLiteral("SHIPPINGCARRIERUSED"), QStringLiteral("SHIPMENTTRACKINGNUMBER")},
                               4, &rows, &result)) {
        return result;
    }
    if (!m_db.transaction()) {
        result.refuse(QString(), 0, QStringLiteral("数据库不能开始事务：%1").arg(m_db.lastError().text()));
        return result;
    }
    QSqlQuery q(m_db);
    const bool prepared =
        q.prepare(QStringLiteral("update sor_tab_GetSellerTransactions set ShippingCarrierUsed=:carrier,"
                                 "ShipmentTrackingNumber=:tracking where ItemID=:item and TransactionID=:transaction"));
    for (const SheetImport::Row &row : std::as_const(rows)) {
        if (row.cells[3].isEmpty()) {
            result.skipped << SheetImport::RowProblem{row.number, QStringLiteral("D 列的发货跟踪号是空的")};
            continue;
        }
        q.bindValue(QStringLiteral(":carrier"), row.cells[2]);
        q.bindValue(QStringLiteral(":tracking"), row.cells[3]);
        q.bindValue(QStringLiteral(":item"), row.cells[0]);
        q.bindValue(QStringLiteral(":transaction"), row.cells[1]);
        // A failed prepare shows up here, on the first row that reaches the database. The error
        // ends the whole import and reports that row's number.
        if (!prepared || !q.exec()) {
            const QString error = q.lastError().text();
            m_db.rollback();
            result.refuse(QString(), row.number, QStringLiteral("数据库不接受这一行：%1").arg(error));
            return result;
        }
        // A row that matches several orders still counts only once in stored.
        if (q.numRowsAffected() > 0) {
            ++result.stored;
        } else {
            result.skipped << SheetImport::RowProblem{
                row.number, QStringLiteral("没有物品号 %1、交易号 %2 的订单").arg(row.cells[0], row.cells[1])};
        }
    }
    // The statement is released before the commit.
    q.finish();
    if (!m_db.commit()) {
        const QString error = m_db.lastError().text();
        m_db.rollback();
        result.refuse(QString(), 0, QStringLiteral("数据库没有保存导入：%1").arg(error));
    }
    return result;
}
