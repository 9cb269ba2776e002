/*
 * Queues a promotional mail that advertises the given items, either to every customer or to a
 * typed, comma-separated list of addresses. As in the single-mail dialog, the sender comes from
 * the stored mail account read in the constructor, and saving is disabled without one. The pick
 * button opens the customer file and appends the chosen customer's address to the list. save()
 * checks the form, hands a MailOutbox::Promotion to queuePromotion, and decides from the returned
 * counts whether to close.
 */
#include "TfrmWritePUBADEMAIL.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "mail/MailAccount.h"
#include "mail/MailOutbox.h"
#include "tools/TfrmCustomersInfo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmWritePUBADEMAIL::TfrmWritePUBADEMAIL(AppContext &ctx, Prompter &prompter, const QList<qint64> &items,
                                         QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_items(items) {
    setObjectName(QStringLiteral("TfrmWritePUBADEMAIL"));
    setWindowTitle(QStringLiteral("发布商品促销广告邮件"));
    m_allCustomers = new QRadioButton(QStringLiteral("全体客户"), this);
    m_allCustomers->setObjectName(QStringLiteral("RadioButton1"));
    m_allCustomers->setChecked(true);
    m_chosen = new QRadioButton(QStringLiteral("指定客人"), this);
    m_chosen->setObjectName(QStringLiteral("RadioButton2"));
    m_recipients = new QLineEdit(this);
    m_recipients->setObjectName(QStringLiteral("Edit1"));
    m_pick = new QPushButton(QStringLiteral("选择"), this);
    // A flat button styled to look like the link label it replaces.
    m_pick->setObjectName(QStringLiteral("RzURLLabel1"));
    m_pick->setFlat(true);
    connect(m_pick, &QPushButton::clicked, this, &TfrmWritePUBADEMAIL::RzURLLabel1Click);
    m_subject = new QLineEdit(this);
    m_subject->setObjectName(QStringLiteral("Edit2"));
    m_subject->setMaxLength(200);
    m_share = new QCheckBox(QStringLiteral("分享到 Facebook Twitter 微博"), this);
    m_share->setObjectName(QStringLiteral("CheckBox1"));
    m_save = new QPushButton(QStringLiteral("保存邮件"), this);
    m_save->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(m_save, &QPushButton::clicked, this, &TfrmWritePUBADEMAIL::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The address field and pick button are visible only while "指定客人" (chosen customers) is
    // selected.
    const auto showChosen = [this] {
        m_recipients->setVisible(m_chosen->isChecked());
        m_pick->setVisible(m_chosen->isChecked());
    };
    connect(m_chosen, &QRadioButton::toggled, this, showChosen);

    auto *who = new QHBoxLayout;
    who->addWidget(m_allCustomers);
    who->addWidget(m_chosen);
    who->addWidget(m_recipients, 1);
    who->addWidget(m_pick);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("收信人"), who);
    form->addRow(QStringLiteral("邮件主题"), m_subject);
    form->addRow(QString(), m_share);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(620);
    // Runs once by hand because toggled does not fire for the initial state. This hides the
    // chosen-recipient controls, since "全体客户" (all customers) starts checked.
    showChosen();

    QString error;
    if (const auto account = MailAccountStore(ctx.dm().database()).load(&error)) {
        m_from = account->email;
    }
    if (m_from.isEmpty()) {
        m_save->setEnabled(false);
        m_prompter.inform(error.isEmpty() ? QStringLiteral("你还没有配置邮箱帐户")
                                          : QStringLiteral("读取邮箱帐户失败：%1").arg(error));
    }
}

void TfrmWritePUBADEMAIL::RzURLLabel1Click() {
    TfrmCustomersInfo picker(m_ctx, m_prompter, TfrmCustomersInfo::Picking, this);
    if (picker.exec() != QDialog::Accepted) {
        return;
    }
    const QString chosen = m_recipients->text().trimmed();
    m_recipients->setText(chosen.isEmpty() ? picker.pickedEmail() : chosen + u',' + picker.pickedEmail());
}

void TfrmWritePUBADEMAIL::save() {
    MailOutbox::Promotion promotion;
    promotion.items = m_items;
    promotion.from = m_from;
    promotion.subject = m_subject->text().trimmed();
    promotion.allCustomers = m_allCustomers->isChecked();
    // The typed recipients are copied even when all customers are selected, so the outbox receives
    // both and allFlags decides which applies.
    promotion.chosen = m_recipients->text().trimmed();
    // An empty subject, or an empty recipient list in chosen mode, returns without any message.
    if (promotion.subject.isEmpty()) {
        return;
    }
    if (!promotion.allCustomers) {
        if (promotion.chosen.isEmpty()) {
            return;
        }
        // The length check covers only chosen mode. Focus goes back to the field so the user can
        // shorten it.
        if (promotion.chosen.size() > MailOutbox::MaxRecipientText) {
            m_prompter.inform(QStringLiteral("指定收信人的email地址不能长于200字"));
            m_recipients->setFocus();
            return;
        }
    }
    const MailOutbox::Queued queued =
        MailOutbox(m_ctx.dm().database()).queuePromotion(promotion, QDateTime::currentDateTime());
    // A partial save, with an error but some mails queued, is reported and the dialog still
    // closes. An error with zero mails keeps it open.
    if (!queued.error.isEmpty()) {
        m_prompter.inform(queued.mails > 0
                              ? QStringLiteral("保存了 %1 封，其余没有保存：%2").arg(queued.mails).arg(queued.error)
                              : queued.error);
        if (queued.mails == 0) {
            return;
        }
    } else if (!queued.skipped.isEmpty()) {
        // Customers with bad addresses are counted in full, but only the first 10 are listed. For
        // example, with 25 skipped the message shows 25 and ten addresses.
        m_prompter.inform(QStringLiteral("%1 个客户的邮件地址不正确，没有发给他们：%2")
                              .arg(queued.skipped.size())
                              .arg(queued.skipped.mid(0, 10).join(QStringLiteral(", "))));
    }
    m_prompter.inform(QStringLiteral("保存完毕,请到gmail发件箱中查看并发送"));
    accept();
}
