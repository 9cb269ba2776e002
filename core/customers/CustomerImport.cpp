#include "CustomerImport.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Columns A to K in sheet order.
const QStringList Columns{QStringLiteral("UserID"),   QStringLiteral("Name1"),           QStringLiteral("Email"),
                          QStringLiteral("Street1"),  QStringLiteral("Street2"),         QStringLiteral("Street3"),
                          QStringLiteral("CityName"), QStringLiteral("StateOrProvince"), QStringLiteral("Country"),
                          QStringLiteral("Phone"),    QStringLiteral("PostalCode")};

} // namespace

const QString CustomerImport::FormatError = QStringLiteral("文件格式错误，请向软件供应商索取客户资料Excel文件的格式");

SheetImport::Result CustomerImport::run(const QString &path) {
    SheetImport::Result result;
    QList<SheetImport::Row> rows;
    if (!SheetImport::readRows(path, {QStringLiteral("USERID"), QStringLiteral("NAME"), QStringLiteral("EMAIL")},
                               int(Columns.size()), &rows, &result)) {
        if (result.refusedTitle == SheetImport::FileFormatError) {
            result.refusedTitle = FormatError;
        }
        return result;
    }
    if (!m_db.transaction()) {
        result.refuse(QString(), 0, QStringLiteral("数据库不能开始事务：%1").arg(m_db.lastError().text()));
        return result;
    }
    QStringList marks;
    for (qsizetype c = 0; c < Columns.size(); ++c) {
        marks << QStringLiteral(":v%1").arg(c);
    }
    QSqlQuery remove(m_db);
    QSqlQuery insert(m_db);
    const bool prepared =
        remove.prepare(QStringLiteral("delete from sor_tab_CustomersInfo where UserID=:userid")) &&
        insert.prepare(QStringLiteral("insert into sor_tab_CustomersInfo(%1,account_name) values(%2,'All')")
                           .arg(Columns.join(u','), marks.join(u',')));
    for (const SheetImport::Row &row : std::as_const(rows)) {
        remove.bindValue(QStringLiteral(":userid"), row.cells[0]);
        bool ok = prepared && remove.exec();
        const int removed = ok ? remove.numRowsAffected() : 0;
        for (qsizetype c = 0; ok && c < Columns.size(); ++c) {
            insert.bindValue(marks[c], row.cells[c]);
        }
        ok = ok && insert.exec();
        if (!ok) {
            const QString error = (remove.lastError().isValid() ? remove.lastError() : insert.lastError()).text();
            m_db.rollback();
            result.refuse(QString(), row.number, QStringLiteral("数据库不接受这一行：%1").arg(error));
            return result;
        }
        ++result.stored;
        result.replaced += removed > 0 ? 1 : 0;
    }
    remove.finish();
    insert.finish();
    if (!m_db.commit()) {
        const QString error = m_db.lastError().text();
        m_db.rollback();
        result.refuse(QString(), 0, QStringLiteral("数据库没有保存导入：%1").arg(error));
    }
    return result;
}
