#pragma once

#include "products/ProductCatalog.h"

#include <QDialog>

class AppContext;
class Prompter;
class QComboBox;
class QLineEdit;

// "编辑产品资料": adds products one after the other (the window stays open for the next), or
// changes one product, whose number then cannot be edited.
class TfrmNewProduct : public QDialog {
    Q_OBJECT
public:
    enum Mode { Add, Change };

    // In add mode only the category of the product is used, as a preset.
    TfrmNewProduct(AppContext &ctx, Prompter &prompter, Mode mode, const ProductCatalog::Product &product,
                   QWidget *parent = nullptr);

    // Whether anything was stored while the window was open.
    bool changedCatalogue() const { return m_changed; }

private:
    void RzBitBtn1Click();

    AppContext &m_ctx;
    Prompter &m_prompter;
    Mode m_mode;
    bool m_changed = false;
    QComboBox *m_category;
    QLineEdit *m_productId;
    QLineEdit *m_name;
    QLineEdit *m_price;
    QLineEdit *m_totalIn;
};
