/*
 * Builds a dialog of category boxes, a keyword box, a read-only text pane and a list view, and
 * wires four buttons to market-research queries for the session's site. The first two buttons go
 * through popularSearches, which appends alternative and related searches to the text pane. The
 * other two rebuild the list view's columns through setColumns and add one row per product or
 * item. Each query runs inside RunResearch with a lambda that writes into a local answer, which is
 * read only once RunResearch has returned. Each 选择 link opens the category picker and copies the
 * context's picked category id into its own box.
 */
#include "TfrmGetPopularKeywords.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "listing/TfrmCategories.h"
#include "research/MarketResearch.h"
#include "tools/ResearchTask.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLineEdit *box(const char *name, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// Auto-default is turned off so that Enter typed in a box does not press one of these buttons.
QPushButton *button(const char *name, const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmGetPopularKeywords::TfrmGetPopularKeywords(AppContext &ctx, Prompter &prompter, const QString &categoryId,
                                               QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter) {
    setObjectName(QStringLiteral("TfrmGetPopularKeywords"));
    setWindowTitle(QStringLiteral("查看最热门关键词"));

    auto *grid = new QGridLayout;
    // Only the first category box takes the preset categoryId; the other two start empty and are
    // filled by their 选择 links or by hand.
    RzEdit1 = box("RzEdit1", this);
    RzEdit1->setText(categoryId);
    auto *download = button("RzBitBtn1", QStringLiteral("下载热门关键词"), this);
    grid->addWidget(new QLabel(QStringLiteral("分类"), this), 0, 0);
    grid->addWidget(RzEdit1, 0, 1);
    // The link is made after its box, because the picker's lambda keeps the box's pointer.
    grid->addWidget(pickLink("Label2", RzEdit1), 0, 2);
    grid->addWidget(download, 0, 5);

    RzEdit2 = box("RzEdit2", this);
    RzEdit3 = box("RzEdit3", this);
    auto *related = button("RzBitBtn2", QStringLiteral("相关关键词"), this);
    grid->addWidget(new QLabel(QStringLiteral("分类"), this), 1, 0);
    grid->addWidget(RzEdit2, 1, 1);
    grid->addWidget(pickLink("Label4", RzEdit2), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("关键词"), this), 1, 3);
    grid->addWidget(RzEdit3, 1, 4);
    grid->addWidget(related, 1, 5);
    // Column 1 holds the category boxes and column 4 the keyword box, which gets twice the spare
    // width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 2);

    RzMemo1 = new QPlainTextEdit(this);
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    RzMemo1->setReadOnly(true);

    auto *lower = new QGridLayout;
    RzEdit4 = box("RzEdit4", this);
    auto *topSelling = button("RzBitBtn3", QStringLiteral("最热卖的商品"), this);
    auto *mostWatched = button("RzBitBtn4", QStringLiteral("MostWatched商品"), this);
    lower->addWidget(new QLabel(QStringLiteral("分类"), this), 0, 0);
    lower->addWidget(RzEdit4, 0, 1);
    lower->addWidget(pickLink("Label7", RzEdit4), 0, 2);
    lower->addWidget(topSelling, 0, 4);
    lower->addWidget(mostWatched, 0, 5);
    lower->setColumnStretch(3, 1);

    RzListView1 = new QTreeWidget(this);
    RzListView1->setObjectName(QStringLiteral("RzListView1"));
    RzListView1->setRootIsDecorated(false);
    RzListView1->setAlternatingRowColors(true);
    // The list view starts without columns; setColumns gives it those of whichever list query last
    // succeeded.
    RzListView1->setColumnCount(0);
    RzListView1->header()->setStretchLastSection(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(RzMemo1, 1);
    layout->addLayout(lower);
    layout->addWidget(RzListView1, 2);

    connect(download, &QPushButton::clicked, this, &TfrmGetPopularKeywords::RzBitBtn1Click);
    connect(related, &QPushButton::clicked, this, &TfrmGetPopularKeywords::RzBitBtn2Click);
    connect(topSelling, &QPushButton::clicked, this, &TfrmGetPopularKeywords::RzBitBtn3Click);
    connect(mostWatched, &QPushButton::clicked, this, &TfrmGetPopularKeywords::RzBitBtn4Click);
    resize(820, 640);
}

QLabel *TfrmGetPopularKeywords::pickLink(const char *name, QLineEdit *edit) {
    // The href only turns the text into a link: linkActivated is what opens the picker, and
    // nothing is followed.
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">选择</a>"), this);
    label->setObjectName(QLatin1String(name));
    // edit is a child of this dialog like the label, so the captured pointer lives as long as the
    // connection.
    connect(label, &QLabel::linkActivated, this, [this, edit] {
        // The picker's last choice stays: closing it with 选择 and nothing selected hands it back.
        TfrmCategories picker(m_ctx, m_prompter, this);
        picker.exec();
        // When no category has ever been picked the id is empty and the box keeps what was typed.
        if (!m_ctx.PickedCategoryID.isEmpty()) {
            edit->setText(m_ctx.PickedCategoryID);
        }
    });
    return label;
}

// Failed shows the error and stops. Success appends both texts and a separator line, so answers
// pile up in the pane, which is never cleared. Any other status appends nothing yet still ends
// with "OK".
void TfrmGetPopularKeywords::popularSearches(const QString &categoryId, const QString &keywords) {
    MarketResearch::Result<ResearchAnswers::PopularSearches> answer;
    // The site is copied into a local before the work starts, so the lambda reads the copy.
    const QString site = m_ctx.Session.site_id;
    RunResearch(this, m_ctx,
                [&](MarketResearch &research) { answer = research.popularSearches(site, categoryId, keywords); });
    if (answer.status == MarketResearch::Status::Failed) {
        m_prompter.inform(QStringLiteral("查询失败：%1").arg(answer.error));
        return;
    }
    if (answer.status == MarketResearch::Status::Success) {
        RzMemo1->appendPlainText(answer.value.alternativeSearches);
        RzMemo1->appendPlainText(answer.value.relatedSearches);
        RzMemo1->appendPlainText(QStringLiteral("------------------------"));
    }
    m_prompter.inform(QStringLiteral("OK"));
}

void TfrmGetPopularKeywords::RzBitBtn1Click() {
    // The download button asks with the category alone: the keyword argument is an empty string.
    popularSearches(RzEdit1->text().trimmed(), QString());
}

void TfrmGetPopularKeywords::RzBitBtn2Click() {
    popularSearches(RzEdit2->text().trimmed(), RzEdit3->text().trimmed());
}

// Clears all rows, then sets headers and pixel widths pair by pair; five pairs give five columns
// numbered 0 to 4.
void TfrmGetPopularKeywords::setColumns(const QList<QPair<QString, int>> &columns) {
    RzListView1->clear();
    RzListView1->setColumnCount(int(columns.size()));
    QStringList labels;
    for (const auto &c : columns) {
        labels << c.first;
    }
    RzListView1->setHeaderLabels(labels);
    for (int i = 0; i < columns.size(); ++i) {
        RzListView1->setColumnWidth(i, columns[i].second);
    }
}

void TfrmGetPopularKeywords::RzBitBtn3Click() {
    MarketResearch::Result<QList<ResearchAnswers::TopProduct>> answer;
    const QString site = m_ctx.Session.site_id;
    // Top sellers are asked for by site only; no category box takes part.
    RunResearch(this, m_ctx, [&](MarketResearch &research) { answer = research.topSellingProducts(site); });
    if (answer.status == MarketResearch::Status::Failed) {
        m_prompter.inform(QStringLiteral("查询失败：%1").arg(answer.error));
        return;
    }
    // A status neither Failed nor Success returns quietly and leaves the previous columns and rows
    // untouched.
    if (answer.status != MarketResearch::Status::Success) {
        return;
    }
    setColumns({{QStringLiteral("Title"), 300},
                {QStringLiteral("Category"), 100},
                {QStringLiteral("Review"), 60},
                {QStringLiteral("MinPrice"), 60},
                {QStringLiteral("MaxPrice"), 60}});
    for (const ResearchAnswers::TopProduct &p : std::as_const(answer.value)) {
        // An item made with the view as parent is added to it as a top-level row, and the view
        // owns it.
        new QTreeWidgetItem(RzListView1, {p.title, p.catalogName, p.reviewCount, p.priceRangeMin, p.priceRangeMax});
    }
}

void TfrmGetPopularKeywords::RzBitBtn4Click() {
    MarketResearch::Result<QList<ResearchAnswers::WatchedItem>> answer;
    const QString site = m_ctx.Session.site_id;
    // The category is trimmed and passed on even when empty.
    const QString category = RzEdit4->text().trimmed();
    RunResearch(this, m_ctx, [&](MarketResearch &research) { answer = research.mostWatchedItems(site, category); });
    if (answer.status == MarketResearch::Status::Failed) {
        m_prompter.inform(QStringLiteral("查询失败：%1").arg(answer.error));
        return;
    }
    if (answer.status != MarketResearch::Status::Success) {
        return;
    }
    setColumns({{QStringLiteral("Title"), 300},
                {QStringLiteral("buyItNowPrice"), 100},
                {QStringLiteral("currentPrice"), 100},
                {QStringLiteral("shippingCost"), 100},
                {QStringLiteral("bid"), 60},
                {QStringLiteral("Watch"), 90}});
    for (const ResearchAnswers::WatchedItem &i : std::as_const(answer.value)) {
        new QTreeWidgetItem(RzListView1,
                            {i.title, i.buyItNowPrice, i.currentPrice, i.shippingCost, i.bidCount, i.watchCount});
    }
}
