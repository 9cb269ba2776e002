/*
 * A dialog of a pie of listing counts, a bar chart of account counts, a line chart of order counts
 * and a table of listing counts per SKU, all drawn from one SummaryReport::Figures. create loads
 * the figures from the desk's database using its SQL dialect. When loading fails, create tells the
 * seller and returns null; the constructor only lays out what it is given.
 */
#include "Tfrmsummaryreport.h"

#include "app/AppContext.h"
#include "app/Prompter.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

namespace {

QChartView *view(QChart *chart, const char *name, QWidget *parent) {
    // Legends are hidden because every chart carries its names on its slices or axis labels.
    chart->legend()->setVisible(false);
    auto *v = new QChartView(chart, parent);
    v->setObjectName(QLatin1String(name));
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumSize(420, 300);
    return v;
}

// A count axis from 0 to a little above the largest value, in whole numbers.
QValueAxis *countAxis(const QList<SummaryReport::Count> &rows) {
    qint64 top = 0;
    for (const SummaryReport::Count &row : rows) {
        top = std::max(top, row.count);
    }
    auto *axis = new QValueAxis;
    // For example, a largest count of 37 gives a range of 0 to 41 with ticks every 8; all zeros
    // give 0 to 4 with ticks every 1.
    axis->setRange(0, double(std::max<qint64>(top + top / 10 + 1, 4)));
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickInterval(std::max<qint64>(1, (top + 5) / 5));
    return axis;
}

QStringList labels(const QList<SummaryReport::Count> &rows) {
    QStringList l;
    for (const SummaryReport::Count &row : rows) {
        l << row.label;
    }
    return l;
}

QChart *listingChart(const QList<SummaryReport::Count> &rows) {
    auto *series = new QPieSeries;
    for (const SummaryReport::Count &row : rows) {
        // Each slice is labelled "label: count" and sized by its count; the pie shares out the
        // total.
        QPieSlice *slice = series->append(QStringLiteral("%1: %2").arg(row.label).arg(row.count), double(row.count));
        slice->setLabelVisible(true);
    }
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Listing Summary"));
    chart->addSeries(series);
    return chart;
}

QChart *accountChart(const QList<SummaryReport::Count> &rows) {
    auto *set = new QBarSet(QStringLiteral("Account Summary"));
    for (const SummaryReport::Count &row : rows) {
        *set << double(row.count);
    }
    auto *series = new QBarSeries;
    // A single set gives one bar per account, labelled with its value.
    series->append(set);
    series->setLabelsVisible(true);
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Account Summary"));
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(labels(rows));
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    QValueAxis *y = countAxis(rows);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    return chart;
}

QChart *ordersChart(const QList<SummaryReport::Count> &rows) {
    auto *series = new QLineSeries;
    for (int i = 0; i < rows.size(); ++i) {
        // Point i stands at category i, so the x values line up with the date labels appended to
        // the axis below.
        series->append(i, double(rows[i].count));
    }
    series->setPointsVisible(true);
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Orders Summary"));
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(labels(rows));
    // Labels are turned upright so that many dates fit side by side.
    x->setLabelsAngle(-90);
    // A month of days fits only when the dates are written whole, not cut short to "…".
    x->setTruncateLabels(false);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    QValueAxis *y = countAxis(rows);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    return chart;
}

QTableWidget *skuGrid(const QList<SummaryReport::SkuCount> &rows, QWidget *parent) {
    // The table is sized to the rows up front and filled cell by cell, read-only and selected by
    // whole rows.
    auto *g = new QTableWidget(int(rows.size()), 4, parent);
    g->setObjectName(QStringLiteral("RzDBGrid1"));
    g->setHorizontalHeaderLabels(
        {QStringLiteral("Site"), QStringLiteral("Account"), QStringLiteral("SKU"), QStringLiteral("ListingCount")});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The SKU column takes the spare width; the others fit their contents.
    g->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    for (int r = 0; r < rows.size(); ++r) {
        g->setItem(r, 0, new QTableWidgetItem(rows[r].site));
        g->setItem(r, 1, new QTableWidgetItem(rows[r].account));
        g->setItem(r, 2, new QTableWidgetItem(rows[r].sku));
        auto *count = new QTableWidgetItem(QString::number(rows[r].count));
        // Counts are right-aligned so their digits line up.
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(r, 3, count);
    }
    return g;
}

} // namespace

Tfrmsummaryreport::Tfrmsummaryreport(const SummaryReport::Figures &figures, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tfrmsummaryreport"));
    setWindowTitle(QStringLiteral("Summary Report"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(view(listingChart(figures.listings), "Chart1", this), 0, 0);
    layout->addWidget(view(accountChart(figures.accounts), "Chart2", this), 0, 1);
    layout->addWidget(view(ordersChart(figures.orders), "Chart3", this), 1, 0);
    layout->addWidget(skuGrid(figures.skus, this), 1, 1);
    resize(1100, 760);
}

std::unique_ptr<Tfrmsummaryreport> Tfrmsummaryreport::create(AppContext &ctx, Prompter &prompter, QWidget *parent) {
    QString error;
    const std::optional<SummaryReport::Figures> figures =
        SummaryReport(ctx.dm().database(), ctx.dm().dialect()).load(&error);
    if (!figures) {
        prompter.inform(QStringLiteral("总揽报表读取数据失败：%1").arg(error));
        return nullptr;
    }
    return std::make_unique<Tfrmsummaryreport>(*figures, parent);
}
