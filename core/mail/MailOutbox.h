#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Mails written by the seller wait in sor_tab_mailOutbox ("NoSend") until they are sent.
class MailOutbox {
public:
    // The longest recipient text of one promotional mail.
    static constexpr int MaxRecipientText = 200;

    struct Mail {
        QString accountName;
        QString from;
        QString recipient; // one address or a comma list
        QString subject;
        QString body; // HTML
    };

    explicit MailOutbox(QSqlDatabase db) : m_db(std::move(db)) {}

    // Why a mail cannot be queued (line breaks, unusable addresses); empty when it can.
    static QString problem(const Mail &mail);
    // Queues one mail; refuses one with a problem.
    bool queue(const Mail &mail, const QDateTime &now, QString *error) const;

    // The promotional page of the items, in the order the database returns them, with the account
    // of the first item. Values are escaped; a link or picture that is not http(s) is left out.
    QString promotionBody(const QList<qint64> &items, QString *firstAccount, QString *error) const;
    struct Promotion {
        QList<qint64> items;
        QString from;
        QString subject;
        bool allCustomers = true;
        QString chosen; // the recipients when not all customers
    };
    struct Queued {
        int mails = 0;
        QStringList skipped; // customers' addresses that cannot be used
        QString error;
    };
    // The promotional mails of the items into the outbox: one to the chosen recipients, or as many
    // as the 200-character recipient lists of all customers need.
    Queued queuePromotion(const Promotion &promotion, const QDateTime &now) const;

    // The customers' distinct addresses, trimmed; unusable ones go to skipped.
    QStringList customerAddresses(QStringList *skipped, QString *error) const;
    // The recipient texts of a mail to every customer: the first starts with the seller's own
    // address, none is longer than MaxRecipientText (unless one address alone is).
    static QStringList recipientLists(const QString &own, const QStringList &customers);

private:
    QSqlDatabase m_db;
};
