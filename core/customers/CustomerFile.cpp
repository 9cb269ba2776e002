/*
 * Reads and writes the customer table: searches by the end of the id, deletes by LocalNo, adds the
 * buyers of the downloaded orders, and lists one buyer's purchases. Each method reports a failure
 * by writing the database's text through error and returning nullopt or false. The pointer is
 * written without a check, so callers must pass a non-null one.
 */
#include "CustomerFile.h"

#include "lists/ListQuery.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The order here fixes the indexes search reads: 0 is LocalNo as an integer, and 1 to 9 fill the
// Customer fields in their declared order.
const QString CustomerColumns =
    QStringLiteral("LocalNo,UserID,Name1,Email,Phone,Country,StateOrProvince,CityName,Street1,PostalCode");

// The columns a customer takes from an order, in the order of both tables' statements.
const QString AddressColumns = QStringLiteral("UserID,Name1,Email,Street1,Street2,Street3,CityName,StateOrProvince,"
                                              "Country,Phone,PostalCode,account_name");

// A NULL cell comes back as an empty string.
QString cell(const QSqlQuery &q, int column) {
    return q.value(column).toString();
}

} // namespace

std::optional<QList<CustomerFile::Customer>> CustomerFile::search(const QString &text, QString *error) const {
    // For example, "  abc " searches for "abc", and a text of only spaces lists every customer.
    const QString word = text.trimmed();
    QSqlQuery q(m_db);
    // The pattern is matched with the dialect's case-insensitive LIKE, and a backslash is its
    // escape character.
    q.prepare(QStringLiteral("select %1 from sor_tab_CustomersInfo%2 order by UserID,LocalNo")
                  .arg(CustomerColumns, word.isEmpty() ? QString()
                                                       : QStringLiteral(" where UserID") + m_dialect.ilike() +
                                                             QStringLiteral(":pattern ESCAPE '\\'")));
    // The pattern is bound only when the where clause, and with it the placeholder, is present.
    if (!word.isEmpty()) {
        q.bindValue(QStringLiteral(":pattern"), ListQuery::endsWithPattern(word));
    }
    if (!q.exec()) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    QList<Customer> found;
    while (q.next()) {
        found << Customer{q.value(0).toLongLong(),
                          cell(q, 1),
                          cell(q, 2),
                          cell(q, 3),
                          cell(q, 4),
                          cell(q, 5),
                          cell(q, 6),
                          cell(q, 7),
                          cell(q, 8),
                          cell(q, 9)};
    }
    return found;
}

// Deleting a LocalNo that matches no row still returns true.
bool CustomerFile::remove(qint64 localNo, QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("delete from sor_tab_CustomersInfo where LocalNo=:localno"));
    q.bindValue(QStringLiteral(":localno"), localNo);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

// distinct runs over every address column and account_name, so a buyer seen with two addresses
// adds two customers. The not exists test sees only the customers present before the statement.
// The count is numRowsAffected, which is -1 when the driver cannot tell.
std::optional<int> CustomerFile::addFromOrders(QString *error) const {
    // An order without a buyer id would come back as a new customer every time: NULL never
    // matches the customers already there.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("insert into sor_tab_CustomersInfo(%1) select distinct %1 from "
                               "sor_tab_GetSellerTransactions o where o.UserID is not null and o.UserID<>'' and "
                               "not exists (select 1 from sor_tab_CustomersInfo c where c.UserID=o.UserID)")
                    .arg(AddressColumns))) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    return q.numRowsAffected();
}

// Matches the user id exactly and lists the purchases oldest first, with LocalNo breaking ties.
// Every field except LocalNo is read as text.
std::optional<QList<CustomerFile::Purchase>> CustomerFile::purchases(const QString &userId, QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select LocalNo,salesrecordnum,SKU,Title,QuantityPurchased,AmountPaid,CreatedDate "
                             "from sor_tab_GetSellerTransactions where UserID=:userid order by CreatedDate,LocalNo"));
    q.bindValue(QStringLiteral(":userid"), userId);
    if (!q.exec()) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    QList<Purchase> found;
    while (q.next()) {
        found << Purchase{
            q.value(0).toLongLong(), cell(q, 1), cell(q, 2), cell(q, 3), cell(q, 4), cell(q, 5), cell(q, 6)};
    }
    return found;
}
