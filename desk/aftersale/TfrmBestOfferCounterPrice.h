#pragma once

#include <QDialog>
#include <QList>

class AppContext;
class Prompter;
class QLineEdit;

// "还价": the seller's counter price and message for the checked offers, sent by "提交还价".
class TfrmBestOfferCounterPrice : public QDialog {
    Q_OBJECT
public:
    TfrmBestOfferCounterPrice(AppContext &ctx, Prompter &prompter, const QList<qint64> &offers,
                              QWidget *parent = nullptr);

private:
    void save();

    AppContext &m_ctx;
    Prompter &m_prompter;
    QList<qint64> m_offers;
    QLineEdit *m_price;
    QLineEdit *m_message;
};
