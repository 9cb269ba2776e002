#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class AppContext;
class Prompter;
class QWidget;

// The list commands that open the after-sale windows (replies, messages to buyers, invoices,
// disputes, notes, counter offers, second-chance offers, order edits, e-mail, print and export), and the seller's
// decision on messages whose sending is uncertain.
class AfterSaleRouter : public QObject {
    Q_OBJECT
public:
    // What the list shows when a command is given.
    struct Selection {
        int kind = 0;
        qint64 selected = -1; // the focused row's record, or -1
        std::function<QList<qint64>()> checked;
        QString accountChoice; // what the account box shows
    };

    AfterSaleRouter(AppContext &ctx, Prompter &prompter, QWidget *window);

    // The commands routed here (ViewDetails only in the replies lists).
    static bool handles(const QString &hint, int kind);
    // False when the command is not one of these.
    bool route(const QString &hint, const Selection &selection);

    // The reply window: tag 0 answers a received message, tag 1 opens a staged reply.
    void openReply(qint64 localNo, int tag);

signals:
    // A window changed what the list shows.
    void listChanged();
    // A line for the run log (the ePacket runs).
    void logLine(const QString &line);

private:
    void resolveUncertain(const Selection &selection, bool wasSent);
    void routeMail(const QString &hint, const Selection &selection);

    AppContext &m_ctx;
    Prompter &m_prompter;
    QWidget *m_window;
};
