#pragma once

#include <QDialog>
#include <QList>

class AppContext;
class Prompter;
class QListWidget;

// "把商品转到等待上传区...": copies the checked drafts into the items waiting to be listed, once for
// every account checked here.
class TfrmPreAddItemLists : public QDialog {
    Q_OBJECT
public:
    TfrmPreAddItemLists(AppContext &ctx, Prompter &prompter, QList<qint64> drafts, QWidget *parent = nullptr);

    QListWidget *accountList() const { return m_accounts; }

signals:
    // An account was added from here: the main window's account box follows.
    void accountsChanged();

private:
    void fillAccounts();
    void RzBitBtn1Click();

    AppContext &m_ctx;
    Prompter &m_prompter;
    QList<qint64> m_drafts;
    QListWidget *m_accounts;
};
