#pragma once

#include "aftersale/AfterSaleRouter.h"

#include <QObject>

class AppContext;
class Prompter;
class QWidget;

// The list commands that move drafts and items towards listing: 准备上传 (PREADDITEMS) copies the
// checked drafts to accounts, 定时刊登 schedules the checked items (TimeItem) or the selected one
// (TimeItem2).
class ListingRouter : public QObject {
    Q_OBJECT
public:
    ListingRouter(AppContext &ctx, Prompter &prompter, QWidget *window);

    static bool handles(const QString &hint);
    // False when the command is not one of these.
    bool route(const QString &hint, const AfterSaleRouter::Selection &selection);

signals:
    void listChanged();
    void accountsChanged();

private:
    AppContext &m_ctx;
    Prompter &m_prompter;
    QWidget *m_window;
};
