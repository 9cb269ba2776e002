#pragma once

#include <QDialog>

class AppContext;
class Prompter;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

// "查看最热门关键词": popular and related search keywords of a category, the site's top-selling
// catalogue products and its most-watched items, for the session's site. Opened by the draft
// editor with the item's category preset; each 选择 opens the category picker.
class TfrmGetPopularKeywords : public QDialog {
    Q_OBJECT
public:
    TfrmGetPopularKeywords(AppContext &ctx, Prompter &prompter, const QString &categoryId, QWidget *parent = nullptr);

private:
    // A 选择 link: the category picker, whose choice lands in the box.
    QLabel *pickLink(const char *name, QLineEdit *edit);
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void RzBitBtn3Click();
    void RzBitBtn4Click();
    void popularSearches(const QString &categoryId, const QString &keywords);
    void setColumns(const QList<QPair<QString, int>> &columns);

    AppContext &m_ctx;
    Prompter &m_prompter;
    QLineEdit *RzEdit1;
    QLineEdit *RzEdit2;
    QLineEdit *RzEdit3;
    QLineEdit *RzEdit4;
    QPlainTextEdit *RzMemo1;
    QTreeWidget *RzListView1;
};
