/*
 * Lets the seller pick a category of the session's site in one of two ways: from six side-by-side
 * lists, where choosing an entry in one list fills the next with its children, or from a search
 * whose matches show their full path. Selecting a match walks that path through the lists,
 * choosing each level in turn. A double click, or 选择 on the deepest chosen entry, stores the id in
 * the context's PickedCategoryID and accepts; 取消 clears it and rejects. The download button
 * fetches the category tree again through ReferenceDownload and refills the lists.
 */
#include "TfrmCategories.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "listing/ReferenceDownload.h"
#include "preparation/SiteCategories.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Number of list columns; MaxFound caps how many matches a search shows.
constexpr int Levels = 6;
constexpr int MaxFound = 100;
// Each entry carries its category id, and list entries also carry whether it is a leaf.
constexpr int IdRole = Qt::UserRole;
constexpr int LeafRole = Qt::UserRole + 1;

// Makes a fresh reader over the current database for the session's site on each use.
SiteCategories categories(AppContext &ctx) {
    return SiteCategories(ctx.dm().database(), ctx.dm().dialect(), ctx.Session.site_id.toInt());
}

} // namespace

TfrmCategories::TfrmCategories(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter) {
    setObjectName(QStringLiteral("TfrmCategories"));
    setWindowTitle(QStringLiteral("ebay商品分类目录"));

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("CategorySearch"));
    m_search->setPlaceholderText(QStringLiteral("输入分类名称或编号查找"));
    m_search->setClearButtonEnabled(true);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("查找分类"), this));
    searchRow->addWidget(m_search, 1);

    auto *lists = new QHBoxLayout;
    for (int level = 1; level <= Levels; ++level) {
        auto *list = new QListWidget(this);
        list->setObjectName(level == 1 ? QStringLiteral("Lb1") : QStringLiteral("LB%1").arg(level));
        list->setMinimumWidth(150);
        lists->addWidget(list);
        m_lists << list;
        if (level < Levels) {
            // A click on the entry already chosen empties the deeper lists too.
            connect(list, &QListWidget::currentRowChanged, this, [this, level] { levelClicked(level); });
            connect(list, &QListWidget::itemClicked, this, [this, level] { levelClicked(level); });
        }
        // A double click on an entry at any level picks it at once.
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem *item) { pick(item->data(IdRole).toString()); });
    }

    m_found = new QListWidget(this);
    m_found->setObjectName(QStringLiteral("FoundCategories"));
    m_found->setMaximumHeight(150);
    m_found->hide();
    connect(m_found, &QListWidget::currentRowChanged, this, &TfrmCategories::showFound);
    connect(m_found, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { pick(item->data(IdRole).toString()); });
    // Each change of the search text restarts a 250 ms single shot, so filter runs once typing
    // pauses rather than on every key.
    m_searchDelay = new QTimer(this);
    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(250);
    connect(m_searchDelay, &QTimer::timeout, this, &TfrmCategories::filter);
    connect(m_search, &QLineEdit::textChanged, m_searchDelay, qOverload<>(&QTimer::start));

    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *download = button(QStringLiteral("下载eBay最新分类"), "RzBitBtn1");
    QPushButton *choose = button(QStringLiteral("选择"), "RzBitBtn2");
    QPushButton *cancel = button(QStringLiteral("取消"), "RzBitBtn3");
    connect(download, &QPushButton::clicked, this, &TfrmCategories::RzBitBtn1Click);
    connect(choose, &QPushButton::clicked, this, &TfrmCategories::RzBitBtn2Click);
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_ctx.PickedCategoryID.clear();
        reject();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(download);
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_found);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(1180, 560);
    fillLevel(1, QString());
}

// Signals stay blocked while the list is refilled, so clearing it does not run levelClicked, and
// it ends with nothing chosen. fillLevel(1, QString()) is how the top list is filled.
void TfrmCategories::fillLevel(int level, const QString &parentId) {
    QListWidget *list = levelList(level);
    const QSignalBlocker quiet(list);
    list->clear();
    QString error;
    const auto entries = categories(m_ctx).level(level, parentId, &error);
    if (!entries) {
        m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
        return;
    }
    for (const SiteCategories::Entry &e : *entries) {
        auto *item = new QListWidgetItem(e.text(), list);
        item->setData(IdRole, e.id);
        item->setData(LeafRole, e.leaf);
    }
    list->setCurrentRow(-1);
}

// Clears every deeper list before filling the next one from the chosen id. A click in level 2
// empties levels 3 to 6, then fills level 3 with the children of that entry.
void TfrmCategories::levelClicked(int level) {
    QListWidgetItem *item = levelList(level)->currentItem();
    if (!item) {
        return;
    }
    for (int right = level + 1; right <= Levels; ++right) {
        const QSignalBlocker quiet(levelList(right));
        levelList(right)->clear();
    }
    fillLevel(level + 1, item->data(IdRole).toString());
}

void TfrmCategories::pick(const QString &id) {
    m_ctx.PickedCategoryID = id;
    accept();
}

// Picks the deepest level that has a chosen entry, e.g. level 3 when levels 1 to 3 are chosen.
// With none, the window closes rejected and PickedCategoryID is left as it was.
void TfrmCategories::RzBitBtn2Click() {
    for (int level = Levels; level >= 1; --level) {
        if (QListWidgetItem *item = levelList(level)->currentItem()) {
            pick(item->data(IdRole).toString());
            return;
        }
    }
    reject();
}

void TfrmCategories::RzBitBtn1Click() {
    // An account is asked for only when the current one has no name; if none is given, the
    // download does not start.
    if (m_ctx.CurrentAccount.account_name.trimmed().isEmpty() && !RequireAccount(m_ctx, QString(), m_prompter)) {
        return;
    }
    if (!m_prompter.confirm(
            QStringLiteral("Download eBay Categories ,it may take 30-60 minutes. Do you really download?"))) {
        return;
    }
    ReferenceDownload download(m_ctx);
    const ReferenceDownload::Outcome outcome =
        download.run(this, {QStringLiteral("GetCategories"), QStringLiteral("GetCategory2CS")});
    // The lists and the search results are rebuilt after every run, whether it succeeded or not.
    for (QListWidget *list : std::as_const(m_lists)) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
    fillLevel(1, QString());
    filter();
    m_prompter.inform(outcome.ok() ? QStringLiteral("Download eBay Categories OK")
                                   : ReferenceDownload::failureText(outcome));
}

void TfrmCategories::filter() {
    const QString text = m_search->text().trimmed();
    const QSignalBlocker quiet(m_found);
    m_found->clear();
    // Empty text hides the result list and searches nothing.
    m_found->setVisible(!text.isEmpty());
    if (text.isEmpty()) {
        return;
    }
    const SiteCategories tree = categories(m_ctx);
    QString error;
    const auto found = tree.search(text, MaxFound, &error);
    if (!found) {
        m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
        return;
    }
    for (const SiteCategories::Entry &e : *found) {
        QStringList names;
        // When a path cannot be read, a match shows its own name; otherwise the path's names,
        // joined by " > ", follow the id in parentheses.
        const auto path = tree.path(e.id, &error);
        for (const SiteCategories::Entry &step : path.value_or(QList<SiteCategories::Entry>())) {
            names << step.name;
        }
        auto *item = new QListWidgetItem(
            QStringLiteral("(%1)%2").arg(e.id, names.isEmpty() ? e.name : names.join(QStringLiteral(" > "))), m_found);
        item->setData(IdRole, e.id);
    }
    // The not-found line carries no id, so showFound ignores it.
    if (found->isEmpty()) {
        new QListWidgetItem(QStringLiteral("没有找到“%1”").arg(text), m_found);
    }
}

// Follows a match's path from the top level. setCurrentRow raises currentRowChanged, so
// levelClicked fills the next list before the loop searches it. A step with no list stops the
// walk, and a step whose id is not in its list is skipped.
void TfrmCategories::showFound(int row) {
    QListWidgetItem *item = m_found->item(row);
    if (!item || item->data(IdRole).toString().isEmpty()) {
        return;
    }
    QString error;
    const auto path = categories(m_ctx).path(item->data(IdRole).toString(), &error);
    if (!path) {
        m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
        return;
    }
    // Each level's entry is chosen in turn, which fills the next level.
    for (const SiteCategories::Entry &step : *path) {
        QListWidget *list = levelList(step.level);
        if (!list) {
            break;
        }
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(IdRole).toString() == step.id) {
                list->setCurrentRow(i);
                list->scrollToItem(list->item(i));
                break;
            }
        }
    }
}
