/*
 * A dialog for the product catalogue. A category list on the left, whose row 0 means no filter,
 * drives a grid of products, as does a 货号 search. A variation panel below the grid is shown
 * through a link. Each category click or search is stored as a closure in m_lastQuery, so that
 * reopen() can rerun exactly that query after an add, change, delete or import. m_shown mirrors
 * the grid rows so that a grid row maps back to its product. In picking mode, 选择 or a double click
 * writes the Picked* values into the context and accepts.
 */
#include "TfrmProductsManage.h"

#include "aftersale/LinkLabel.h"
#include "app/AppContext.h"
#include "app/Prompter.h"
#include "listing/TfrmNewProduct.h"
#include "listing/VariationPanel.h"
#include "main/WorkbookDialog.h"
#include "products/ProductImport.h"
#include "products/StockComputation.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Always inserted as row 0. Clicks are judged by row index, not by this text.
const QString AllCategories = QStringLiteral("--分类--");

} // namespace

TfrmProductsManage::TfrmProductsManage(AppContext &ctx, Prompter &prompter, const QString &accountChoice, bool picking,
                                       QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_picking(picking),
      m_catalog(ctx.dm().database(), ctx.dm().dialect()) {
    setObjectName(QStringLiteral("TfrmProductsManage"));
    setWindowTitle(QStringLiteral("产品管理"));
    m_categories = new QListWidget(this);
    m_categories->setObjectName(QStringLiteral("RzListBox1"));
    m_categories->setMaximumWidth(180);
    connect(m_categories, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { RzListBox1Click(m_categories->row(item)); });

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Edit1"));
    m_search->setPlaceholderText(QStringLiteral("货号"));
    // Enter in the search field runs the same search as 查找.
    connect(m_search, &QLineEdit::returnPressed, this, &TfrmProductsManage::RzBitBtn4Click);
    // Auto-default is off on every button here, so none of them becomes the button Enter presses,
    // and Enter in the search field only searches.
    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *find = button(QStringLiteral("查找"), "RzBitBtn4");
    QPushButton *add = button(QStringLiteral("添加"), "RzBitBtn10");
    QPushButton *change = button(QStringLiteral("修改"), "RzBitBtn11");
    QPushButton *remove = button(QStringLiteral("删除"), "RzBitBtn3");
    QPushButton *import = button(QStringLiteral("导入EXCEL"), "RzBitBtn1");
    QPushButton *stock = button(QStringLiteral("统计最新库存"), "RzBitBtn12");
    QPushButton *pick = button(QStringLiteral("选择"), "RzBitBtn2");
    pick->setVisible(picking);
    QPushButton *close = button(QStringLiteral("关闭"), "RzBitBtn13");
    connect(find, &QPushButton::clicked, this, &TfrmProductsManage::RzBitBtn4Click);
    connect(add, &QPushButton::clicked, this, [this] { editProduct(false); });
    connect(change, &QPushButton::clicked, this, [this] { editProduct(true); });
    connect(remove, &QPushButton::clicked, this, &TfrmProductsManage::RzBitBtn3Click);
    // ChooseWorkbook returns an empty path when nothing is chosen, and then there is no import and
    // no confirmation.
    connect(import, &QPushButton::clicked, this, [this] {
        const QString path = ChooseWorkbook(this);
        if (!path.isEmpty()) {
            importProducts(path);
        }
    });
    connect(stock, &QPushButton::clicked, this, &TfrmProductsManage::RzBitBtn12Click);
    // The slot checks m_picking itself, so this connection is harmless when the button is hidden.
    connect(pick, &QPushButton::clicked, this, &TfrmProductsManage::RzDBGrid1DblClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    QLabel *variationsLink = MakeLinkLabel(QStringLiteral("多属性管理"), "Label2", this);

    m_grid = new QTableWidget(0, 8, this);
    m_grid->setObjectName(QStringLiteral("RzDBGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("货号"), QStringLiteral("产品名称"), QStringLiteral("价格"),
                                       QStringLiteral("累计进货数"), QStringLiteral("在线销售数"),
                                       QStringLiteral("已卖出"), QStringLiteral("已发货"), QStringLiteral("库存")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // QList::value gives a default product for a row outside m_shown, so the panel is then asked
    // for an empty product id rather than reading out of range.
    connect(m_grid, &QTableWidget::cellClicked, this,
            [this](int row) { m_variations->showProduct(m_shown.value(row).productId); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (m_picking) {
            RzDBGrid1DblClick();
        }
    });

    m_variations = new VariationPanel(ctx, prompter, accountChoice, this);
    m_variations->hide();
    connect(variationsLink, &QLabel::linkActivated, m_variations, &QWidget::show);
    connect(m_variations, &VariationPanel::closeRequested, m_variations, &QWidget::hide);

    auto *tools = new QHBoxLayout;
    tools->addWidget(m_search);
    tools->addWidget(find);
    tools->addSpacing(12);
    for (QPushButton *b : {add, change, remove, import, stock}) {
        tools->addWidget(b);
    }
    tools->addStretch();
    tools->addWidget(variationsLink);
    auto *products = new QWidget(this);
    auto *productLayout = new QVBoxLayout(products);
    productLayout->setContentsMargins(0, 0, 0, 0);
    productLayout->addLayout(tools);
    productLayout->addWidget(m_grid, 1);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(products);
    split->addWidget(m_variations);
    // Neither the grid nor the variation panel can be dragged down to zero height.
    split->setChildrenCollapsible(false);

    auto *centre = new QHBoxLayout;
    centre->addWidget(m_categories);
    centre->addWidget(split, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pick);
    buttons->addWidget(close);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->showMessage(
        QStringLiteral("多属性商品的刊登发布，请用系统主界面的右键菜单操作。更多操作演示请联系软件供应商。"
                       "图片先上传"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(centre, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);
    resize(980, 620);
    // Only the categories are loaded here. The grid stays empty until a category click or a
    // search.
    FormShow();
}

// Keeps the current category across the refill by exact text. If that category no longer exists,
// no row is current afterwards. A read error is reported after the list is rebuilt, so row 0 is
// always present.
void TfrmProductsManage::FormShow() {
    QString error;
    const QStringList categories = m_catalog.categories(&error);
    const QString current = m_categories->currentItem() ? m_categories->currentItem()->text() : QString();
    m_categories->clear();
    m_categories->addItem(AllCategories);
    m_categories->addItems(categories);
    const QList<QListWidgetItem *> again = m_categories->findItems(current, Qt::MatchExactly);
    if (!again.isEmpty()) {
        m_categories->setCurrentItem(again.first());
    }
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取产品分类失败：%1").arg(error));
    }
}

// Replaces m_shown and the grid together so that the row indices stay in step. Setting the row
// count to 0 first drops every old cell. The cells follow the header order, 货号 to 库存. A read error
// is reported, but the products returned are still shown, and the first row is selected so 修改, 删除
// and 选择 have a target.
void TfrmProductsManage::showProducts(const QList<ProductCatalog::Product> &products, const QString &error) {
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取产品失败：%1").arg(error));
    }
    m_shown = products;
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(products.size()));
    for (int r = 0; r < products.size(); ++r) {
        const ProductCatalog::Product &p = products[r];
        const QStringList cells{p.productId, p.productName, p.price,      p.totalInQty,
                                p.onSaleQty, p.soldQty,     p.shippedQty, p.stockQty};
        for (int c = 0; c < cells.size(); ++c) {
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
    }
    if (!products.isEmpty()) {
        m_grid->selectRow(0);
    }
}

void TfrmProductsManage::RzListBox1Click(int row) {
    // Row 0 gives an empty category, which ProductCatalog::products receives as the "every
    // product" case.
    const QString category = row > 0 ? m_categories->item(row)->text() : QString();
    // The category is captured by value, so reopen() repeats this query even if the list is later
    // refilled.
    m_lastQuery = [this, category] {
        QString error;
        const QList<ProductCatalog::Product> found = m_catalog.products(category, &error);
        showProducts(found, error);
    };
    m_lastQuery();
}

void TfrmProductsManage::RzBitBtn4Click() {
    const QString text = m_search->text();
    // The text is captured at click time, so later edits to the search field do not change what
    // reopen() runs.
    m_lastQuery = [this, text] {
        QString error;
        const QList<ProductCatalog::Product> found = m_catalog.search(text, &error);
        showProducts(found, error);
    };
    m_lastQuery();
}

// Does nothing before the first query and after a stock computation has cleared the query.
void TfrmProductsManage::reopen() {
    if (m_lastQuery) {
        m_lastQuery();
    }
}

// Returns a pointer into m_shown. It stays valid only until the next showProducts, which replaces
// the list.
const ProductCatalog::Product *TfrmProductsManage::currentProduct() const {
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_shown.size() ? &m_shown[row] : nullptr;
}

// For a change, the current product is copied in full. For an add, only the selected category is
// preset, and row 0 presets none. Whatever the dialog's result, the grid is rerun and the
// categories are reloaded, since an add or change may bring in a new category.
void TfrmProductsManage::editProduct(bool change) {
    ProductCatalog::Product preset;
    if (change) {
        if (!currentProduct()) {
            return;
        }
        // A copy is taken because reopen() below replaces m_shown, which the pointer refers into.
        preset = *currentProduct();
    } else if (m_categories->currentRow() > 0) {
        preset.prodType = m_categories->currentItem()->text();
    }
    TfrmNewProduct form(m_ctx, m_prompter, change ? TfrmNewProduct::Change : TfrmNewProduct::Add, preset, this);
    form.exec();
    reopen();
    FormShow();
}

// Needs a current row and a confirmation. The product id is read before reopen() replaces m_shown,
// and the grid is rerun whether or not the removal succeeded.
void TfrmProductsManage::RzBitBtn3Click() {
    const ProductCatalog::Product *product = currentProduct();
    if (!product || !m_prompter.confirm(QStringLiteral("你确认要删除选定的记录?"))) {
        return;
    }
    QString error;
    if (!m_catalog.remove(product->productId, &error)) {
        m_prompter.inform(QStringLiteral("删除失败：%1").arg(error));
    }
    reopen();
}

// Categories are reloaded before the grid is rerun, because an imported workbook can bring new
// categories. The result's own describe() text is shown, whatever the outcome.
void TfrmProductsManage::importProducts(const QString &path) {
    if (!m_prompter.confirm(QStringLiteral("你确认要导入excel数据?"))) {
        return;
    }
    const SheetImport::Result result = ProductImport(m_ctx.dm().database()).products(path);
    m_prompter.inform(result.describe(QStringLiteral("导入完毕")));
    FormShow();
    reopen();
}

// On failure the grid is left as it was, because no stock figure changed. On success the stored
// query is dropped along with the grid, so reopen() stays empty until the seller queries again. At
// most 20 left-out entries are listed: with 25, the first 20 appear, followed by "另有 5 个".
void TfrmProductsManage::RzBitBtn12Click() {
    const StockComputation::Result result = StockComputation(m_ctx.dm().database(), m_ctx.dm().dialect()).run();
    if (!result.ok) {
        m_prompter.inform(QStringLiteral("库存计算失败，库存数字都没有改动：%1").arg(result.error));
        return;
    }
    // The grid is emptied so that nobody reads old figures as new.
    m_lastQuery = nullptr;
    showProducts({}, QString());
    QString text =
        QStringLiteral("库存计算完成，请点查询按钮显示最新库存情况\n共 %1 个产品。").arg(result.lines.size());
    if (!result.leftOut.isEmpty()) {
        text += QStringLiteral("\n以下 %1 个数量不是整数，没有计入：\n").arg(result.leftOut.size()) +
                result.leftOut.mid(0, 20).join(u'\n');
        if (result.leftOut.size() > 20) {
            text += QStringLiteral("\n……另有 %1 个").arg(result.leftOut.size() - 20);
        }
    }
    m_prompter.inform(text);
}

// Writes the id, name and price into the context, then accepts. If the product has enabled
// variations and the seller confirms variation listing, the price is cleared and the listing rules
// are shown first. A count of zero, or a declined confirmation, keeps the price.
void TfrmProductsManage::RzDBGrid1DblClick() {
    const ProductCatalog::Product *product = currentProduct();
    if (!m_picking || !product) {
        return;
    }
    m_ctx.PickedProductID = product->productId;
    m_ctx.PickedProductName = product->productName;
    m_ctx.PickedProductPrice = product->price;
    QString error;
    if (m_catalog.enabledVariations(product->productId, &error) > 0 &&
        m_prompter.confirm(QStringLiteral("你选择的产品是多属性产品\r\n是否要进行多属性刊登?"))) {
        m_ctx.PickedProductPrice.clear();
        m_prompter.inform(QStringLiteral(
            "该产品将进行多属性刊登，是否成功取决于ebay站点的分类政策\r\n\r\n请把拍卖型选择为 FixedPriceItem\r\n\r\n"
            "起步价和数量设为 空白\r\n\r\n不能用上传按钮 要用 右键菜单--》多属性刊登上传\r\n\r\n评估费用 要用 "
            "右键菜单--》多属性刊登费用评估\r\n\r\n修改刊登 要用 右键菜单--》多属性刊登修改\r\n\r\n商品下架 要用 "
            "右键菜单--》多属性刊登下架\r\n\r\n重新刊登 要用 右键菜单--》多属性刊登重新发布"));
    }
    accept();
}
