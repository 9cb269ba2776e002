#pragma once

#include "messages/OrderCalls.h"

#include <QDialog>

class AppContext;
class Prompter;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "发送发票给买家": sends the buyer of an unpaid order an invoice at once.
class TfrmSendInvoice : public QDialog {
    Q_OBJECT
public:
    TfrmSendInvoice(AppContext &ctx, Prompter &prompter, qint64 order, QWidget *parent = nullptr);

private:
    void send();

    AppContext &m_ctx;
    Prompter &m_prompter;
    OrderCalls::Order m_order;
    QLineEdit *m_buyer;
    QLineEdit *m_itemId;
    QLineEdit *m_transactionId;
    QPlainTextEdit *m_instructions;
    QPushButton *m_send;
};
