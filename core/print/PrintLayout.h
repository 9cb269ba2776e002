#pragma once

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

class ProgramHome;

// The print layouts PrintFile1.html to PrintFile5.html in the program folder: HTML the seller may
// edit, with repeated sections and placeholders.
//   <!--orders--> ... <!--/orders-->   once per checked order (newest number first)
//   <!--buyers--> ... <!--/buyers-->   once per buyer address and order number, and inside it
//   <!--lines--> ... <!--/lines-->     once per order line of that buyer and order number
//   [[Column]]                         the row's column (or a variable), HTML-escaped
//   [[barcode:Column]]                 a Code 39 barcode of the value
// Layouts 1 to 4 are packing slips, 5 is the ePacket label with the ship-from address of Eub.ini
// as the variables SfContact, SfStreet, SfCity, SfCountry and SfMobile.
class PrintLayout {
public:
    static constexpr int Label = 5;
    static QString fileName(int layout);
    // The layout as shipped.
    static QString shipped(int layout);
    // The folder's layout, written as shipped first when missing; empty with error on failure.
    static QString load(const ProgramHome &home, int layout, QString *error);

    // What a layout is filled from, read once for a print.
    struct Data {
        QList<QSqlRecord> orders;
        QList<QSqlRecord> buyers;
        QList<QSqlRecord> lines;
        QMap<QString, QString> variables;
    };
    // Nothing found leaves Data empty; a database error sets error.
    static Data read(QSqlDatabase db, const QList<qint64> &orders, QString *error);
    // The ship-from variables of the label.
    static QMap<QString, QString> labelVariables(const ProgramHome &home);

    static QString fill(const QString &layout, const Data &data);
    // The text of a barcode image source made by fill; empty for any other source.
    static QString barcodeText(const QString &source);
};
