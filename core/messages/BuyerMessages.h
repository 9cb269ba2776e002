#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Answers and messages to buyers staged for upload: a reply to a received message (which becomes
// Answered at once), and one message (and/or e-mail) per order from the message window or a
// template. Uploading them is the engine's work; every value goes in bound.
class BuyerMessages {
public:
    // What the reply window starts from: a received message (sor_tab_GetMemberMessages) or a
    // staged reply (sor_tab_ReplyMessages).
    enum class Source { Question, Reply };
    struct ReplyBase {
        bool found = false;
        QString itemId, messageId, senderId, subject, title, body, status, account;
    };
    struct Staged {
        int messages = 0;
        int mails = 0;
        QList<qint64> messageIds; // the LocalNo of each message queued
        QStringList failures;     // one line per order that could not be staged
    };

    explicit BuyerMessages(QSqlDatabase db) : m_db(std::move(db)) {}

    ReplyBase load(Source source, qint64 localNo, QString *error = nullptr) const;
    // The reply window's first text for a question: subject, title, the buyer's words and a rule.
    static QString quotedQuestion(const ReplyBase &question);

    // The marketplace counts a reply in bytes of the seller's code page: a Chinese character as two.
    static int codePageLength(const QString &text);
    static constexpr int MaxReplyBytes = 4000;
    // Why the (trimmed) reply body cannot be staged; empty when it can.
    static QString replyBodyProblem(const QString &body);

    // Stages the reply and, for a question, marks it Answered: both or neither. An unsent reply
    // opened again is changed in place; one that was sent meanwhile gets a new copy. Answers the
    // reply's LocalNo, or -1 with the error.
    qint64 stageReply(Source source, qint64 localNo, const ReplyBase &base, const QString &subject, const QString &body,
                      const QString &userName, const QDateTime &now, QString *error = nullptr) const;

    // The sender address of the e-mails: the first mail account; empty when there is none.
    QString mailSender(QString *error = nullptr) const;
    // One message per order, its body filled from the order; with mailFrom set also one e-mail.
    Staged stageOrderMessages(const QList<qint64> &orders, const QString &subject, const QString &body,
                              bool ebayMessage, const QString &mailFrom, const QString &userName,
                              const QDateTime &now) const;
    // The e-mail body: the filled text as HTML (line breaks kept) and a link to the item.
    static QString mailBody(const QString &filledBody, const QString &itemId, const QString &itemLink,
                            const QString &title);

private:
    QSqlDatabase m_db;
};
