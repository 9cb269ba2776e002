/*
 * Declares the dialog that edits the seller's note on the one order id given at construction.
 */
#pragma once

#include <QDialog>

class AppContext;
class Prompter;
class QComboBox;
class QLineEdit;

// "备注": the seller's note on an order.
class TfrmWriteComment : public QDialog {
    Q_OBJECT
public:
    TfrmWriteComment(AppContext &ctx, Prompter &prompter, qint64 order, QWidget *parent = nullptr);

private:
    void save();

    AppContext &m_ctx;
    Prompter &m_prompter;
    qint64 m_order;
    QComboBox *m_type;
    QLineEdit *m_note;
};
