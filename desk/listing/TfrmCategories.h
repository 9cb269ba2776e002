#pragma once

#include <QDialog>
#include <QList>

class AppContext;
class Prompter;
class QLineEdit;
class QListWidget;
class QTimer;

// "ebay商品分类目录": the session's site's category tree in six lists side by side; a click in
// one list shows the children of the entry in the next. 选择 (or a double click) answers the
// category in PickedCategoryID; any level may be chosen. A search box finds a category by name or
// number among all of the site's and opens the lists down to it. The window also downloads the
// whole tree.
class TfrmCategories : public QDialog {
    Q_OBJECT
public:
    TfrmCategories(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);

    // The list of a level (1 to 6).
    QListWidget *levelList(int level) const { return m_lists.value(level - 1); }

private:
    void fillLevel(int level, const QString &parentId);
    void levelClicked(int level);
    void pick(const QString &id);
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void filter();
    void showFound(int row);

    AppContext &m_ctx;
    Prompter &m_prompter;
    QList<QListWidget *> m_lists;
    QLineEdit *m_search;
    QListWidget *m_found;
    QTimer *m_searchDelay;
};
