#include "TfrmCreateNewUser.h"

#include "accounts/AccountStore.h"
#include "app/AppContext.h"
#include "app/Prompter.h"
#include "main/DeskLinks.h"
#include "main/WorkerTask.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *button(const QString &text, const char *name, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit *box(const char *name, int maxLength, bool secret, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    if (secret) {
        edit->setEchoMode(QLineEdit::Password);
    }
    return edit;
}

} // namespace

TfrmCreateNewUser::TfrmCreateNewUser(AppContext &ctx, Prompter &prompter, Mode mode, const QString &account,
                                     QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_mode(mode),
      m_auth(std::make_unique<AccountAuthorisation>(ctx.dm().home())), m_openBrowser(&DeskLinks::open) {
    setObjectName(QStringLiteral("TfrmCreateNewUser"));
    setWindowTitle(mode == Reauthorise ? QStringLiteral("重新授权") : QStringLiteral("获取ebay帐号授权"));

    Edit1 = box("Edit1", 50, false, this);
    Edit2 = box("Edit2", 100, false, this);
    // The window fits its contents (the PayPal group comes and goes); the boxes set its width.
    Edit1->setMinimumWidth(300);
    QPushButton *step2 = button(QStringLiteral("第二步，登录eBay站点"), "RzBitBtn1", this);
    QPushButton *step3 = button(QStringLiteral("第三步，保存用户信息"), "RzBitBtn2", this);
    QPushButton *step4 = button(QStringLiteral("第四步，输入PAYPAL授权（可选）"), "RzBitBtn3", this);
    QPushButton *done = button(QStringLiteral("最后一步，完成"), "RzBitBtn4", this);
    QPushButton *savePayPal = button(QStringLiteral("保存修改收款PayPal"), "RzBitBtn7", this);
    savePayPal->setVisible(mode == Reauthorise);

    m_payPalGroup = new QGroupBox(QStringLiteral("PayPay帐号授权"), this);
    m_payPalGroup->setObjectName(QStringLiteral("GroupPayPal"));
    RzEdit2 = box("RzEdit2", 100, false, m_payPalGroup);
    RzEdit3 = box("RzEdit3", 100, true, m_payPalGroup);
    RzEdit4 = box("RzEdit4", 100, true, m_payPalGroup);
    auto *help = new QLabel(QStringLiteral("<a href=\"#\">帮助</a>"), m_payPalGroup);
    help->setObjectName(QStringLiteral("Label16"));
    connect(help, &QLabel::linkActivated, this, [this] {
        DeskLinks::open(
            DeskLinks::read(m_ctx.dm().home()).homePage.resolved(QUrl(QStringLiteral("/help/helpPayPal.htm"))));
    });
    QPushButton *saveApi = button(QStringLiteral("保存"), "RzBitBtn5", m_payPalGroup);
    QPushButton *closeApi = button(QStringLiteral("关闭"), "RzBitBtn6", m_payPalGroup);
    auto *apiForm = new QFormLayout;
    apiForm->addRow(QStringLiteral("API UserName"), RzEdit2);
    apiForm->addRow(QStringLiteral("API Password"), RzEdit3);
    apiForm->addRow(QStringLiteral("API Signature"), RzEdit4);
    auto *apiButtons = new QHBoxLayout;
    apiButtons->addWidget(help);
    apiButtons->addStretch();
    apiButtons->addWidget(saveApi);
    apiButtons->addWidget(closeApi);
    auto *apiLayout = new QVBoxLayout(m_payPalGroup);
    apiLayout->addLayout(apiForm);
    apiLayout->addLayout(apiButtons);
    m_payPalGroup->hide();

    auto *form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("第一步，输入帐号和收款PayPal"), this));
    form->addRow(QStringLiteral("eBay帐号"), Edit1);
    form->addRow(QStringLiteral("收款PayPal"), Edit2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(savePayPal, 0, Qt::AlignRight);
    layout->addWidget(step2);
    layout->addWidget(new QLabel(QStringLiteral("登录成功之后，选择同意授权"), this));
    layout->addWidget(step3);
    layout->addWidget(step4);
    layout->addWidget(m_payPalGroup);
    layout->addWidget(done);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(step2, &QPushButton::clicked, this, &TfrmCreateNewUser::signIn);
    connect(step3, &QPushButton::clicked, this, &TfrmCreateNewUser::saveAccount);
    connect(step4, &QPushButton::clicked, m_payPalGroup, &QWidget::show);
    connect(closeApi, &QPushButton::clicked, m_payPalGroup, &QWidget::hide);
    connect(saveApi, &QPushButton::clicked, this, &TfrmCreateNewUser::savePayPalApi);
    connect(savePayPal, &QPushButton::clicked, this, &TfrmCreateNewUser::savePayPalEmail);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);

    if (mode == Reauthorise) {
        Edit1->setText(account);
        Edit1->setEnabled(false);
        QString error;
        Edit2->setText(AccountStore(ctx.dm().database()).payPalEmail(account, &error));
        if (!error.isEmpty()) {
            m_prompter.inform(QStringLiteral("读取帐号失败：%1").arg(error));
        }
    }
}

TfrmCreateNewUser::~TfrmCreateNewUser() = default;

void TfrmCreateNewUser::signIn() {
    const QString name = Edit1->text().trimmed();
    if (m_mode == Add) {
        if (name.isEmpty() || Edit2->text().trimmed().isEmpty()) {
            m_prompter.inform(QStringLiteral("请先输入ebay帐号名和收款paypal email"));
            Edit1->setFocus();
            return;
        }
        QString error;
        const bool known = AccountStore(m_ctx.dm().database()).exists(name, &error);
        if (!error.isEmpty()) {
            m_prompter.inform(QStringLiteral("读取帐号失败：%1").arg(error));
            return;
        }
        if (known) {
            m_prompter.inform(QStringLiteral("你输入的ebay帐号已经存在软件中，无需再次授权"));
            Edit1->setFocus();
            return;
        }
    }
    AccountAuthorisation::Result result = AccountAuthorisation::Result::Failed;
    RunOffGuiThread(this, m_ctx, [&] { result = m_auth->GetSessionID(); });
    if (result != AccountAuthorisation::Result::Done) {
        m_prompter.inform(QStringLiteral("登录ebay失败\n") + m_auth->error());
        return;
    }
    const QUrl page = m_auth->signInPage();
    if (page.isEmpty() || !m_openBrowser(page)) {
        m_prompter.inform(QStringLiteral("打不开eBay的登录页：请检查 SorConfig.ini 的 [EBAY] SignInUrl（只能是 http 或 "
                                         "https 地址）"));
    }
}

void TfrmCreateNewUser::saveAccount() {
    if (m_auth->sessionId().isEmpty()) {
        m_prompter.inform(QStringLiteral("你还没有登录ebay，请先登录ebay"));
        return;
    }
    QString token;
    AccountAuthorisation::Result result = AccountAuthorisation::Result::Failed;
    RunOffGuiThread(this, m_ctx, [&] { result = m_auth->FetchToken(&token); });
    if (result != AccountAuthorisation::Result::Done) {
        m_prompter.inform(QStringLiteral("登录ebay失败\n") + m_auth->error());
        return;
    }
    const AccountStore store(m_ctx.dm().database());
    const QString name = Edit1->text().trimmed();
    QString error;
    const bool saved = m_mode == Add ? store.add(name, token, Edit2->text().trimmed(), &error)
                                     : store.replaceToken(name, token, Edit2->text().trimmed(), &error);
    token.fill(u'*');
    if (!saved) {
        m_prompter.inform(QStringLiteral("保存授权失败：%1").arg(error));
        return;
    }
    m_changed = true;
    m_prompter.inform(QStringLiteral("保存授权成功"));
}

void TfrmCreateNewUser::savePayPalApi() {
    if (m_mode == Add && (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty() ||
                          RzEdit2->text().trimmed().isEmpty() || RzEdit3->text().trimmed().isEmpty() ||
                          RzEdit4->text().trimmed().isEmpty())) {
        m_prompter.inform(QStringLiteral("所有的输入框都必须输入内容"));
        RzEdit2->setFocus();
        return;
    }
    QString error;
    // Only an account that was stored can take them: nothing is reported saved that was not.
    if (!AccountStore(m_ctx.dm().database())
             .savePayPalApi(Edit1->text().trimmed(), RzEdit2->text().trimmed(), RzEdit3->text().trimmed(),
                            RzEdit4->text().trimmed(), &error)) {
        m_prompter.inform(QStringLiteral("保存PAYPAL授权失败：请先完成第三步，保存用户信息\n") + error);
        return;
    }
    m_changed = true;
    m_prompter.inform(QStringLiteral("保存PAYPAL授权成功"));
    m_payPalGroup->hide();
}

void TfrmCreateNewUser::savePayPalEmail() {
    QString error;
    if (!AccountStore(m_ctx.dm().database())
             .savePayPalEmail(Edit1->text().trimmed(), Edit2->text().trimmed(), &error)) {
        m_prompter.inform(QStringLiteral("修改收款PAYPAL失败：%1").arg(error));
        return;
    }
    m_changed = true;
    m_prompter.inform(QStringLiteral("修改收款PAYPAL成功"));
}
