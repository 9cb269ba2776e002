/*
 * Routes three list command hints to their windows after checking that the list selection fits the
 * command. TimeItem2 works on the one selected row, the other two on the checked rows. Each window
 * runs modally, and its saves or accepted close are passed on as listChanged.
 */
#include "ListingRouter.h"

#include "app/Prompter.h"
#include "listing/TfrmPreAddItemLists.h"
#include "listing/TfrmTimeItem.h"

ListingRouter::ListingRouter(AppContext &ctx, Prompter &prompter, QWidget *window)
    : QObject(window), m_ctx(ctx), m_prompter(prompter), m_window(window) {}

bool ListingRouter::handles(const QString &hint) {
    return hint == QLatin1String("PREADDITEMS") || hint == QLatin1String("TimeItem") ||
           hint == QLatin1String("TimeItem2");
}

// Returns true once the hint is one of these, even when only a prompt was shown.
bool ListingRouter::route(const QString &hint, const AfterSaleRouter::Selection &selection) {
    if (!handles(hint)) {
        return false;
    }
    if (hint == QLatin1String("TimeItem2")) {
        // A negative index means no row is selected.
        if (selection.selected < 0) {
            m_prompter.inform(QStringLiteral("请先点中指定商品的标题"));
            return true;
        }
        TfrmTimeItem window(m_ctx, m_prompter, TfrmTimeItem::Mode::Single, {selection.selected}, m_window);
        connect(&window, &TfrmTimeItem::saved, this, &ListingRouter::listChanged);
        // A window that did not load is never shown; it is destroyed when the scope ends.
        if (window.loaded()) {
            window.exec();
        }
        return true;
    }
    const QList<qint64> checked = selection.checked();
    if (checked.isEmpty()) {
        m_prompter.inform(hint == QLatin1String("PREADDITEMS") ? QStringLiteral("请先勾选择商品")
                                                               : QStringLiteral("请先勾选择指定的记录"));
        return true;
    }
    if (hint == QLatin1String("PREADDITEMS")) {
        TfrmPreAddItemLists window(m_ctx, m_prompter, checked, m_window);
        // accountsChanged is forwarded whenever the window emits it, whether the window is
        // accepted or not.
        connect(&window, &TfrmPreAddItemLists::accountsChanged, this, &ListingRouter::accountsChanged);
        if (window.exec() == QDialog::Accepted) {
            emit listChanged();
        }
        return true;
    }
    TfrmTimeItem window(m_ctx, m_prompter, TfrmTimeItem::Mode::Batch, checked, m_window);
    connect(&window, &TfrmTimeItem::saved, this, &ListingRouter::listChanged);
    if (window.loaded()) {
        window.exec();
    }
    return true;
}
