/*
 * Adds or changes one product in ProductCatalog through a small form. The constructor fills the
 * category box from the catalog's categories. In Change mode it also fills the fields from the
 * given product and makes the product number read-only. RzBitBtn1Click writes the form with add or
 * change. Change closes the window on success, while Add clears the fields for another entry and
 * keeps the category.
 */
#include "TfrmNewProduct.h"

#include "app/AppContext.h"
#include "app/Prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmNewProduct::TfrmNewProduct(AppContext &ctx, Prompter &prompter, Mode mode, const ProductCatalog::Product &product,
                               QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_mode(mode) {
    setObjectName(QStringLiteral("TfrmNewProduct"));
    setWindowTitle(QStringLiteral("编辑产品资料"));
    const ProductCatalog catalog(ctx.dm().database(), ctx.dm().dialect());
    QString error;
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("ComboBox1"));
    m_category->setEditable(true);
    m_category->setInsertPolicy(QComboBox::NoInsert);
    // A failed category read leaves the list empty; the error is kept and shown once the window is
    // built.
    m_category->addItems(catalog.categories(&error));
    // The category text is set in both modes, so Add starts with the given product's category.
    m_category->setEditText(product.prodType);
    const auto edit = [this](const char *name, const QString &text) {
        auto *box = new QLineEdit(text, this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    const bool change = mode == Change;
    m_productId = edit("Edit1", change ? product.productId : QString());
    // The product number cannot be edited in Change mode, so change receives the number the window
    // was opened with.
    m_productId->setReadOnly(change);
    m_name = edit("Edit2", change ? product.productName : QString());
    m_price = edit("Edit3", change ? product.price : QString());
    m_totalIn = edit("Edit4", change ? product.totalInQty : QString());

    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("RzBitBtn1"));
    save->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(save, &QPushButton::clicked, this, &TfrmNewProduct::RzBitBtn1Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("产品分类"), m_category);
    form->addRow(QStringLiteral("产品货号"), m_productId);
    form->addRow(QStringLiteral("产品名称"), m_name);
    form->addRow(QStringLiteral("销售价格"), m_price);
    form->addRow(QStringLiteral("累计进货数"), m_totalIn);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(400);
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取产品分类失败：%1").arg(error));
    }
}

void TfrmNewProduct::RzBitBtn1Click() {
    // Only category, number, name, price and total-in count come from the form; the last four
    // members stay empty.
    const ProductCatalog::Product product{m_category->currentText(),
                                          m_productId->text(),
                                          m_name->text(),
                                          m_price->text(),
                                          m_totalIn->text(),
                                          {},
                                          {},
                                          {},
                                          {}};
    ProductCatalog catalog(m_ctx.dm().database(), m_ctx.dm().dialect());
    QString error;
    // The store's error is shown as it is, and the fields keep their entries for another try.
    if (!(m_mode == Add ? catalog.add(product, &error) : catalog.change(product, &error))) {
        m_prompter.inform(error);
        return;
    }
    // m_changed is set after any successful write, in either mode.
    m_changed = true;
    if (m_mode == Change) {
        accept();
        return;
    }
    // Ready for the next product of the same category.
    for (QLineEdit *box : {m_productId, m_name, m_price, m_totalIn}) {
        box->clear();
    }
    m_productId->setFocus();
    m_prompter.inform(QStringLiteral("添加完毕"));
}
