#pragma once

#include "accounts/AccountAuthorisation.h"

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>

class AppContext;
class Prompter;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "获取ebay帐号授权": adds a seller account (mode 0) or re-authorises one (mode 2) through the
// marketplace's sign-in flow, and stores its PayPal address and, optionally, PayPal API details.
// The token is stored, never shown.
class TfrmCreateNewUser : public QDialog {
    Q_OBJECT
public:
    enum Mode { Add = 0, Reauthorise = 2 };

    TfrmCreateNewUser(AppContext &ctx, Prompter &prompter, Mode mode, const QString &account = QString(),
                      QWidget *parent = nullptr);
    ~TfrmCreateNewUser() override;

    // How the sign-in page is opened; the default browser unless a test says otherwise.
    void setBrowser(std::function<bool(const QUrl &)> open) { m_openBrowser = std::move(open); }
    // Whether an account was stored or changed while the window was open.
    bool accountsChanged() const { return m_changed; }

private:
    void signIn();        // 第二步
    void saveAccount();   // 第三步
    void savePayPalApi(); // the PayPal group's 保存
    void savePayPalEmail();

    AppContext &m_ctx;
    Prompter &m_prompter;
    Mode m_mode;
    std::unique_ptr<AccountAuthorisation> m_auth;
    std::function<bool(const QUrl &)> m_openBrowser;
    bool m_changed = false;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QGroupBox *m_payPalGroup;
    QLineEdit *RzEdit2;
    QLineEdit *RzEdit3;
    QLineEdit *RzEdit4;
};
