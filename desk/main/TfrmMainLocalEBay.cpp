#include "TfrmMainLocalEBay.h"

#include "accounts/AccountStore.h"
#include "aftersale/AfterSaleRouter.h"
#include "app/AppContext.h"
#include "app/Prompter.h"
#include "engine/CallNames.h"
#include "lists/PreviewPages.h"
#include "lists/RecordOperations.h"
#include "listing/ListingRouter.h"
#include "listing/TfrmEBayItemEdit.h"
#include "listing/TfrmProductsManage.h"
#include "listing/TfrmTempItemEdit.h"
#include "main/BatchRunner.h"
#include "main/CommandBar.h"
#include "main/DeskLinks.h"
#include "main/HtmlView.h"
#include "main/NavigationBar.h"
#include "main/RecordCommands.h"
#include "main/RecordListModel.h"
#include "main/TfrmAbout.h"
#include "main/TfrmItemSearch.h"
#include "main/TfrmOtherSettings.h"
#include "main/TfrmPreviewDetail.h"
#include "settings/IniFile.h"
#include "tools/NoticeLoader.h"
#include "tools/TfrmAnalizeBaySale.h"
#include "tools/TfrmChangePassword.h"
#include "tools/TfrmCreateNewUser.h"
#include "tools/TfrmCustomersInfo.h"
#include "tools/TfrmImageAPI.h"
#include "tools/TfrmOnlineUpdate.h"
#include "tools/Tfrmsummaryreport.h"
#include "users/LoginService.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QProgressDialog>
#include <QShortcut>
#include <QTimer>
#include <QTreeView>
#include <QUrlQuery>

#include <utility>

namespace {

const char *const StartingLog[] = {
    "复制Ctrl+C ,查找 Ctrl+F ,好评评语设置 SorConfig.ini,     如果第一次使用软件    请点 "
    "菜单------->eBay------->导入eBay在线商品",
    "刊登物品的流程 ?",
    "本地仓库---->商品------>1.新建------>2.准备上传---->等待上传区--->商品----->3.上传----保存到-----> "
    "eBay商品-----活动----未卖出----->4.在线查看",
    "发消息的流程 ?",
    "订单管理---->1.发消息----->写ebay消息内容------保存到------>eBay信息---->我发的消息------>未发送----->2.发送消息",
    "回复eBay消息的流程 ?",
    "eBay信息---->收到的消息------>未回复-----1.回复消息---->保存到---->回复的消息-----未发送----->2.上传回复消息",
    "发货流程 ?  订单管理---->已付款未发货---->1.编辑订单--->输入跟踪号----->2.发货",
    "自动定时服务.竞争对手热门畅销商品查询 ?  在菜单---->eBay 中",
};

} // namespace

TfrmMainLocalEBay::TfrmMainLocalEBay(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), m_ctx(ctx), m_prompter(prompter),
      m_launcher(ctx.dm().home(), QApplication::applicationDirPath()), m_lastRun(DeskLayout::read(ctx.dm().home())) {
    setObjectName(QStringLiteral("TfrmMainLocalEBay"));
    setWindowTitle(QStringLiteral("Sorvane--Listing Tool for eBay Seller"));
    m_ctx.CurrentMenuID = -1;
    m_model = new RecordListModel(this);
    m_runner = new BatchRunner(m_ctx, m_prompter, this);
    m_records = std::make_unique<RecordCommands>(m_ctx, m_prompter, this);
    m_afterSale = new AfterSaleRouter(m_ctx, m_prompter, this);
    connect(m_afterSale, &AfterSaleRouter::listChanged, this, &TfrmMainLocalEBay::LoadList);
    connect(m_afterSale, &AfterSaleRouter::logLine, this, &TfrmMainLocalEBay::RunLog);
    buildMenus();
    buildToolbar();
    buildCentre();
    buildStatusBar();
    m_search = new TfrmItemSearch(this);
    connect(m_search, &TfrmItemSearch::searchRequested, this, &TfrmMainLocalEBay::search);

    // A run's lines, rows and progress reach the window together at most every RunShowMs: per listing
    // each would repaint the window, which then stutters while the run goes.
    m_runShow = new QTimer(this);
    m_runShow->setSingleShot(true);
    m_runShow->setInterval(RunShowMs);
    connect(m_runShow, &QTimer::timeout, this, &TfrmMainLocalEBay::showRunState);
    const auto later = [this] {
        if (!m_runShow->isActive()) {
            m_runShow->start();
        }
    };
    connect(m_runner, &BatchRunner::logLine, this, [this, later](const QString &line) {
        m_runLines << line;
        later();
    });
    connect(m_runner, &BatchRunner::recordDone, this, [this, later](qint64 localNo) {
        m_runDone << localNo;
        later();
    });
    connect(m_runner, &BatchRunner::progress, this, [this, later](int done, int total, const QString &current) {
        m_runProgress = RunProgress{true, done, total, current};
        later();
    });
    connect(m_runner, &BatchRunner::finished, this, [this](const QString &call) {
        showRunState();
        setBusy(false);
        if (ListKinds::reloadsAfterRun(call)) {
            LoadList();
        } else {
            // The list keeps its rows; the folder counts still follow what the run changed.
            RefreshCounts();
        }
    });
    connect(m_model, &RecordListModel::totalCountChanged, this,
            [this](int total) { spcount->setText(QStringLiteral("记录数：%1").arg(total)); });
    m_lastRun.placeWindow(*this, *m_mainSplit, *m_listSplit);
}

TfrmMainLocalEBay::~TfrmMainLocalEBay() = default;

void TfrmMainLocalEBay::buildMenus() {
    const auto entry = [this](QMenu *menu, const char *name, const QString &text, bool available) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        // Entries whose windows are not part of this build stay visible but cannot be chosen.
        action->setEnabled(available);
        return action;
    };

    QMenu *file = menuBar()->addMenu(QStringLiteral("文件"));
    connect(entry(file, "N11", QStringLiteral("产品管理"), true), &QAction::triggered, this, [this] {
        TfrmProductsManage window(m_ctx, m_prompter, AccountList->currentText(), false, this);
        window.exec();
    });
    connect(entry(file, "N24", QStringLiteral("客户资料管理"), true), &QAction::triggered, this, [this] {
        TfrmCustomersInfo window(m_ctx, m_prompter, TfrmCustomersInfo::Manage, this);
        window.exec();
    });
    connect(entry(file, "N5", QStringLiteral("总揽报表"), true), &QAction::triggered, this, [this] {
        if (const auto report = Tfrmsummaryreport::create(m_ctx, m_prompter, this)) {
            report->exec();
        }
    });
    file->addSeparator();
    connect(entry(file, "Exitmenu", QStringLiteral("退出"), true), &QAction::triggered, this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("编辑"));
    connect(entry(edit, "Copy", QStringLiteral("复制"), true), &QAction::triggered, this,
            &TfrmMainLocalEBay::copyRecords);
    connect(entry(edit, "Delete", QStringLiteral("删除"), true), &QAction::triggered, this,
            &TfrmMainLocalEBay::deleteRecords);

    QMenu *ebay = menuBar()->addMenu(QStringLiteral("eBay"));
    connect(entry(ebay, "N21", QStringLiteral("增加eBay帐号"), true), &QAction::triggered, this,
            [this] { authoriseAccount(TfrmCreateNewUser::Add); });
    connect(entry(ebay, "ReToken", QStringLiteral("eBay帐号重新授权"), true), &QAction::triggered, this,
            [this] { authoriseAccount(TfrmCreateNewUser::Reauthorise); });
    ebay->addSeparator();
    connect(entry(ebay, "InputeBay1", QStringLiteral("导入eBay在线商品"), true), &QAction::triggered, this,
            [this] { startProgram(QStringLiteral("SorvaneImport")); });
    connect(entry(ebay, "N25", QStringLiteral("启动自动定时服务"), true), &QAction::triggered, this,
            [this] { startProgram(QStringLiteral("SorvaneAuto")); });
    connect(entry(ebay, "N15", QStringLiteral("热门畅销查询"), true), &QAction::triggered, this, [this] {
        TfrmAnalizeBaySale window(m_ctx, m_prompter, this);
        window.exec();
    });

    QMenu *settings = menuBar()->addMenu(QStringLiteral("设置"));
    connect(entry(settings, "Seting1", QStringLiteral("设置"), true), &QAction::triggered, this, [this] {
        TfrmOtherSettings dialog(m_ctx.dm().home(), m_prompter, this);
        dialog.exec();
    });
    connect(entry(settings, "ImageManage1", QStringLiteral("图片管理"), true), &QAction::triggered, this, [this] {
        const QString account = AccountList->currentText().trimmed();
        TfrmImageAPI window(m_ctx, m_prompter, account == AllAccountsEntry ? QString() : account, this);
        connect(&window, &TfrmImageAPI::logLine, this, &TfrmMainLocalEBay::RunLog);
        window.exec();
    });
    connect(entry(settings, "ChangePassword1", QStringLiteral("修改密码"), true), &QAction::triggered, this, [this] {
        LoginService service(m_ctx);
        TfrmChangePassword dialog(service, m_prompter, m_ctx.Session.UserName, this);
        dialog.exec();
    });

    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助"));
    connect(entry(help, "N41", QStringLiteral("帮助"), true), &QAction::triggered, this,
            [this] { DeskLinks::open(DeskLinks::read(m_ctx.dm().home()).helpPage); });
    connect(entry(help, "OnlineUpdate1", QStringLiteral("在线升级"), true), &QAction::triggered, this, [this] {
        TfrmOnlineUpdate dialog(m_ctx, m_prompter, this);
        if (dialog.exec() == QDialog::Accepted) {
            // The updater runs and replaces the program: the desk ends without asking.
            m_ending = true;
            close();
        }
    });
    connect(entry(help, "About1", QStringLiteral("关于..."), true), &QAction::triggered, this, [this] {
        TfrmAbout dialog(DeskLinks::read(m_ctx.dm().home()).homePage, this);
        dialog.exec();
    });
}

void TfrmMainLocalEBay::buildToolbar() {
    QToolBar *bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);

    auto *search = new QToolButton(bar);
    search->setObjectName(QStringLiteral("RzToolButton13"));
    search->setText(QStringLiteral("查找"));
    connect(search, &QToolButton::clicked, this, [this] {
        if (m_nodeKind != 0) {
            m_search->showFor(m_nodeKind);
        }
    });
    bar->addWidget(search);
    bar->addSeparator();

    m_commands = new CommandBar(bar, this);
    connect(m_commands, &CommandBar::triggered, this, &TfrmMainLocalEBay::RunHint);

    auto *stretch = new QWidget(bar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(stretch);
    auto *panel = new QWidget(bar);
    panel->setObjectName(QStringLiteral("PanelAccount"));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(new QLabel(QStringLiteral("帐号:"), panel));
    AccountList = new QComboBox(panel);
    AccountList->setObjectName(QStringLiteral("AccountList"));
    AccountList->setMinimumWidth(180);
    layout->addWidget(AccountList);
    auto *addAccount = new QLabel(QStringLiteral("<a href=\"#\">增加帐号</a>"), panel);
    addAccount->setObjectName(QStringLiteral("AddAccountLink"));
    connect(addAccount, &QLabel::linkActivated, this, [this] { authoriseAccount(TfrmCreateNewUser::Add); });
    layout->addWidget(addAccount);
    bar->addWidget(panel);
    connect(AccountList, &QComboBox::currentIndexChanged, this, &TfrmMainLocalEBay::AccountListChange);
}

void TfrmMainLocalEBay::buildCentre() {
    m_nav = new NavigationBar(this);
    connect(m_nav, &NavigationBar::nodeClicked, this, &TfrmMainLocalEBay::OpenNode);
    connect(m_nav, &NavigationBar::folderCommand, this, &TfrmMainLocalEBay::folderCommand);

    RzListView1 = new QTreeView(this);
    RzListView1->setObjectName(QStringLiteral("RzListView1"));
    RzListView1->setModel(m_model);
    RzListView1->setRootIsDecorated(false);
    RzListView1->setAlternatingRowColors(true);
    RzListView1->setUniformRowHeights(true);
    RzListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RzListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    RzListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    RzListView1->header()->setSectionsClickable(true);
    RzListView1->header()->setStretchLastSection(false);
    // The selected row's text in red, as the seller is used to. A palette, not a style sheet: a style
    // sheet on an item view makes every cell's paint match rules, and the list repaints per listing.
    m_listPalette = RzListView1->palette();
    m_listPalette.setColor(QPalette::HighlightedText, Qt::red);
    RzListView1->setPalette(m_listPalette);
    connect(RzListView1->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_sortDescending = !m_sortDescending;
        QString error;
        if (!m_model->sortBy(column, m_sortDescending, &error)) {
            m_prompter.inform(error);
        }
    });
    connect(RzListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_commands->popupMenu()->exec(RzListView1->viewport()->mapToGlobal(pos)); });
    connect(RzListView1, &QTreeView::clicked, this, &TfrmMainLocalEBay::previewSelected);
    connect(RzListView1, &QTreeView::doubleClicked, this, [this] {
        const ListKind *kind = ListKinds::find(m_nodeKind);
        if (kind && kind->doubleClick == ListKind::DoubleClick::ViewDetails) {
            RunHint(QStringLiteral("ViewDetails"), QStringLiteral("详细内容"));
        } else if (kind && kind->doubleClick == ListKind::DoubleClick::Edit) {
            RunHint(QStringLiteral("Edit"), QStringLiteral("编辑"));
        }
    });
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        connect(new QShortcut(key, RzListView1, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated, this,
                [this] {
                    const ListKind *kind = ListKinds::find(m_nodeKind);
                    if (kind && kind->doubleClick == ListKind::DoubleClick::Edit) {
                        RunHint(QStringLiteral("Edit"), QStringLiteral("编辑"));
                    }
                });
    }
    connect(new QShortcut(QKeySequence::New, this), &QShortcut::activated, this, [this] {
        if (m_nodeKind == -3) {
            RunHint(QStringLiteral("New"), QStringLiteral("新建"));
        }
    });
    auto *copyKey = new QShortcut(QKeySequence::Copy, RzListView1, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copyKey, &QShortcut::activated, this, &TfrmMainLocalEBay::copySelectedRowText);
    auto *findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, [this] {
        if (m_nodeKind != 0) {
            m_search->showFor(m_nodeKind);
        }
    });

    MemoLog = new QPlainTextEdit(this);
    MemoLog->setObjectName(QStringLiteral("MemoLog"));
    MemoLog->setReadOnly(true);
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    for (const char *line : StartingLog) {
        MemoLog->appendPlainText(QString::fromUtf8(line));
    }
    MemoLog->appendPlainText(QString(86, u'-'));
    // The first hint (how to start) is the one to see.
    MemoLog->moveCursor(QTextCursor::Start);

    // Descriptions come with their pictures; the other pages are escaped text.
    WebBrowser1 = new HtmlView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("BottomTabs"));
    m_tabs->addTab(MemoLog, QStringLiteral("日志"));
    m_tabs->addTab(WebBrowser1, QStringLiteral("内容"));

    m_listSplit = new QSplitter(Qt::Vertical, this);
    m_listSplit->setObjectName(QStringLiteral("ListSplit"));
    m_listSplit->addWidget(RzListView1);
    m_listSplit->addWidget(m_tabs);
    m_listSplit->setStretchFactor(0, 3);
    m_listSplit->setStretchFactor(1, 2);

    m_mainSplit = new QSplitter(Qt::Horizontal, this);
    m_mainSplit->setObjectName(QStringLiteral("MainSplit"));
    m_mainSplit->addWidget(m_nav);
    m_mainSplit->addWidget(m_listSplit);
    m_mainSplit->setStretchFactor(1, 1);
    m_mainSplit->setSizes({230, 1050});
    setCentralWidget(m_mainSplit);
}

void TfrmMainLocalEBay::buildStatusBar() {
    const auto pane = [this](const char *name, int minimumWidth) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setMinimumWidth(minimumWidth);
        statusBar()->addWidget(label);
        return label;
    };
    spusername = pane("spusername", 120);
    spSite = pane("spSite", 80);
    spcount = pane("spcount", 120);
    pane("spContact", 200)->setText(QStringLiteral("Sorvane eBay 卖家工具"));
    pane("spVersion", 80)->setText(QStringLiteral("版本 %1").arg(QStringLiteral(SORVANE_VERSION)));
}

void TfrmMainLocalEBay::RunLog(const QString &line) {
    showRunState(); // a run's lines come first
    MemoLog->appendPlainText(line);
}

void TfrmMainLocalEBay::showRunState() {
    m_runShow->stop();
    // Taken first: the progress dialog below handles events, a new batch of the run's signals among them.
    const QStringList lines = std::exchange(m_runLines, {});
    const QList<qint64> done = std::exchange(m_runDone, {});
    const RunProgress progress = std::exchange(m_runProgress, {});
    if (!lines.isEmpty()) {
        MemoLog->appendPlainText(lines.join(u'\n'));
    }
    if (!done.isEmpty()) {
        m_model->removeRecords(done);
    }
    if (!progress.set || !m_progress) {
        return;
    }
    m_progress->setMaximum(progress.total);
    m_progress->setLabelText(progress.current.isEmpty()
                                 ? QStringLiteral("完成 %1 / %2").arg(progress.done).arg(progress.total)
                                 : QStringLiteral("第 %1 / %2 条，记录 %3")
                                       .arg(progress.done + 1)
                                       .arg(progress.total)
                                       .arg(progress.current));
    // Last: a modal progress dialog handles events here, the end of the run among them.
    m_progress->setValue(progress.done);
}

void TfrmMainLocalEBay::refillAccountList() {
    QString error;
    const QStringList names = AccountStore(m_ctx.dm().database()).names(&error);
    const QSignalBlocker block(AccountList);
    AccountList->clear();
    AccountList->addItem(AllAccountsEntry);
    AccountList->addItems(names);
    AccountList->setCurrentIndex(0);
    m_filter.account.clear();
    if (!error.isEmpty()) {
        RunLog(QStringLiteral("读取帐号失败：%1").arg(error));
    }
}

void TfrmMainLocalEBay::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        // Each time the window is shown, not when it comes back from the task bar.
        NoticeLoader::popUp(m_ctx.dm().home(), this);
    }
    if (m_shown) {
        return;
    }
    m_shown = true;
    refillAccountList();
    spusername->setText(m_ctx.Session.UserName);
    spSite->setText(m_ctx.Session.site);
    QString error;
    m_nav->build(NavigationTree(m_ctx.dm().database()).load(&error));
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取导航失败：%1").arg(error));
    }
    restoreAccountAndNode();
}

void TfrmMainLocalEBay::restoreAccountAndNode() {
    // An account or a node that is gone since leaves the default: all accounts, the first node.
    const int account = m_lastRun.account.isEmpty() ? -1 : AccountList->findText(m_lastRun.account);
    if (account > 0) {
        const QSignalBlocker block(AccountList);
        AccountList->setCurrentIndex(account);
        m_filter.account = m_lastRun.account;
    }
    RefreshCounts();
    const NavNode *node = m_nav->findNode(m_lastRun.menuId);
    if (!node || node->tag == 0) {
        node = m_nav->firstNode();
    }
    if (node) {
        OpenNode(*node);
    }
}

void TfrmMainLocalEBay::saveLayout() const {
    DeskLayout layout = DeskLayout::of(*this, *m_mainSplit, *m_listSplit);
    layout.account = m_filter.account;
    layout.menuId = m_node.menuId;
    QString error;
    if (!layout.write(m_ctx.dm().home(), &error)) {
        qWarning("The desk's layout was not saved: %s", qPrintable(error));
    }
}

void TfrmMainLocalEBay::closeEvent(QCloseEvent *event) {
    if (m_runner->isRunning()) {
        m_prompter.inform(QStringLiteral("正在执行，请先等它完成或取消。"));
        event->ignore();
        return;
    }
    if (m_ending || m_prompter.confirm(QStringLiteral("你确认退出系统?"))) {
        saveLayout();
        event->accept();
    } else {
        event->ignore();
    }
}

void TfrmMainLocalEBay::startProgram(const QString &name) {
    const QString error = m_launcher.start(name);
    if (!error.isEmpty()) {
        m_prompter.inform(error);
        return;
    }
    RunLog(QStringLiteral("已启动 %1").arg(name));
}

void TfrmMainLocalEBay::OpenNode(const NavNode &node) {
    if (!m_idle || node.tag == 0 || node.menuId == m_ctx.CurrentMenuID) {
        return;
    }
    const ListKind *kind = ListKinds::find(node.tag);
    m_filter.folderMenuId = kind && kind->folderFilter ? node.menuId : -1;
    m_filter.folderIsSubfolder = node.level == 3;
    m_filter.searchWord.clear();
    m_ctx.CurrentMenuID = node.menuId;
    m_nodeKind = node.tag;
    m_node = node;
    m_nav->selectNode(node.menuId);
    LoadList();
    setWindowTitle(QStringLiteral("Sorvane--eBay Listing Tool---") + node.name);
}

void TfrmMainLocalEBay::LoadList() {
    if (!m_idle) {
        return;
    }
    const ListKind *kind = ListKinds::find(m_nodeKind);
    if (!kind) {
        return;
    }
    m_idle = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    if (!m_model->load(m_ctx.dm().database(), *kind, m_filter, &error)) {
        m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
    }
    // The navigation counts the whole list already; only a folder or a search narrows it.
    const QHash<int, int> counts = RefreshCounts();
    const bool narrowed = (kind->folderFilter && m_filter.folderMenuId >= 0) || !m_filter.searchWord.isEmpty();
    if (!narrowed && counts.contains(kind->kind)) {
        m_model->setTotalCount(counts.value(kind->kind));
    }
    spcount->setText(QStringLiteral("记录数：%1").arg(m_model->totalCount()));
    if (m_nodeKind != m_builtKind) {
        BuildColumns();
        m_commands->configure(kind);
        m_builtKind = m_nodeKind;
    }
    WebBrowser1->showBlank();
    m_idle = true;
    QApplication::restoreOverrideCursor();
}

void TfrmMainLocalEBay::BuildColumns() {
    const ListKind *kind = ListKinds::find(m_nodeKind);
    if (!kind) {
        return;
    }
    for (int i = 0; i < kind->columns.size(); ++i) {
        RzListView1->header()->resizeSection(i, kind->columns[i].width);
    }
}

QHash<int, int> TfrmMainLocalEBay::RefreshCounts() {
    QString error;
    const QHash<int, int> counts =
        ListQuery::countAll(m_ctx.dm().database(), m_ctx.dm().dialect(), m_filter.account, &error);
    m_nav->setCounts(counts);
    if (!error.isEmpty()) {
        RunLog(QStringLiteral("统计记录数失败：%1").arg(error));
    }
    return counts;
}

void TfrmMainLocalEBay::AccountListChange() {
    const QString name = AccountList->currentText().trimmed();
    m_filter.account = name == AllAccountsEntry ? QString() : name;
    LoadList();
}

qint64 TfrmMainLocalEBay::selectedRecord(QString *account) const {
    const QModelIndex index = RzListView1->currentIndex();
    if (!index.isValid()) {
        return -1;
    }
    if (account) {
        *account = m_model->rowTexts(index.row()).value(1);
    }
    return m_model->localNo(index.row());
}

QList<qint64> TfrmMainLocalEBay::checkedRecords() const {
    QString error;
    const QList<qint64> ids = m_model->checkedIds(&error);
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
    }
    return ids;
}

void TfrmMainLocalEBay::RunHint(const QString &hint, const QString &caption) {
    const ListKind *kind = ListKinds::find(m_nodeKind);
    if (!kind || m_runner->isRunning()) {
        return;
    }
    if (!CommandBar::isAvailable(hint, m_nodeKind)) {
        m_prompter.inform(QStringLiteral("“%1”在这个版本里还不能用。").arg(caption));
        return;
    }
    if (hint == QLatin1String("ViewItOnline")) {
        const qint64 record = selectedRecord();
        if (record < 0) {
            m_prompter.inform(QStringLiteral("请先点中指定商品的标题"));
            return;
        }
        const QString url = RecordOperations(m_ctx.dm().database(), m_ctx.dm().dialect()).viewItemUrl(record);
        if (!url.isEmpty()) {
            DeskLinks::open(QUrl(url));
        }
        return;
    }
    if (ListingRouter::handles(hint)) {
        ListingRouter listing(m_ctx, m_prompter, this);
        connect(&listing, &ListingRouter::listChanged, this, &TfrmMainLocalEBay::LoadList);
        connect(&listing, &ListingRouter::accountsChanged, this, &TfrmMainLocalEBay::refillAccountList);
        listing.route(hint,
                      {m_nodeKind, selectedRecord(), [this] { return checkedRecords(); }, AccountList->currentText()});
        return;
    }
    if (m_afterSale->route(
            hint, {m_nodeKind, selectedRecord(), [this] { return checkedRecords(); }, AccountList->currentText()})) {
        return;
    }
    if (hint == QLatin1String("ViewDetails")) {
        showDetails();
        return;
    }
    if (CallNames::isListingCall(hint) || CallNames::isPagedDownload(hint) || CallNames::isPerRecordAction(hint)) {
        RunCommand(hint, caption, checkedRecords());
        return;
    }
    RouteAction(hint, caption);
}

void TfrmMainLocalEBay::RouteAction(const QString &hint, const QString &caption) {
    if (hint == QLatin1String("New") || hint == QLatin1String("Edit")) {
        editItem(hint == QLatin1String("New"));
    } else if (hint == QLatin1String("SelectAll")) {
        m_model->setAllChecked(true);
    } else if (hint == QLatin1String("UnSelectALL")) {
        m_model->setAllChecked(false);
    } else if (hint == QLatin1String("InvertSelect")) {
        m_model->invertChecks();
    } else if (hint == QLatin1String("BatchEdit")) {
        batchEdit();
    } else if (hint == QLatin1String("MoveTo")) {
        moveRecords();
    } else if (hint == QLatin1String("TrackShip")) {
        const QList<qint64> ids = checkedRecords();
        if (ids.isEmpty()) {
            m_prompter.inform(QStringLiteral("请先勾选要跟踪的订单"));
            return;
        }
        const QStringList numbers = RecordOperations(m_ctx.dm().database(), m_ctx.dm().dialect()).trackingNumbers(ids);
        if (numbers.isEmpty()) {
            m_prompter.inform(QStringLiteral("你选择的订单没有跟踪号，请先编辑订单，导入跟踪号"));
            return;
        }
        QUrl url(IniFile::read(m_ctx.dm().home().configFile(), QStringLiteral("Links"), QStringLiteral("TrackingPage"),
                               QStringLiteral("https://track.sorvane.com")) +
                 QStringLiteral("/Index.html"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("nums"), numbers.join(u','));
        url.setQuery(query);
        DeskLinks::open(url);
    } else if (hint.startsWith(QLatin1String("RespondToBestOffer"))) {
        const QList<qint64> ids = checkedRecords();
        if (ids.isEmpty()) {
            m_prompter.inform(QStringLiteral("请先勾选择指定的记录"));
            return;
        }
        const QString action = hint.endsWith(u'1')   ? QStringLiteral("Accept")
                               : hint.endsWith(u'2') ? QStringLiteral("Decline")
                                                     : QStringLiteral("Counter");
        QString error;
        if (!RecordOperations(m_ctx.dm().database(), m_ctx.dm().dialect()).setOfferAction(ids, action, &error)) {
            m_prompter.inform(QStringLiteral("保存失败：%1").arg(error));
            return;
        }
        RunCommand(QStringLiteral("RespondToBestOffer"), caption, ids);
    }
}

void TfrmMainLocalEBay::editItem(bool create) {
    const ListKind *kind = ListKinds::find(m_nodeKind);
    const bool drafts = kind->family == ListKind::Family::Drafts;
    if (!kind->isItemKind() || (create && !drafts)) {
        return;
    }
    // The draft editor's calls (the category's specifics) are made for the current account.
    if (drafts && m_ctx.CurrentAccount.account_name.isEmpty() &&
        !RequireAccount(m_ctx, AccountList->currentText(), m_prompter)) {
        return;
    }
    const qint64 record = create ? -1 : selectedRecord();
    if (!create && record < 0) {
        m_prompter.inform(QStringLiteral("请先点中指定商品的标题"));
        return;
    }
    std::unique_ptr<TfrmItemEdit> editor;
    if (drafts) {
        editor = std::make_unique<TfrmTempItemEdit>(m_ctx, m_prompter, this);
    } else {
        editor = std::make_unique<TfrmEBayItemEdit>(m_ctx, m_prompter, this);
    }
    connect(editor.get(), &TfrmItemEdit::saved, this, &TfrmMainLocalEBay::LoadList);
    connect(editor.get(), &TfrmItemEdit::logLine, this, &TfrmMainLocalEBay::RunLog);
    if (create || editor->LoadItem(record)) {
        editor->exec();
    }
}

void TfrmMainLocalEBay::RunCommand(const QString &call, const QString &caption, const QList<qint64> &records) {
    BatchRunner::Job job;
    job.call = call;
    job.caption = caption;
    job.records = ListKinds::runsPerRecord(call) ? records : QList<qint64>();
    job.accountChoice = AccountList->currentText();
    setBusy(true);
    m_runner->start(job);
}

void TfrmMainLocalEBay::setBusy(bool busy) {
    QPalette palette = m_listPalette;
    if (busy) {
        palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    }
    RzListView1->setPalette(palette);
    if (busy) {
        m_tabs->setCurrentWidget(MemoLog);
        m_progress = new QProgressDialog(QStringLiteral("请等候....."), QStringLiteral("取消"), 0, 0, this);
        m_progress->setObjectName(QStringLiteral("RunProgress"));
        m_progress->setWindowTitle(QStringLiteral("正在执行"));
        // The window stays painted and the log readable, but takes no new commands.
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setMinimumDuration(0);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        connect(m_progress, &QProgressDialog::canceled, m_runner, &BatchRunner::cancel);
        m_progress->show();
    } else if (m_progress) {
        m_progress->close();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
}

void TfrmMainLocalEBay::folderCommand(const QString &command, const NavNode &node) {
    const NavNode *top = m_nav->draftsTopNode();
    if (m_nodeKind != -3 || !top) {
        return;
    }
    NavigationTree tree(m_ctx.dm().database());
    QString error;
    if (command == QLatin1String("create")) {
        QString name;
        if (!m_prompter.askText(QStringLiteral("创建子文件夹"), QStringLiteral("名称"), &name) ||
            name.trimmed().isEmpty()) {
            return;
        }
        const int id = tree.createFolder(*top, name, &error);
        if (id < 0) {
            m_prompter.inform(QStringLiteral("创建子文件夹出错了"));
            return;
        }
        m_nav->addFolder(NavNode{id, name, top->tag, top->menuId, 20, 3});
        return;
    }
    if (node.level != 3) {
        return;
    }
    if (command == QLatin1String("rename")) {
        QString name = node.name;
        if (!m_prompter.askText(QStringLiteral("修改目录名称"), QStringLiteral("新名称"), &name) ||
            name.trimmed().isEmpty() || name == node.name) {
            return;
        }
        if (!tree.renameFolder(node.menuId, name, &error)) {
            m_prompter.inform(QStringLiteral("修改目录名称出错了：%1").arg(error));
            return;
        }
        m_nav->renameFolder(node.menuId, name);
    } else if (command == QLatin1String("delete")) {
        if (!m_prompter.confirm(QStringLiteral("你确认要删除选定的目录?"))) {
            return;
        }
        if (!tree.deleteFolder(node.menuId, &error)) {
            m_prompter.inform(QStringLiteral("删除目录出错了：%1").arg(error));
            return;
        }
        m_nav->removeFolder(node.menuId);
        if (m_ctx.CurrentMenuID == node.menuId) {
            m_ctx.CurrentMenuID = -1;
            OpenNode(*top);
        }
    }
}

void TfrmMainLocalEBay::previewSelected() {
    const ListKind *kind = ListKinds::find(m_nodeKind);
    const qint64 record = selectedRecord();
    if (!kind || record < 0) {
        return;
    }
    const QString page = PreviewPages(m_ctx.dm().database()).pane(*kind, record);
    if (page.isEmpty()) {
        WebBrowser1->showBlank();
    } else {
        WebBrowser1->showPage(page, m_ctx.dm().home().file(QStringLiteral("temp001.htm")));
    }
    m_tabs->setCurrentWidget(WebBrowser1);
}

void TfrmMainLocalEBay::showDetails() {
    QString account;
    const qint64 record = selectedRecord(&account);
    if (record < 0) {
        m_prompter.inform(QStringLiteral("请先点中指定记录的标题"));
        return;
    }
    static const QList<int> detailKinds{4, 5, 41, 42, 43, 51};
    if (!detailKinds.contains(m_nodeKind)) {
        return;
    }
    m_ctx.CurrentAccount.account_name = account.trimmed();
    PreviewPages pages(m_ctx.dm().database());
    TfrmPreviewDetail dialog(pages, m_nodeKind, record, this);
    dialog.setReplyAction([this, record] { m_afterSale->openReply(record, 0); });
    dialog.exec();
}

void TfrmMainLocalEBay::authoriseAccount(int mode) {
    if (mode == TfrmCreateNewUser::Reauthorise && !RequireAccount(m_ctx, AccountList->currentText(), m_prompter)) {
        return;
    }
    TfrmCreateNewUser dialog(m_ctx, m_prompter, TfrmCreateNewUser::Mode(mode),
                             mode == TfrmCreateNewUser::Reauthorise ? m_ctx.CurrentAccount.account_name : QString(),
                             this);
    dialog.exec();
    if (dialog.accountsChanged()) {
        refillAccountList();
    }
}

void TfrmMainLocalEBay::copyRecords() {
    if (m_records->copyRecords(m_nodeKind, [this] { return checkedRecords(); })) {
        LoadList();
        m_prompter.inform(QStringLiteral("复制完毕"));
    }
}

void TfrmMainLocalEBay::deleteRecords() {
    QList<qint64> removed;
    if (!m_records->deleteRecords(
            m_nodeKind, [this] { return checkedRecords(); }, &removed)) {
        return;
    }
    if (removed.size() > m_model->rowCount()) {
        // Rows that were never loaded went too: one reload instead of a row at a time.
        LoadList();
        return;
    }
    for (qint64 id : removed) {
        m_model->removeRecord(id);
    }
}

void TfrmMainLocalEBay::moveRecords() {
    if (m_records->moveRecords(m_nodeKind, [this] { return checkedRecords(); })) {
        LoadList();
    }
}

void TfrmMainLocalEBay::batchEdit() {
    if (m_records->batchEdit(m_nodeKind, [this] { return checkedRecords(); })) {
        LoadList();
    }
}

void TfrmMainLocalEBay::copySelectedRowText() {
    const QModelIndex index = RzListView1->currentIndex();
    if (!index.isValid()) {
        return;
    }
    QString line;
    const QStringList texts = m_model->rowTexts(index.row());
    for (int i = 1; i < texts.size(); ++i) {
        line += QStringLiteral("  ") + texts[i];
    }
    QApplication::clipboard()->setText(line);
}

void TfrmMainLocalEBay::search(const QString &word, bool exact) {
    m_filter.searchWord = word;
    m_filter.exactSearch = exact;
    LoadList();
}
