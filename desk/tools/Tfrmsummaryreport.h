#pragma once

#include "report/SummaryReport.h"

#include <QDialog>

#include <memory>

class AppContext;
class Prompter;

// "Summary Report": listings per state (pie) and per account (bar), orders per day (line) and the
// listings per site, account and SKU (grid).
class Tfrmsummaryreport : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmsummaryreport(const SummaryReport::Figures &figures, QWidget *parent = nullptr);

    // The report of the open database; nothing, after the prompter said why, when a figure could
    // not be read, so no window is ever half drawn.
    static std::unique_ptr<Tfrmsummaryreport> create(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);
};
