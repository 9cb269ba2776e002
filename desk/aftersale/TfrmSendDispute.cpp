/*
 * Lets the seller file a dispute for one order. The constructor loads the order through OrderCalls
 * and prefills buyer, item id and transaction id; reason and explanation are picked from
 * OrderCalls' lists. send() needs all five values non-blank, builds the AddDispute request from
 * the trimmed values and sends it with SendOtherCall under the order's account and the session's
 * site. The result code picks the message: 1 means success and closes the dialog, -1 a refused
 * call, and anything else a network error.
 */
#include "TfrmSendDispute.h"

#include "aftersale/OtherCall.h"
#include "app/AppContext.h"
#include "app/Prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSendDispute::TfrmSendDispute(AppContext &ctx, Prompter &prompter, qint64 order, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter) {
    setObjectName(QStringLiteral("TfrmSendDispute"));
    setWindowTitle(QStringLiteral("发起一个纠纷投诉"));
    QString error;
    m_order = OrderCalls(ctx.dm().database()).load(order, &error);
    // A load error is shown, but the dialog still opens; the fields then hold whatever the
    // returned order has, and the seller can type the values in.
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取订单失败：%1").arg(error));
    }
    // Makes an editable line edit with the given object name, so a missing order value can be
    // typed by hand.
    const auto box = [this](const char *name, const QString &text) {
        auto *edit = new QLineEdit(text, this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    m_buyer = box("Edit1", m_order.buyer);
    m_itemId = box("Edit2", m_order.itemId);
    m_transactionId = box("Edit3", m_order.transactionId);
    m_reason = new QComboBox(this);
    m_reason->setObjectName(QStringLiteral("ComboBox1"));
    m_reason->addItems(OrderCalls::disputeReasons());
    m_explanation = new QComboBox(this);
    m_explanation->setObjectName(QStringLiteral("ComboBox2"));
    m_explanation->addItems(OrderCalls::disputeExplanations());
    m_send = new QPushButton(QStringLiteral("发送纠纷"), this);
    m_send->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(m_send, &QPushButton::clicked, this, &TfrmSendDispute::send);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("买  家"), m_buyer);
    form->addRow(QStringLiteral("ITEMID"), m_itemId);
    form->addRow(QStringLiteral("交易号"), m_transactionId);
    form->addRow(QStringLiteral("纠纷原因"), m_reason);
    form->addRow(QStringLiteral("纠纷类型"), m_explanation);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_send);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

void TfrmSendDispute::send() {
    // Each value is checked after trimming, so a field holding only spaces counts as empty; any
    // blank field stops the send with one message.
    if (m_buyer->text().trimmed().isEmpty() || m_itemId->text().trimmed().isEmpty() ||
        m_transactionId->text().trimmed().isEmpty() || m_reason->currentText().trimmed().isEmpty() ||
        m_explanation->currentText().trimmed().isEmpty()) {
        m_prompter.inform(QStringLiteral("都不能为空"));
        return;
    }
    // The buyer field is required but is not part of the request; only reason, explanation, item
    // id and transaction id go in.
    const QString request =
        OrderCalls::addDisputeRequest(m_reason->currentText().trimmed(), m_explanation->currentText().trimmed(),
                                      m_itemId->text().trimmed(), m_transactionId->text().trimmed());
    // The session's site, as the dispute window always sent it.
    const OtherCallResult sent =
        SendOtherCall(this, m_ctx, QStringLiteral("AddDispute"), m_order.account, request, m_ctx.Session.site_id);
    // Only 1 closes the dialog; on -1 or any other code it stays open with the details appended,
    // so the seller can change the values and send again.
    if (sent.result == 1) {
        m_prompter.inform(QStringLiteral("发送纠纷完毕"));
        accept();
    } else if (sent.result == -1) {
        m_prompter.inform(QStringLiteral("发送纠纷失败，注意：必须是活动交易才可以发起纠纷\n") + sent.details);
    } else {
        m_prompter.inform(QStringLiteral("网络错误\n") + sent.details);
    }
}
