#include "TfrmAnalizeBaySale.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "main/HtmlView.h"
#include "research/MarketResearch.h"
#include "research/RankingPage.h"
#include "settings/ProgramHome.h"
#include "tools/ResearchTask.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Usd = QStringLiteral("USD");

QComboBox *comboBox(const char *name, bool editable, QWidget *parent) {
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(editable);
    if (editable) {
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    box->setMinimumWidth(160);
    return box;
}

} // namespace

const QList<QPair<QString, QString>> &TfrmAnalizeBaySale::sites() {
    static const QList<QPair<QString, QString>> list{{"USA", "0"},        {"Canada", "2"},  {"United Kingdom", "3"},
                                                     {"Australia", "15"}, {"France", "71"}, {"Germany", "77"}};
    return list;
}

TfrmAnalizeBaySale::TfrmAnalizeBaySale(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter) {
    setObjectName(QStringLiteral("TfrmAnalizeBaySale"));
    setWindowTitle(QStringLiteral("eBay畅销分析"));

    RzComboBox1 = comboBox("RzComboBox1", true, this);
    RzComboBox1->setMinimumWidth(260);
    RzComboBox2 = comboBox("RzComboBox2", true, this);
    RzComboBox3 = comboBox("RzComboBox3", false, this);
    for (const auto &site : sites()) {
        RzComboBox3->addItem(site.first, site.second);
    }
    auto *report = new QPushButton(QStringLiteral("销售报表"), this);
    report->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *ranking = new QPushButton(QStringLiteral("查看畅销商品"), this);
    ranking->setObjectName(QStringLiteral("RzBitBtn2"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("关键词"), this));
    top->addWidget(RzComboBox1, 2);
    top->addWidget(new QLabel(QStringLiteral("类目"), this));
    top->addWidget(RzComboBox2, 1);
    top->addWidget(new QLabel(QStringLiteral("站点"), this));
    top->addWidget(RzComboBox3);
    top->addWidget(report);
    top->addWidget(ranking);

    auto *reportPage = new QWidget(this);
    reportPage->setObjectName(QStringLiteral("TabSheet1"));
    auto *summary = new QGridLayout;
    const QList<QPair<const char *, QString>> captions{
        {"labkey", QStringLiteral("关键词")},   {"labdate", QStringLiteral("日期")},
        {"labsite", QStringLiteral("站点")},    {"labtotal", QStringLiteral("销售总金额")},
        {"labnum", QStringLiteral("卖出总数")}, {"labaver", QStringLiteral("平均价")},
        {"labmax", QStringLiteral("最高价")},   {"labmin", QStringLiteral("最低价")}};
    for (int i = 0; i < captions.size(); ++i) {
        const int row = i / 2;
        const int column = (i % 2) * 2;
        summary->addWidget(new QLabel(captions[i].second + QStringLiteral("："), reportPage), row, column);
        summary->addWidget(figure(captions[i].first), row, column + 1);
    }
    summary->setColumnStretch(1, 1);
    summary->setColumnStretch(3, 1);
    RzListView1 = new QTreeWidget(reportPage);
    RzListView1->setObjectName(QStringLiteral("RzListView1"));
    RzListView1->setRootIsDecorated(false);
    RzListView1->setAlternatingRowColors(true);
    RzListView1->setHeaderLabels({QStringLiteral("       日期"), QStringLiteral("销售金额   "),
                                  QStringLiteral("数量   "), QStringLiteral("均价     "), QStringLiteral("最高价    "),
                                  QStringLiteral("最低价    ")});
    RzListView1->header()->setStretchLastSection(false);
    RzListView1->setColumnWidth(0, 130);
    for (int column = 1; column < 6; ++column) {
        RzListView1->setColumnWidth(column, 110);
        RzListView1->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    auto *reportLayout = new QVBoxLayout(reportPage);
    reportLayout->addLayout(summary);
    reportLayout->addWidget(RzListView1, 1);

    auto *rankingPage = new QWidget(this);
    rankingPage->setObjectName(QStringLiteral("TabSheet2"));
    WebBrowser1 = new HtmlView(rankingPage);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    auto *rankingLayout = new QVBoxLayout(rankingPage);
    rankingLayout->setContentsMargins(0, 0, 0, 0);
    rankingLayout->addWidget(WebBrowser1);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));
    m_pages->addTab(reportPage, QStringLiteral("每日销售报表"));
    m_pages->addTab(rankingPage, QStringLiteral("畅销排名"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    connect(report, &QPushButton::clicked, this, &TfrmAnalizeBaySale::RzBitBtn1Click);
    connect(ranking, &QPushButton::clicked, this, &TfrmAnalizeBaySale::RzBitBtn2Click);
    resize(900, 640);
}

QLabel *TfrmAnalizeBaySale::figure(const char *name) {
    auto *label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    // Values from the answer are text, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_figures.insert(QLatin1String(name), label);
    return label;
}

QString TfrmAnalizeBaySale::siteId() const {
    return RzComboBox3->currentData().toString();
}

void TfrmAnalizeBaySale::RzBitBtn1Click() {
    const QString keywords = RzComboBox1->currentText().trimmed();
    const QString site = RzComboBox3->currentText().trimmed();
    if (keywords.isEmpty() || site.isEmpty()) {
        return;
    }
    MarketResearch::Result<ResearchAnswers::PriceResearch> answer;
    const QString id = siteId();
    RunResearch(this, m_ctx, [&](MarketResearch &research) { answer = research.priceResearch(keywords, id); });
    if (answer.status == MarketResearch::Status::Failed) {
        m_prompter.inform(QStringLiteral("查询失败：%1").arg(answer.error));
        return;
    }
    if (answer.status != MarketResearch::Status::Success) {
        return;
    }
    const ResearchAnswers::PriceResearch &r = answer.value;
    m_figures[QStringLiteral("labkey")]->setText(keywords);
    m_figures[QStringLiteral("labsite")]->setText(site);
    m_figures[QStringLiteral("labtotal")]->setText(r.total.totalSales + Usd);
    m_figures[QStringLiteral("labnum")]->setText(r.total.totalSoldItems);
    m_figures[QStringLiteral("labaver")]->setText(r.total.averageSoldPrice + Usd);
    m_figures[QStringLiteral("labmax")]->setText(r.total.maxSoldPrice + Usd);
    m_figures[QStringLiteral("labmin")]->setText(r.total.minSoldPrice + Usd);
    RzListView1->clear();
    for (const ResearchAnswers::SalesFigures &day : r.days) {
        auto *row = new QTreeWidgetItem(RzListView1,
                                        {day.date, day.totalSales + Usd, day.totalSoldItems, day.averageSoldPrice + Usd,
                                         day.maxSoldPrice + Usd, day.minSoldPrice + Usd});
        for (int column = 1; column < 6; ++column) {
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    if (!r.days.isEmpty()) {
        m_figures[QStringLiteral("labdate")]->setText(r.days.last().date + QStringLiteral("--") + r.days.first().date);
    }
    m_pages->setCurrentIndex(0);
}

void TfrmAnalizeBaySale::RzBitBtn2Click() {
    const QString keywords = RzComboBox1->currentText().trimmed();
    if (keywords.isEmpty() || RzComboBox3->currentText().trimmed().isEmpty()) {
        return;
    }
    MarketResearch::Result<QList<ResearchAnswers::RankedItem>> answer;
    const QString id = siteId();
    RunResearch(this, m_ctx, [&](MarketResearch &research) { answer = research.ranking(keywords, id); });
    if (answer.status == MarketResearch::Status::Failed) {
        m_prompter.inform(QStringLiteral("查询失败：%1").arg(answer.error));
        return;
    }
    if (answer.status != MarketResearch::Status::Success) {
        return;
    }
    const QString page = RankingPage::html(answer.value);
    // The file is a convenience; without it the page is shown from memory.
    if (!WebBrowser1->showPage(page, m_ctx.dm().home().file(RankingPage::FileName))) {
        WebBrowser1->showHtml(page);
    }
    m_pages->setCurrentIndex(1);
}
