/*
 * A dialog listing the current account's store categories on the session's site, read through
 * StoreCategories. Each item shows the entry's text and keeps its id in Qt::UserRole. 选择 or a
 * double click writes that id to PickedStoreCategoryID and accepts, while 关闭 clears it and
 * rejects. The download button runs a GetStore ReferenceDownload and then refills the list.
 */
#include "TfrmStoreCategory.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "listing/ReferenceDownload.h"
#include "preparation/StoreCategories.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmStoreCategory::TfrmStoreCategory(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter) {
    setObjectName(QStringLiteral("TfrmStoreCategory"));
    setWindowTitle(QStringLiteral("店铺分类目录"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("Lb1"));
    // A double click does the same as 选择.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TfrmStoreCategory::RzBitBtn2Click);

    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *download = button(QStringLiteral("下载我的ebay店铺分类目录"), "RzBitBtn1");
    QPushButton *choose = button(QStringLiteral("选择"), "RzBitBtn2");
    QPushButton *close = button(QStringLiteral("关闭"), "RzBitBtn3");
    connect(download, &QPushButton::clicked, this, &TfrmStoreCategory::RzBitBtn1Click);
    connect(choose, &QPushButton::clicked, this, &TfrmStoreCategory::RzBitBtn2Click);
    // Clearing the picked id first means a caller reading it after a close sees no choice left
    // over from earlier.
    connect(close, &QPushButton::clicked, this, [this] {
        m_ctx.PickedStoreCategoryID.clear();
        reject();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(download);
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(close);

    auto *account = new QLabel(QStringLiteral("帐号：%1").arg(m_ctx.CurrentAccount.account_name), this);
    account->setObjectName(QStringLiteral("AccountLabel"));
    // Plain text, so the account name is shown literally and never read as markup.
    account->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(account);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(460, 520);
    fillList();
}

// The list is cleared first, so a database error leaves it empty rather than stale. The site id is
// converted with toInt, which yields 0 for text that is not a number.
void TfrmStoreCategory::fillList() {
    m_list->clear();
    QString error;
    const auto entries = StoreCategories(m_ctx.dm().database())
                             .list(m_ctx.Session.site_id.toInt(), m_ctx.CurrentAccount.account_name, &error);
    if (!entries) {
        m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
        return;
    }
    for (const StoreCategories::Entry &e : *entries) {
        auto *item = new QListWidgetItem(e.text, m_list);
        item->setData(Qt::UserRole, e.id);
    }
}

// With no current item nothing happens and the window stays open.
void TfrmStoreCategory::RzBitBtn2Click() {
    QListWidgetItem *item = m_list->currentItem();
    if (!item) {
        return;
    }
    m_ctx.PickedStoreCategoryID = item->data(Qt::UserRole).toString();
    accept();
}

// A blank or whitespace-only account name sends the seller through RequireAccount, and the
// download goes ahead only if that returns true.
void TfrmStoreCategory::RzBitBtn1Click() {
    // The store belongs to one account: without one the call would go out with no token.
    if (m_ctx.CurrentAccount.account_name.trimmed().isEmpty() && !RequireAccount(m_ctx, QString(), m_prompter)) {
        return;
    }
    ReferenceDownload download(m_ctx);
    const ReferenceDownload::Outcome outcome = download.run(this, {QStringLiteral("GetStore")});
    // Refilled whether or not the download succeeded, so the list shows what the database holds
    // before the message appears.
    fillList();
    m_prompter.inform(outcome.ok() ? QStringLiteral("Get Store Categories OK")
                                   : ReferenceDownload::failureText(outcome));
}
