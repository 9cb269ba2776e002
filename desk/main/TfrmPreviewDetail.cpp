#include "TfrmPreviewDetail.h"

#include "lists/PreviewPages.h"
#include "main/DeskLinks.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TfrmPreviewDetail::TfrmPreviewDetail(const PreviewPages &pages, int kind, qint64 localNo, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmPreviewDetail"));
    setWindowTitle(QStringLiteral("详细内容"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [](const QUrl &url) { DeskLinks::open(url); });
    m_browser->setHtml(pages.detail(kind, localNo));

    m_reply = new QPushButton(QStringLiteral("回复"), this);
    auto *reply = m_reply;
    reply->setObjectName(QStringLiteral("RzToolButton1"));
    reply->setEnabled(false);
    reply->setVisible(kind == 5 || kind == 51);
    connect(reply, &QPushButton::clicked, this, [this] {
        if (m_replyAction) {
            m_replyAction();
        }
    });
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(reply);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addLayout(buttons);
    resize(760, 620);
}

void TfrmPreviewDetail::setReplyAction(std::function<void()> reply) {
    m_replyAction = std::move(reply);
    m_reply->setEnabled(bool(m_replyAction));
}

QString TfrmPreviewDetail::pageHtml() const {
    return m_browser->toHtml();
}
