/*
 * Imports the customer workbook. SheetImport::readRows checks the headings USERID, NAME and EMAIL
 * and reads eleven columns. Inside one transaction, each row deletes the customers with its id and
 * inserts itself with the account 'All', both through SheetImport::replaceRow. SheetImport::commit
 * then finishes the import. When the headings are wrong, SheetImport's generic format title is
 * replaced by this import's own.
 */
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

// Replaces SheetImport::FileFormatError as the refused title.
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
    // If no transaction can begin, the result is refused before any row is written.
    if (!m_db.transaction()) {
        result.refuse(QString(), 0, QStringLiteral("数据库不能开始事务：%1").arg(m_db.lastError().text()));
        return result;
    }
    // The marks run :v0 to :v10, one per column in the same order, so cell c binds to Columns[c].
    QStringList marks;
    for (qsizetype c = 0; c < Columns.size(); ++c) {
        marks << QStringLiteral(":v%1").arg(c);
    }
    QSqlQuery remove(m_db);
    QSqlQuery insert(m_db);
    // A statement that does not prepare fails its first row, which names the error.
    remove.prepare(QStringLiteral("delete from sor_tab_CustomersInfo where UserID=:userid"));
    insert.prepare(QStringLiteral("insert into sor_tab_CustomersInfo(%1,account_name) values(%2,'All')")
                       .arg(Columns.join(u','), marks.join(u',')));
    for (const SheetImport::Row &row : std::as_const(rows)) {
        // Cell 0 is column A, the user id that the row replaces.
        remove.bindValue(QStringLiteral(":userid"), row.cells[0]);
        for (qsizetype c = 0; c < Columns.size(); ++c) {
            insert.bindValue(marks[c], row.cells[c]);
        }
        // Stops at the first row replaceRow refuses and returns its result.
        if (!SheetImport::replaceRow(m_db, remove, insert, row.number, &result)) {
            return result;
        }
    }
    // Both statements are finished before the commit.
    remove.finish();
    insert.finish();
    SheetImport::commit(m_db, &result);
    return result;
}
