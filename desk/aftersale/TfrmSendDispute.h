/*
 * Declares the dispute dialog. m_order keeps the order read in the constructor, and its account is
 * the one send() uses; the widget pointers are children that the dialog owns through Qt parenting.
 */
#pragma once

#include "messages/OrderCalls.h"

#include <QDialog>

class AppContext;
class Prompter;
class QComboBox;
class QLineEdit;
class QPushButton;

// "发起一个纠纷投诉": opens an unpaid-item dispute for an order at once.
class TfrmSendDispute : public QDialog {
    Q_OBJECT
public:
    TfrmSendDispute(AppContext &ctx, Prompter &prompter, qint64 order, QWidget *parent = nullptr);

private:
    void send();

    AppContext &m_ctx;
    Prompter &m_prompter;
    OrderCalls::Order m_order;
    QLineEdit *m_buyer;
    QLineEdit *m_itemId;
    QLineEdit *m_transactionId;
    QComboBox *m_reason;
    QComboBox *m_explanation;
    QPushButton *m_send;
};
