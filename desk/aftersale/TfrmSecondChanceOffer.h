#pragma once

#include <QDialog>

class AppContext;
class Prompter;
class QPlainTextEdit;

// "Send Second Chance Offer": shows the ended item, a buyer list and a message. This build sends
// no second-chance offer, and says so instead of reporting one sent.
class TfrmSecondChanceOffer : public QDialog {
    Q_OBJECT
public:
    TfrmSecondChanceOffer(AppContext &ctx, Prompter &prompter, qint64 item, QWidget *parent = nullptr);

private:
    Prompter &m_prompter;
    QPlainTextEdit *m_message;
};
