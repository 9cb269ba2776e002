#pragma once

#include <QSqlDatabase>
#include <QString>

// The ended item a second-chance offer would be about. Sending one is not part of this program
// yet: no request for it is defined.
class SecondChanceOffer {
public:
    struct Item {
        bool found = false;
        QString title;
        QString itemId;
    };

    explicit SecondChanceOffer(QSqlDatabase db) : m_db(std::move(db)) {}

    Item load(qint64 localNo, QString *error = nullptr) const;
    static QString defaultMessage();

private:
    QSqlDatabase m_db;
};
