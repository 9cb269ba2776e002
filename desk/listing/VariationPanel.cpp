/*
 * Shows and edits the variations of one product. showProduct stores the product number and reload
 * reads its variations into a checkable list, filling the five name boxes from the first
 * variation. Delete, enable, disable and picture upload act on the checked rows and then call
 * reload, so the list shows what is stored rather than any local edits. Import reads a chosen
 * workbook and reloads as well. Picture uploads run off the GUI thread after the account has been
 * settled on the window's thread.
 */
#include "VariationPanel.h"

#include "aftersale/LinkLabel.h"
#include "app/AppContext.h"
#include "app/Prompter.h"
#include "engine/CallEngine.h"
#include "engine/RunLog.h"
#include "import/ResponseImporter.h"
#include "main/WorkbookDialog.h"
#include "main/WorkerTask.h"
#include "products/ProductCatalog.h"
#include "products/ProductImport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// This is the "图片" column: SKU is 0, the five attributes are 1 to 5, price is 6, quantity is 7,
// and picture is 8.
constexpr int PictureColumn = 8;

// The worker asks nobody: the account was chosen before it started.
class SilentPrompter : public Prompter {
public:
    void inform(const QString &) override {}
    bool confirm(const QString &) override { return false; }
    bool askText(const QString &, const QString &, QString *) override { return false; }
};

// The log is declared outside the worker lambda, so its lines are still there after the upload to
// explain any pictures that were skipped.
class LinesLog : public RunLog {
public:
    void append(const QString &line) override { lines << line; }
    QStringList lines;
};

} // namespace

VariationPanel::VariationPanel(AppContext &ctx, Prompter &prompter, const QString &accountChoice, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_prompter(prompter), m_accountChoice(accountChoice) {
    setObjectName(QStringLiteral("VariationPanel"));
    auto *title = new QLabel(QStringLiteral("<b>多属性</b>"), this);
    // The X link only emits closeRequested; the panel does not hide itself.
    QLabel *close = MakeLinkLabel(QStringLiteral("X"), "Label1", this);
    connect(close, &QLabel::linkActivated, this, &VariationPanel::closeRequested);
    auto *head = new QHBoxLayout;
    head->addWidget(title);
    head->addStretch();
    head->addWidget(close);

    auto *names = new QGridLayout;
    for (int k = 1; k <= 5; ++k) {
        auto *name = new QLineEdit(this);
        name->setObjectName(QStringLiteral("NameEdit%1").arg(k));
        name->setReadOnly(true);
        names->addWidget(new QLabel(QStringLiteral("属性%1").arg(k), this), 0, k - 1);
        names->addWidget(name, 1, k - 1);
        m_names << name;
    }

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("RzListView1"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("子货号"), QStringLiteral("属性1"), QStringLiteral("属性2"),
                             QStringLiteral("属性3"), QStringLiteral("属性4"), QStringLiteral("属性5"),
                             QStringLiteral("价格"), QStringLiteral("数量"), QStringLiteral("图片"),
                             QStringLiteral("有效")});
    m_list->header()->setStretchLastSection(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(this);
    QAction *copy = menu->addAction(QStringLiteral("复制图片地址"));
    copy->setObjectName(QStringLiteral("N1"));
    // This copies from the current row, which need not be one of the checked rows.
    connect(copy, &QAction::triggered, this, [this] {
        if (QTreeWidgetItem *row = m_list->currentItem()) {
            QApplication::clipboard()->setText(row->text(PictureColumn));
        }
    });
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &pos) { menu->exec(m_list->viewport()->mapToGlobal(pos)); });

    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Enter in the product search box must not press one of these.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *import = button(QStringLiteral("导入"), "RzBitBtn5");
    QPushButton *upload = button(QStringLiteral("上传图片"), "RzBitBtn6");
    QPushButton *remove = button(QStringLiteral("删除"), "RzBitBtn9");
    QPushButton *enable = button(QStringLiteral("生效"), "RzBitBtn7");
    QPushButton *disable = button(QStringLiteral("无效"), "RzBitBtn8");
    connect(import, &QPushButton::clicked, this, [this] {
        const QString path = ChooseWorkbook(this);
        if (!path.isEmpty()) {
            importVariations(path);
        }
    });
    connect(upload, &QPushButton::clicked, this, &VariationPanel::RzBitBtn6Click);
    connect(remove, &QPushButton::clicked, this, &VariationPanel::RzBitBtn9Click);
    connect(enable, &QPushButton::clicked, this, [this] { setCheckedEnabled(true); });
    connect(disable, &QPushButton::clicked, this, [this] { setCheckedEnabled(false); });
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {import, upload, remove, enable, disable}) {
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addLayout(names);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void VariationPanel::showProduct(const QString &productId) {
    m_productId = productId;
    reload();
}

void VariationPanel::reload() {
    // Everything is cleared first, so an empty product number or a failed read leaves the panel
    // blank.
    m_list->clear();
    for (QLineEdit *name : std::as_const(m_names)) {
        name->clear();
    }
    if (m_productId.isEmpty()) {
        return;
    }
    QString error;
    const QList<ProductCatalog::Variation> variations =
        ProductCatalog(m_ctx.dm().database(), m_ctx.dm().dialect()).variations(m_productId, &error);
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取多属性失败：%1").arg(error));
        return;
    }
    for (const ProductCatalog::Variation &v : variations) {
        // Columns are the SKU, then v.values, then price, quantity, picture and enabled; picture
        // lands in PictureColumn only when values holds exactly five entries.
        auto *row = new QTreeWidgetItem(m_list, QStringList{v.sku} + v.values +
                                                    QStringList{v.price, v.quantity, v.picture, v.enabled});
        // Setting a check state is what gives the row its checkbox, and every row starts
        // unchecked.
        row->setCheckState(0, Qt::Unchecked);
    }
    if (!variations.isEmpty()) {
        for (int k = 0; k < 5; ++k) {
            // value(k) gives an empty string past the end, so a variation with fewer than five
            // names leaves the later boxes empty.
            m_names[k]->setText(variations.first().names.value(k));
        }
    }
    for (int c = 0; c < m_list->columnCount(); ++c) {
        m_list->resizeColumnToContents(c);
    }
}

QStringList VariationPanel::checkedSkus() const {
    QStringList skus;
    // The walk runs bottom to top, so the SKUs come out in reverse display order; a SKU shown on
    // two rows is listed twice.
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i) {
        if (m_list->topLevelItem(i)->checkState(0) == Qt::Checked) {
            skus << m_list->topLevelItem(i)->text(0);
        }
    }
    return skus;
}

void VariationPanel::importVariations(const QString &path) {
    if (!m_prompter.confirm(QStringLiteral("你确认要导入多属性excel数据?"))) {
        return;
    }
    // After confirmation the import runs, its summary is shown, and the list is reloaded to show
    // whatever the import stored.
    const SheetImport::Result result = ProductImport(m_ctx.dm().database()).variations(path);
    m_prompter.inform(result.describe(QStringLiteral("导入属性完毕")));
    reload();
}

void VariationPanel::RzBitBtn9Click() {
    const QStringList skus = checkedSkus();
    // With nothing checked, the method returns without asking.
    if (skus.isEmpty() || !m_prompter.confirm(QStringLiteral("你确认要删除选定的属性?"))) {
        return;
    }
    QString error;
    ProductCatalog(m_ctx.dm().database(), m_ctx.dm().dialect()).removeVariations(skus, &error);
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("删除失败：%1").arg(error));
    }
    reload();
}

void VariationPanel::setCheckedEnabled(bool enabled) {
    QString error;
    // No confirmation is asked, and the call is made even when nothing is checked.
    ProductCatalog(m_ctx.dm().database(), m_ctx.dm().dialect()).setEnabled(checkedSkus(), enabled, &error);
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("保存失败：%1").arg(error));
    }
    reload();
}

void VariationPanel::RzBitBtn6Click() {
    QStringList skus;
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i) {
        const QTreeWidgetItem *row = m_list->topLevelItem(i);
        // Only checked rows whose picture column isLocalPicture accepts are queued.
        if (row->checkState(0) == Qt::Checked && PictureUploader::isLocalPicture(row->text(PictureColumn))) {
            skus << row->text(0);
        }
    }
    // The question comes before the empty check, so the user is asked even when no row qualifies.
    if (!m_prompter.confirm(QStringLiteral("你确认要上传图片吗?"))) {
        return;
    }
    if (skus.isEmpty()) {
        m_prompter.inform(QStringLiteral("勾选的属性里没有要上传的本地图片。"));
        return;
    }
    // The account is asked for here, on the window's thread, once.
    if (!RequireAccount(m_ctx, m_accountChoice, m_prompter)) {
        return;
    }
    // The call site is copied from the session before the worker starts, so every upload in this
    // run uses it.
    m_ctx.CallSiteId = m_ctx.Session.site_id;
    int uploaded = 0;
    LinesLog log;
    // uploaded and log are captured by reference and read after this call returns.
    RunOffGuiThread(window(), m_ctx, [&] {
        SilentPrompter prompter;
        ResponseImporter importer(m_ctx, log);
        CallEngine engine(m_ctx, log, prompter, importer, TradingEnvironment::read(m_ctx.dm().home()));
        for (const QString &sku : std::as_const(skus)) {
            if (engine.pictures().UploadVariationPictures(sku, m_accountChoice, prompter) ==
                PictureUploader::Outcome::Uploaded) {
                ++uploaded;
            }
        }
    });
    reload();
    QString text = QStringLiteral("上传完毕：%1 张图片已上传").arg(uploaded);
    // For example, 3 queued SKUs with 1 uploaded adds "，2 张没有上传：" followed by the logged lines.
    if (uploaded < skus.size()) {
        text += QStringLiteral("，%1 张没有上传：\n").arg(skus.size() - uploaded) + log.lines.join(u'\n');
    }
    m_prompter.inform(text);
}
