/*
 * Shows an ended item's title, a buyer list and an offer message capped at 200 characters. The
 * fetch link and the send button both only show the NotAvailable notice: nothing is fetched or
 * sent, and the buyer list is never filled here. The item is read once through SecondChanceOffer
 * while the dialog is built.
 */
#include "TfrmSecondChanceOffer.h"

#include "aftersale/LinkLabel.h"
#include "app/AppContext.h"
#include "app/Prompter.h"
#include "messages/SecondChanceOffer.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fetch link and the send button share this text, so both give the same notice.
const QString NotAvailable = QStringLiteral("这个版本还不能发送二次销售机会：没有发送任何内容。");

} // namespace

TfrmSecondChanceOffer::TfrmSecondChanceOffer(AppContext &ctx, Prompter &prompter, qint64 item, QWidget *parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("TfrmSecondChanceOffer"));
    setWindowTitle(QStringLiteral("Send Second Chance Offer"));
    QString error;
    const SecondChanceOffer::Item shown = SecondChanceOffer(ctx.dm().database()).load(item, &error);
    // A failed read is reported, but the dialog still opens with whatever title the returned Item
    // carries.
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取商品失败：%1").arg(error));
    }
    auto *title = new QLineEdit(shown.title, this);
    title->setObjectName(QStringLiteral("Edit1"));
    title->setReadOnly(true);
    // Nothing in this dialog adds rows, so the list stays empty.
    auto *buyers = new QListWidget(this);
    buyers->setObjectName(QStringLiteral("CheckListBox1"));
    QLabel *fetch = MakeLinkLabel(QStringLiteral("获取买家列表"), "FetchBuyers", this);
    connect(fetch, &QLabel::linkActivated, this, [this] { m_prompter.inform(NotAvailable); });
    m_message = new QPlainTextEdit(SecondChanceOffer::defaultMessage(), this);
    m_message->setObjectName(QStringLiteral("Memo1"));
    // Enforces the 200-character cap after every edit. A paste that makes the text 230 characters
    // long is cut back to its first 200. setPlainText fires textChanged again, but that second
    // pass sees exactly 200 and does nothing, so the handler does not loop.
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        if (m_message->toPlainText().size() > 200) {
            m_message->setPlainText(m_message->toPlainText().left(200));
            // Replacing the text loses the caret position; this puts the caret at the end so
            // typing goes on after the kept text.
            m_message->moveCursor(QTextCursor::End);
        }
    });
    auto *send = new QPushButton(QStringLiteral("发送二次销售机会"), this);
    send->setObjectName(QStringLiteral("RzBitBtn1"));
    // Like the fetch link, the send button only informs the seller.
    connect(send, &QPushButton::clicked, this, [this] { m_prompter.inform(NotAvailable); });
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buyerHead = new QHBoxLayout;
    buyerHead->addWidget(new QLabel(QStringLiteral("选择买家"), this));
    buyerHead->addStretch();
    buyerHead->addWidget(fetch);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("商品标题"), title);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(send);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buyerHead);
    layout->addWidget(buyers, 1);
    layout->addWidget(new QLabel(QStringLiteral("Message"), this));
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    resize(520, 480);
}
