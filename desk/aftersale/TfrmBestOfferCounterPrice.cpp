/*
 * Dialog with a counter price box limited to 10 characters and a buyer message limited to 200
 * characters. 保存 stores both for every offer given at construction through CounterOffers. 关闭
 * rejects. save reports through the prompter and accepts only when the store succeeds.
 */
#include "TfrmBestOfferCounterPrice.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "messages/CounterOffers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBestOfferCounterPrice::TfrmBestOfferCounterPrice(AppContext &ctx, Prompter &prompter, const QList<qint64> &offers,
                                                     QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_offers(offers) {
    setObjectName(QStringLiteral("TfrmBestOfferCounterPrice"));
    setWindowTitle(QStringLiteral("还价"));
    m_price = new QLineEdit(this);
    m_price->setObjectName(QStringLiteral("Edit1"));
    m_price->setMaxLength(10);
    m_message = new QLineEdit(this);
    m_message->setObjectName(QStringLiteral("Edit2"));
    m_message->setMaxLength(200);
    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(save, &QPushButton::clicked, this, &TfrmBestOfferCounterPrice::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("输入你的还价"), m_price);
    form->addRow(QStringLiteral("给买家的留言"), m_message);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

void TfrmBestOfferCounterPrice::save() {
    // A blank or whitespace-only price does nothing and shows no message; otherwise the price is
    // passed exactly as typed, untrimmed.
    if (m_price->text().trimmed().isEmpty()) {
        return;
    }
    QString error;
    // On failure the store's error is shown and the dialog stays open with the typed values kept.
    if (!CounterOffers(m_ctx.dm().database()).save(m_offers, m_price->text(), m_message->text(), &error)) {
        m_prompter.inform(error);
        return;
    }
    // The success message comes before accept, so the dialog closes only after the seller has seen
    // it.
    m_prompter.inform(QStringLiteral("Save OK"));
    accept();
}
