/*
 * A return-policy window built on ProfileWindow for the ReturnPolicy kind. The constructor passes
 * the six grid headings to the base class. It adds an edit form of four editable choice boxes and
 * a description box, plus buttons wired to the base class's save, cancelEdit and chooseCurrent. It
 * calls reload() only once every editor and button exists.
 */
#include "TfrmReturnPolicy.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Editable with NoInsert, so a typed value can be entered without being added to the item list. An
// index of -1 makes the box start blank instead of showing its first item.
QComboBox *choice(const QString &name, const QStringList &items, QWidget *parent) {
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setCurrentIndex(-1);
    return box;
}

} // namespace

// The heading list gives the grid's columns in order, starting with ID.
TfrmReturnPolicy::TfrmReturnPolicy(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : ProfileWindow(ctx, prompter, ProfileStore::Kind::ReturnPolicy,
                    {QStringLiteral("ID"), QStringLiteral("退换方式"), QStringLiteral("退款"), QStringLiteral("天数"),
                     QStringLiteral("运费承担"), QStringLiteral("政策描述")},
                    parent) {
    setObjectName(QStringLiteral("TfrmReturnPolicy"));
    setWindowTitle(QStringLiteral("退换货政策"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("接受退换"),
                 choice(QStringLiteral("ReturnPolicy_ReturnsAcceptedOption"),
                        {QStringLiteral("ReturnsNotAccepted"), QStringLiteral("ReturnsAccepted")}, this));
    form->addRow(QStringLiteral("换货退款"), choice(QStringLiteral("ReturnPolicy_RefundOption"),
                                                    {QStringLiteral("Exchange"), QStringLiteral("MoneyBack")}, this));
    form->addRow(QStringLiteral("处理天数"),
                 choice(QStringLiteral("ReturnPolicy_ReturnsWithinOption"),
                        QStringLiteral("Days_3 Days_7 Days_10 Days_14 Days_30 Days_60").split(u' '), this));
    form->addRow(QStringLiteral("运费承担"), choice(QStringLiteral("ReturnPolicy_ShippingCostPaidByOption"),
                                                    {QStringLiteral("Buyer"), QStringLiteral("Seller")}, this));
    auto *description = new QPlainTextEdit(this);
    description->setObjectName(QStringLiteral("ReturnPolicy_Description"));
    description->setMaximumHeight(110);
    form->addRow(QStringLiteral("政策描述"), description);
    body()->addLayout(form);

    // Auto-default is off, so no button here becomes the one Enter presses.
    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *saveButton = button(QStringLiteral("保存"), "RzBitBtn1");
    QPushButton *cancelButton = button(QStringLiteral("取消"), "RzBitBtn2");
    QPushButton *chooseButton = button(QStringLiteral("选择"), "RzBitBtn3");
    QPushButton *exitButton = button(QStringLiteral("退出"), "RzBitBtn5");
    connect(saveButton, &QPushButton::clicked, this, &TfrmReturnPolicy::save);
    connect(cancelButton, &QPushButton::clicked, this, &TfrmReturnPolicy::cancelEdit);
    connect(chooseButton, &QPushButton::clicked, this, &TfrmReturnPolicy::chooseCurrent);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {saveButton, cancelButton, chooseButton, exitButton}) {
        buttons->addWidget(b);
    }
    body()->addLayout(buttons);

    // Called after the form and buttons are built, and before the window is sized.
    reload();
    resize(720, 560);
}
