#pragma once

#include "items/ItemEditorSpec.h"

#include <QObject>

class AppContext;
class ItemPage;
class ItemStore;
class Prompter;
class QWidget;

// The item editor's 选择 links: the product manager (SKU, title and, for a product listed without
// its variations, the start price), the category and store category pickers, the shipping profile
// and return policy windows and the catalogue search. Each window's choice lands in its box. The
// 热门词 link opens the popular keywords window on the item's category.
class ItemPickers : public QObject {
    Q_OBJECT
public:
    ItemPickers(AppContext &ctx, Prompter &prompter, ItemStore &store, ItemPage *page, QWidget *window);

    // Opens the window behind the link of that name (Label19, Label20, Label9, Label38, Label39, Label16, Label3,
    // Label34).
    void open(const QString &link);

signals:
    // A category was picked into the category box.
    void categoryPicked(const QString &categoryId);

private:
    QString text(const char *column) const;
    void setText(const char *column, const QString &value);

    AppContext &m_ctx;
    Prompter &m_prompter;
    ItemStore &m_store;
    ItemPage *m_page;
    QWidget *m_window;
};
