/*
 * Shows and saves the seller's note on one order. The constructor builds the form and fills it
 * from OrderNotes::load before the dialog is shown. save() writes both fields back through
 * OrderNotes, and the dialog only closes once the write succeeds.
 */
#include "TfrmWriteComment.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "messages/OrderNotes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmWriteComment::TfrmWriteComment(AppContext &ctx, Prompter &prompter, qint64 order, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_order(order) {
    setObjectName(QStringLiteral("TfrmWriteComment"));
    setWindowTitle(QStringLiteral("备注"));
    // The type is an editable combo, so the user can pick one of OrderNotes::types() or type a new
    // type of up to 50 characters.
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("ComboBox1"));
    m_type->setEditable(true);
    m_type->addItems(OrderNotes::types());
    m_type->lineEdit()->setMaxLength(50);
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("Edit1"));
    m_note->setMaxLength(255);
    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(save, &QPushButton::clicked, this, &TfrmWriteComment::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("类型"), m_type);
    form->addRow(QStringLiteral("备注"), m_note);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // A failed load is reported, but the dialog still opens with whatever note load returned, so
    // the user can write a new one.
    QString error;
    const OrderNotes::Note note = OrderNotes(ctx.dm().database()).load(order, &error);
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取订单失败：%1").arg(error));
    }
    m_type->setEditText(note.type);
    m_note->setText(note.text);
}

void TfrmWriteComment::save() {
    QString error;
    // On failure the dialog stays open with the typed text intact, so the user can retry.
    if (!OrderNotes(m_ctx.dm().database()).save(m_order, m_type->currentText(), m_note->text(), &error)) {
        m_prompter.inform(QStringLiteral("保存失败：%1").arg(error));
        return;
    }
    m_prompter.inform(QStringLiteral("Save OK"));
    accept();
}
