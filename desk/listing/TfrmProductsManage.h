#pragma once

#include "products/ProductCatalog.h"

#include <QDialog>

#include <functional>

class AppContext;
class Prompter;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class VariationPanel;

// "产品管理": the product catalogue by category or search, its workbook import, the stock figures
// and the variations of the clicked product. In picking mode it is the item editor's product
// picker: 选择 (or a double click) hands the product over in the context's Picked* values.
class TfrmProductsManage : public QDialog {
    Q_OBJECT
public:
    TfrmProductsManage(AppContext &ctx, Prompter &prompter, const QString &accountChoice, bool picking,
                       QWidget *parent = nullptr);

    // A click in the category list: row 0 is every product.
    void RzListBox1Click(int row);
    // 查找
    void RzBitBtn4Click();
    // 导入EXCEL: the product workbook at path, after the seller confirms.
    void importProducts(const QString &path);
    // 统计最新库存
    void RzBitBtn12Click();
    // 选择 in picking mode: the current row becomes the picked product and the window closes.
    void RzDBGrid1DblClick();
    VariationPanel *variations() const { return m_variations; }

private:
    void FormShow();
    void showProducts(const QList<ProductCatalog::Product> &products, const QString &error);
    // The grid again as the last category click or search left it.
    void reopen();
    void editProduct(bool change);
    void RzBitBtn3Click();
    const ProductCatalog::Product *currentProduct() const;

    AppContext &m_ctx;
    Prompter &m_prompter;
    bool m_picking;
    ProductCatalog m_catalog;
    QList<ProductCatalog::Product> m_shown;
    std::function<void()> m_lastQuery;
    QListWidget *m_categories;
    QLineEdit *m_search;
    QTableWidget *m_grid;
    VariationPanel *m_variations;
};
