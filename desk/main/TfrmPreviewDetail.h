#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class QTextBrowser;
class PreviewPages;

// "详细内容": an order, or a buyer message with the buyer's earlier answers and orders.
class TfrmPreviewDetail : public QDialog {
    Q_OBJECT
public:
    TfrmPreviewDetail(const PreviewPages &pages, int kind, qint64 localNo, QWidget *parent = nullptr);

    QString pageHtml() const;
    // What "回复" does for a buyer's message; the button is greyed without it.
    void setReplyAction(std::function<void()> reply);

private:
    QTextBrowser *m_browser;
    QPushButton *m_reply;
    std::function<void()> m_replyAction;
};
