#pragma once

#include <QDialog>

class AppContext;
class Prompter;
class QListWidget;

// "店铺分类目录": the current account's store categories on the session's site, children indented
// under their parents. 选择 (or a double click) answers one in PickedStoreCategoryID. The window
// also downloads the store's categories.
class TfrmStoreCategory : public QDialog {
    Q_OBJECT
public:
    TfrmStoreCategory(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);

private:
    void fillList();
    void RzBitBtn1Click();
    void RzBitBtn2Click();

    AppContext &m_ctx;
    Prompter &m_prompter;
    QListWidget *m_list;
};
