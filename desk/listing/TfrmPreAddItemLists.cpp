/*
 * A dialog that copies a given list of draft ids into the items waiting to be uploaded, once for
 * each account the seller checks. The account list comes from AccountStore. It is filled when the
 * window opens, and again after an account is added through the link; the refill keeps earlier
 * checks by account name. 保存 passes the drafts, the checked account names and the session user
 * name to PreListing. It reports how many items the result says were created, then closes.
 */
#include "TfrmPreAddItemLists.h"

#include "accounts/AccountStore.h"
#include "aftersale/LinkLabel.h"
#include "app/AppContext.h"
#include "app/Prompter.h"
#include "preparation/PreListing.h"
#include "tools/TfrmCreateNewUser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPreAddItemLists::TfrmPreAddItemLists(AppContext &ctx, Prompter &prompter, QList<qint64> drafts, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_drafts(std::move(drafts)) {
    setObjectName(QStringLiteral("TfrmPreAddItemLists"));
    setWindowTitle(QStringLiteral("把商品转到等待上传区..."));

    // The count is fixed at construction from the drafts passed in, so it never changes while the
    // window is open.
    auto *count = new QLabel(QStringLiteral("已勾选 %1 个草稿，每个选中的帐号各得一份。").arg(m_drafts.size()), this);
    count->setObjectName(QStringLiteral("DraftCount"));
    m_accounts = new QListWidget(this);
    m_accounts->setObjectName(QStringLiteral("CheckListBox1"));
    QLabel *add = MakeLinkLabel(QStringLiteral("增加eBay帐号"), "AddAccountLink", this);
    // The account editor runs modally. The list is refilled and accountsChanged emitted only when
    // that editor reports a change, so cancelling it leaves the current checks untouched.
    connect(add, &QLabel::linkActivated, this, [this] {
        TfrmCreateNewUser dialog(m_ctx, m_prompter, TfrmCreateNewUser::Add, QString(), this);
        dialog.exec();
        if (dialog.accountsChanged()) {
            fillAccounts();
            emit accountsChanged();
        }
    });
    auto *accountsRow = new QHBoxLayout;
    accountsRow->addWidget(new QLabel(QStringLiteral("选择上传刊登帐号"), this));
    accountsRow->addStretch();
    accountsRow->addWidget(add);

    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    // With auto-default off, focusing 关闭 never makes it the button that Enter presses.
    close->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TfrmPreAddItemLists::RzBitBtn1Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(count);
    layout->addLayout(accountsRow);
    layout->addWidget(m_accounts, 1);
    layout->addLayout(buttons);
    resize(420, 400);
    fillAccounts();
}

// Checked names are collected before clear() and re-applied by exact text. If A and B were checked
// and the store now returns A, C, B, then A and B come back checked and C unchecked. A checked
// name that has vanished from the store simply drops out. On a read error the seller is told, and
// whatever names were returned are still listed.
void TfrmPreAddItemLists::fillAccounts() {
    QStringList checked;
    for (int i = 0; i < m_accounts->count(); ++i) {
        if (m_accounts->item(i)->checkState() == Qt::Checked) {
            checked << m_accounts->item(i)->text();
        }
    }
    m_accounts->clear();
    QString error;
    const QStringList names = AccountStore(m_ctx.dm().database()).names(&error);
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取帐号失败：%1").arg(error));
    }
    for (const QString &name : std::as_const(names)) {
        auto *item = new QListWidgetItem(name, m_accounts);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked.contains(name) ? Qt::Checked : Qt::Unchecked);
    }
}

// Nothing checked means nothing happens and the window stays open. A failed copy is reported and
// the window also stays open, so the seller can retry. The count shown on success is
// result.created.size(), taken from PreListing and not computed here.
void TfrmPreAddItemLists::RzBitBtn1Click() {
    QStringList accounts;
    for (int i = 0; i < m_accounts->count(); ++i) {
        if (m_accounts->item(i)->checkState() == Qt::Checked) {
            accounts << m_accounts->item(i)->text();
        }
    }
    if (accounts.isEmpty()) {
        return;
    }
    const PreListing::Result result =
        PreListing(m_ctx.dm().database(), m_ctx.dm().dialect()).copy(m_drafts, accounts, m_ctx.Session.UserName);
    if (!result.ok) {
        m_prompter.inform(QStringLiteral("保存失败，没有生成商品：%1").arg(result.error));
        return;
    }
    m_prompter.inform(
        QStringLiteral("保存完毕，共生成 %1 个商品，请到[等待上传区]查看,并上传刊登发布").arg(result.created.size()));
    accept();
}
