#pragma once

#include <QDialog>

class AppContext;
class Prompter;
class QLineEdit;

// "设置邮箱帐户": the one mail account the outbox is sent with.
class TfrmSetupEmailAccount : public QDialog {
    Q_OBJECT
public:
    TfrmSetupEmailAccount(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);

private:
    void save();

    AppContext &m_ctx;
    Prompter &m_prompter;
    QLineEdit *m_email;
    QLineEdit *m_password;
    QLineEdit *m_pop3;
    QLineEdit *m_pop3Port;
    QLineEdit *m_smtp;
    QLineEdit *m_smtpPort;
};
