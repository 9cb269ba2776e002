/*
 * Edits the given orders locally. Each field has a tick box, and 保存修改 hands OrderEdit every field
 * value together with the tick states, saving them for all the orders at once. The fields start
 * with the values OrderEdit::first reads for the orders. The exceptionList flag decides whether
 * the dialog offers exception marking or normal marking, and the hidden choice is ignored on save.
 * The link imports a tracking sheet after confirmation and closes the dialog unless the import was
 * refused.
 */
#include "TfrmEditOrderInfo.h"

#include "aftersale/LinkLabel.h"
#include "app/AppContext.h"
#include "app/Prompter.h"
#include "main/WorkbookDialog.h"
#include "orders/OrderEdit.h"
#include "orders/TrackingImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEditOrderInfo::TfrmEditOrderInfo(AppContext &ctx, Prompter &prompter, const QList<qint64> &orders,
                                     bool exceptionList, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_orders(orders) {
    setObjectName(QStringLiteral("TfrmEditOrderInfo"));
    setWindowTitle(QStringLiteral("编辑订单"));
    // Each helper parents the new widget to the dialog and gives it its object name, such as
    // CheckBox1 or Edit1.
    const auto tick = [this](const QString &text, const char *name) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    const auto edit = [this](const char *name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    const auto combo = [this](const char *name, const QStringList &items, bool editable) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setEditable(editable);
        box->addItems(items);
        return box;
    };

    auto *shipping = new QGroupBox(QStringLiteral("以下信息需要点击按钮：标记为已发货  上传到eBay"), this);
    m_trackingTick = tick(QStringLiteral("发货跟踪号"), "CheckBox1");
    m_tracking = edit("Edit1");
    // The first item is empty and the box is editable, so the carrier can be left blank or typed
    // in when it is not in the list.
    m_carrier = combo("ComboBox1",
                      {QString(), QStringLiteral("China Post"), QStringLiteral("ePacket"), QStringLiteral("EMS"),
                       QStringLiteral("DHL"), QStringLiteral("UPS"), QStringLiteral("FedEx"), QStringLiteral("USPS")},
                      true);
    QLabel *importLink = MakeLinkLabel(QStringLiteral("批量导入发货跟踪号"), "Label1", this);
    // An empty path from ChooseWorkbook is taken as a cancelled choice and does nothing.
    connect(importLink, &QLabel::linkActivated, this, [this] {
        const QString path = ChooseWorkbook(this);
        if (!path.isEmpty()) {
            importTracking(path);
        }
    });
    auto *shippingGrid = new QGridLayout(shipping);
    shippingGrid->addWidget(m_trackingTick, 0, 0);
    shippingGrid->addWidget(m_tracking, 0, 1);
    shippingGrid->addWidget(new QLabel(QStringLiteral("承运公司"), this), 0, 2);
    shippingGrid->addWidget(m_carrier, 0, 3);
    shippingGrid->addWidget(importLink, 1, 1);
    shippingGrid->setColumnStretch(1, 1);
    shippingGrid->setColumnStretch(3, 1);

    m_quantityTick = tick(QStringLiteral("卖出数量"), "CheckBox2");
    m_quantity = edit("Edit2");
    m_titleTick = tick(QStringLiteral("物品名称"), "CheckBox3");
    m_title = edit("Edit3");
    m_orderIdTick = tick(QStringLiteral("合并订单"), "CheckBox4");
    m_orderId = edit("Edit4");
    m_skuTick = tick(QStringLiteral("修改货号"), "CheckBox5");
    m_sku = edit("Edit5");
    m_priceTick = tick(QStringLiteral("价格"), "CheckBox6");
    m_price = edit("Edit6");
    m_exception = tick(QStringLiteral("标记为异常单"), "CheckBox7");
    // Not editable, so the exception type is always one of OrderEdit::exceptionTypes or empty.
    m_exceptionType = combo("ComboBox2", OrderEdit::exceptionTypes(), false);
    m_normal = tick(QStringLiteral("标记为正常单"), "CheckBox8");
    // Exactly one of the two marks is visible: the exception mark with its type outside the
    // exception list, the normal mark inside it.
    m_exception->setVisible(!exceptionList);
    m_exceptionType->setVisible(!exceptionList);
    m_normal->setVisible(exceptionList);

    auto *fields = new QGridLayout;
    int row = 0;
    // The five tick and field pairs take rows 0 to 4, each field spanning columns 1 and 2, and row
    // ends at 5.
    for (const auto &[box, value] : {std::pair<QCheckBox *, QLineEdit *>{m_quantityTick, m_quantity},
                                     {m_titleTick, m_title},
                                     {m_orderIdTick, m_orderId},
                                     {m_skuTick, m_sku},
                                     {m_priceTick, m_price}}) {
        fields->addWidget(box, row, 0);
        fields->addWidget(value, row, 1, 1, 2);
        ++row;
    }
    // The exception mark and the normal mark share row 5, column 0; only one of them is ever
    // visible, so they do not overlap on screen.
    fields->addWidget(m_exception, row, 0);
    fields->addWidget(m_exceptionType, row, 1);
    fields->addWidget(m_normal, row, 0);
    fields->setColumnStretch(2, 1);

    auto *save = new QPushButton(QStringLiteral("保存修改"), this);
    save->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(save, &QPushButton::clicked, this, &TfrmEditOrderInfo::RzBitBtn1Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("已勾选 %1 个订单").arg(orders.size()), this));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(shipping);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(620, 420);

    QString error;
    // A read error is reported, but the dialog still opens with whatever values first returned.
    const OrderEdit::Values first = OrderEdit(ctx.dm().database()).first(orders, &error);
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取订单失败：%1").arg(error));
    }
    m_tracking->setText(first.tracking);
    m_carrier->setEditText(first.carrier);
    m_quantity->setText(first.quantity);
    m_title->setText(first.title);
    m_orderId->setText(first.orderId);
    m_sku->setText(first.sku);
    m_price->setText(first.price);
}

void TfrmEditOrderInfo::RzBitBtn1Click() {
    OrderEdit::Changes c;
    c.tracking = m_trackingTick->isChecked();
    c.quantity = m_quantityTick->isChecked();
    c.title = m_titleTick->isChecked();
    c.orderId = m_orderIdTick->isChecked();
    c.sku = m_skuTick->isChecked();
    c.price = m_priceTick->isChecked();
    // isHidden is used rather than isVisible: it reflects only the explicit hiding done in the
    // constructor, so a hidden mark is ignored even when this public slot runs before the dialog
    // is shown.
    c.markException = !m_exception->isHidden() && m_exception->isChecked();
    // The type is passed whether or not the exception mark is ticked.
    c.exceptionType = m_exceptionType->currentText();
    c.markNormal = !m_normal->isHidden() && m_normal->isChecked();
    // Every value is passed in this order, ticked or not; the Changes flags tell OrderEdit which
    // ones the seller ticked.
    c.values = {m_tracking->text(), m_carrier->currentText(), m_quantity->text(), m_title->text(), m_orderId->text(),
                m_sku->text(),      m_price->text()};
    QString error;
    // On failure the dialog stays open with the seller's ticks and values intact.
    if (!OrderEdit(m_ctx.dm().database()).save(m_orders, c, &error)) {
        m_prompter.inform(error);
        return;
    }
    m_prompter.inform(QStringLiteral("保存完毕"));
    accept();
}

void TfrmEditOrderInfo::importTracking(const QString &path) {
    if (!m_prompter.confirm(QStringLiteral("Do you want to Import All the ShipmentTrackingNumbers into the System?"))) {
        return;
    }
    // The import writes straight to the database and does not depend on any tick or field of this
    // dialog.
    const SheetImport::Result result = TrackingImport(m_ctx.dm().database()).run(path);
    m_prompter.inform(result.describe(QStringLiteral("Import Finished")));
    // The result is shown either way; only a refused import keeps the dialog open.
    if (!result.refused) {
        accept();
    }
}
