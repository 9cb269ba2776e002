#include "TfrmCustomersInfo.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "customers/CustomerImport.h"
#include "main/WorkbookDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// stretch: the column that takes the room left, the long texts.
QTableWidget *grid(const QStringList &headings, int stretch, const char *name, QWidget *parent) {
    auto *g = new QTableWidget(0, int(headings.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(headings);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    g->horizontalHeader()->setSectionResizeMode(stretch, QHeaderView::Stretch);
    return g;
}

void fillRow(QTableWidget *g, int row, const QStringList &cells) {
    for (int c = 0; c < cells.size(); ++c) {
        g->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
}

} // namespace

TfrmCustomersInfo::TfrmCustomersInfo(AppContext &ctx, Prompter &prompter, Mode mode, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_mode(mode), m_file(ctx.dm().database(), ctx.dm().dialect()) {
    setObjectName(QStringLiteral("TfrmCustomersInfo"));
    setWindowTitle(QStringLiteral("客户资料管理"));
    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *fromOrders = button(QStringLiteral("从订单中提取客户资料"), "RzBitBtn1");
    QPushButton *import = button(QStringLiteral("导入Excel"), "RzBitBtn2");
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("RzEdit1"));
    m_search->setPlaceholderText(QStringLiteral("客户ID的结尾"));
    QPushButton *find = button(QStringLiteral("查询"), "RzBitBtn3");
    QPushButton *remove = button(QStringLiteral("删除"), "RzBitBtn4");
    connect(fromOrders, &QPushButton::clicked, this, &TfrmCustomersInfo::RzBitBtn1Click);
    connect(import, &QPushButton::clicked, this, [this] {
        const QString path = ChooseWorkbook(this);
        if (!path.isEmpty()) {
            importCustomers(path);
        }
    });
    connect(m_search, &QLineEdit::returnPressed, this, &TfrmCustomersInfo::RzBitBtn3Click);
    connect(find, &QPushButton::clicked, this, &TfrmCustomersInfo::RzBitBtn3Click);
    connect(remove, &QPushButton::clicked, this, &TfrmCustomersInfo::RzBitBtn4Click);

    m_customers = grid({QStringLiteral("客户ID"), QStringLiteral("客户名称"), QStringLiteral("EMail"),
                        QStringLiteral("电话"), QStringLiteral("国家"), QStringLiteral("洲省"), QStringLiteral("城市"),
                        QStringLiteral("地址"), QStringLiteral("邮编")},
                       7, "RzDBGrid1", this);
    // Clicks and the arrow keys alike show the current customer's purchases.
    connect(m_customers, &QTableWidget::currentCellChanged, this, [this](int row) { RzDBGrid1CellClick(row); });
    connect(m_customers, &QTableWidget::cellDoubleClicked, this, &TfrmCustomersInfo::RzDBGrid1DblClick);
    if (m_mode == Picking) {
        m_customers->setToolTip(QStringLiteral("双击客户，把他的EMail加入收信人"));
    }
    m_purchases =
        grid({QStringLiteral("序号"), QStringLiteral("销售号"), QStringLiteral("货号"), QStringLiteral("商品标题"),
              QStringLiteral("购买数量"), QStringLiteral("总金额"), QStringLiteral("日期")},
             3, "RzDBGrid2", this);
    auto *pages = new QTabWidget(this);
    pages->addTab(m_purchases, QStringLiteral("购买记录"));

    auto *tools = new QHBoxLayout;
    tools->addWidget(fromOrders);
    tools->addWidget(import);
    tools->addSpacing(24);
    tools->addWidget(m_search);
    tools->addWidget(find);
    tools->addWidget(remove);
    tools->addStretch();
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_customers);
    split->addWidget(pages);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("sb1"));
    m_status->setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(split, 1);
    layout->addWidget(m_status);
    resize(1000, 640);
    showCustomers();
}

void TfrmCustomersInfo::showCustomers() {
    QString error;
    const std::optional<QList<CustomerFile::Customer>> found = m_file.search(m_search->text(), &error);
    if (!found) {
        m_prompter.inform(QStringLiteral("读取客户资料失败：%1").arg(error));
    }
    m_shown = found.value_or(QList<CustomerFile::Customer>());
    m_customers->setRowCount(0);
    m_customers->setRowCount(int(m_shown.size()));
    for (int r = 0; r < m_shown.size(); ++r) {
        const CustomerFile::Customer &c = m_shown[r];
        fillRow(
            m_customers, r,
            {c.userId, c.name, c.email, c.phone, c.country, c.stateOrProvince, c.cityName, c.street1, c.postalCode});
    }
    m_status->showMessage(QStringLiteral("客户资料记录数:%1").arg(m_shown.size()));
    showPurchases({});
    if (!m_shown.isEmpty()) {
        m_customers->setCurrentCell(0, 0);
    }
}

void TfrmCustomersInfo::showPurchases(const QList<CustomerFile::Purchase> &purchases) {
    m_purchases->setRowCount(0);
    m_purchases->setRowCount(int(purchases.size()));
    for (int r = 0; r < purchases.size(); ++r) {
        const CustomerFile::Purchase &p = purchases[r];
        fillRow(
            m_purchases, r,
            {QString::number(p.localNo), p.salesRecordNumber, p.sku, p.title, p.quantity, p.amountPaid, p.createdDate});
    }
}

const CustomerFile::Customer *TfrmCustomersInfo::currentCustomer() const {
    const int row = m_customers->currentRow();
    return row >= 0 && row < m_shown.size() ? &m_shown[row] : nullptr;
}

void TfrmCustomersInfo::RzBitBtn1Click() {
    if (!m_prompter.confirm(QStringLiteral("你确认导入？"))) {
        return;
    }
    QString error;
    const std::optional<int> added = m_file.addFromOrders(&error);
    m_prompter.inform(added ? QStringLiteral("导入完毕\n新增 %1 个客户。").arg(*added)
                            : QStringLiteral("导入失败，没有增加客户：%1").arg(error));
    showCustomers();
}

void TfrmCustomersInfo::importCustomers(const QString &path) {
    if (!m_prompter.confirm(QStringLiteral("你确认要导入excel数据吗?"))) {
        return;
    }
    const SheetImport::Result result = CustomerImport(m_ctx.dm().database()).run(path);
    m_prompter.inform(result.describe(QStringLiteral("导入完毕")));
    showCustomers();
}

void TfrmCustomersInfo::RzBitBtn3Click() {
    showCustomers();
}

void TfrmCustomersInfo::RzBitBtn4Click() {
    const CustomerFile::Customer *customer = currentCustomer();
    if (!customer || !m_prompter.confirm(QStringLiteral("你确认要删除选中的记录？"))) {
        return;
    }
    QString error;
    if (!m_file.remove(customer->localNo, &error)) {
        m_prompter.inform(QStringLiteral("删除失败：%1").arg(error));
    }
    showCustomers();
}

void TfrmCustomersInfo::RzDBGrid1CellClick(int row) {
    if (row < 0 || row >= m_shown.size()) {
        return;
    }
    QString error;
    const std::optional<QList<CustomerFile::Purchase>> found = m_file.purchases(m_shown[row].userId, &error);
    if (!found) {
        m_prompter.inform(QStringLiteral("读取购买记录失败：%1").arg(error));
    }
    showPurchases(found.value_or(QList<CustomerFile::Purchase>()));
}

void TfrmCustomersInfo::RzDBGrid1DblClick() {
    const CustomerFile::Customer *customer = currentCustomer();
    if (m_mode != Picking || !customer) {
        return;
    }
    if (customer->email.trimmed().isEmpty()) {
        m_prompter.inform(QStringLiteral("这个客户没有EMail地址"));
        return;
    }
    m_picked = customer->email.trimmed();
    accept();
}
