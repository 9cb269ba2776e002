/*
 * Sends an invoice for one order. The constructor loads the order through OrderCalls, prefills
 * buyer, item id and transaction id, and offers an instructions box capped at MaxInstructions
 * characters. send() needs all four values non-blank and builds the SendInvoice request from the
 * trimmed values plus the order's shipping service and cost. It sends the request with
 * SendOtherCall under the order's account and site. Result 1 reports success and closes the
 * dialog; -1 and every other code leave it open with the details.
 */
#include "TfrmSendInvoice.h"

#include "aftersale/OtherCall.h"
#include "app/AppContext.h"
#include "app/Prompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Character limit for the instructions box, enforced after every edit.
constexpr int MaxInstructions = 500;

} // namespace

TfrmSendInvoice::TfrmSendInvoice(AppContext &ctx, Prompter &prompter, qint64 order, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter) {
    setObjectName(QStringLiteral("TfrmSendInvoice"));
    setWindowTitle(QStringLiteral("发送发票给买家"));
    QString error;
    m_order = OrderCalls(ctx.dm().database()).load(order, &error);
    // The error is only reported and the dialog still opens; the shipping service and cost sent
    // later come from whatever the returned order holds.
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取订单失败：%1").arg(error));
    }
    const auto box = [this](const char *name, const QString &text) {
        auto *edit = new QLineEdit(text, this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    m_buyer = box("Edit1", m_order.buyer);
    m_itemId = box("Edit2", m_order.itemId);
    m_transactionId = box("Edit3", m_order.transactionId);
    m_instructions = new QPlainTextEdit(this);
    m_instructions->setObjectName(QStringLiteral("Memo1"));
    // A paste that reaches 520 characters is cut to its first 500; setPlainText fires this handler
    // again, which then finds exactly 500 and leaves the text alone.
    connect(m_instructions, &QPlainTextEdit::textChanged, this, [this] {
        if (m_instructions->toPlainText().size() > MaxInstructions) {
            m_instructions->setPlainText(m_instructions->toPlainText().left(MaxInstructions));
            m_instructions->moveCursor(QTextCursor::End);
        }
    });
    m_send = new QPushButton(QStringLiteral("马上发送"), this);
    m_send->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(m_send, &QPushButton::clicked, this, &TfrmSendInvoice::send);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("买  家"), m_buyer);
    form->addRow(QStringLiteral("ItemID"), m_itemId);
    form->addRow(QStringLiteral("交易号"), m_transactionId);
    form->addRow(QStringLiteral("发票说明"), m_instructions);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_send);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(520, 360);
}

void TfrmSendInvoice::send() {
    if (m_buyer->text().trimmed().isEmpty() || m_itemId->text().trimmed().isEmpty() ||
        m_transactionId->text().trimmed().isEmpty() || m_instructions->toPlainText().trimmed().isEmpty()) {
        m_prompter.inform(QStringLiteral("都不能为空"));
        return;
    }
    // Shipping service and cost are neither shown nor editable here; they come straight from the
    // loaded order.
    const QString request = OrderCalls::sendInvoiceRequest(
        m_instructions->toPlainText().trimmed(), m_itemId->text().trimmed(), m_transactionId->text().trimmed(),
        m_order.shippingService, m_order.shippingCost);
    // Unlike the dispute dialog, this uses the order's own site id rather than the session's.
    const OtherCallResult sent =
        SendOtherCall(this, m_ctx, QStringLiteral("SendInvoice"), m_order.account, request, m_order.siteId);
    // Only 1 closes the dialog; any other code keeps the typed values so the seller can send
    // again.
    if (sent.result == 1) {
        m_prompter.inform(QStringLiteral("发送发票完毕"));
        accept();
    } else if (sent.result == -1) {
        m_prompter.inform(QStringLiteral("发送发票失败，注意：必须是活动交易才可以发发票给买家\n") + sent.details);
    } else {
        m_prompter.inform(QStringLiteral("网络错误\n") + sent.details);
    }
}
