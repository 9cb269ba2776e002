/*
 * Declares the mail-writing dialog. m_from holds the sender address loaded at construction and
 * stays empty when no account exists.
 */
#pragma once

#include <QDialog>

class AppContext;
class Prompter;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "写邮件": one mail into the outbox.
class TfrmWriteMail : public QDialog {
    Q_OBJECT
public:
    TfrmWriteMail(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);

private:
    void save();

    AppContext &m_ctx;
    Prompter &m_prompter;
    QString m_from;
    QLineEdit *m_recipient;
    QLineEdit *m_subject;
    QPlainTextEdit *m_body;
    QPushButton *m_save;
};
