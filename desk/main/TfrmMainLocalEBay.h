#pragma once

#include "lists/ListQuery.h"
#include "main/DeskLayout.h"
#include "lists/NavigationTree.h"
#include "main/ProgramLauncher.h"

#include <QMainWindow>
#include <QPalette>
#include <QStringList>

#include <memory>

class AfterSaleRouter;
class AppContext;
class BatchRunner;
class CommandBar;
class HtmlView;
class NavigationBar;
class Prompter;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressDialog;
class QSplitter;
class QTimer;
class QTabWidget;
class QTreeView;
class RecordCommands;
class RecordListModel;
class TfrmItemSearch;

// The main window of SorvaneDesk: navigation with counts, the record list of the open node, its
// commands, the preview and the run log.
class TfrmMainLocalEBay : public QMainWindow {
    Q_OBJECT
public:
    TfrmMainLocalEBay(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);
    ~TfrmMainLocalEBay() override;

    // The run log: one line per entry, kept for the whole session.
    void RunLog(const QString &line);
    void refillAccountList();

    void OpenNode(const NavNode &node);
    void LoadList();
    // The navigation counts, shown and returned.
    QHash<int, int> RefreshCounts();
    // The shared handler of every command button and pop-up entry.
    void RunHint(const QString &hint, const QString &caption);

    int nodeKind() const { return m_nodeKind; }
    RecordListModel *listModel() const { return m_model; }
    BatchRunner *runner() const { return m_runner; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildCentre();
    void buildStatusBar();
    void startProgram(const QString &name);
    // The account and node of the last run, each falling back to the default.
    void restoreAccountAndNode();
    void saveLayout() const;
    // Shows what the run reported since the last time: its log lines, the rows that left, its progress.
    void showRunState();

    void BuildColumns();
    void RouteAction(const QString &hint, const QString &caption);
    // 新建 (a new draft) and 编辑 (the selected draft or item) in their editor.
    void editItem(bool create);
    void RunCommand(const QString &call, const QString &caption, const QList<qint64> &records);
    void setBusy(bool busy);
    void AccountListChange();
    void folderCommand(const QString &command, const NavNode &node);
    void previewSelected();
    void showDetails();
    void copyRecords();
    void deleteRecords();
    void moveRecords();
    void batchEdit();
    void copySelectedRowText();
    void search(const QString &word, bool exact);
    // 增加eBay帐号 (mode 0) and eBay帐号重新授权 (mode 2).
    void authoriseAccount(int mode);

    // The selected row's record number and its account (sub-item 0), or -1.
    qint64 selectedRecord(QString *account = nullptr) const;
    QList<qint64> checkedRecords() const;

    AppContext &m_ctx;
    Prompter &m_prompter;
    ProgramLauncher m_launcher;
    DeskLayout m_lastRun;
    bool m_shown = false;
    bool m_ending = false; // closes without the question: the updater has started

    int m_nodeKind = 0;
    int m_builtKind = 0;
    bool m_idle = true;
    NavNode m_node;
    ListFilter m_filter;
    bool m_sortDescending = false;

    NavigationBar *m_nav = nullptr;
    CommandBar *m_commands = nullptr;
    RecordListModel *m_model = nullptr;
    QPalette m_listPalette; // the list's own colours, the busy background added while a run goes
    BatchRunner *m_runner = nullptr;
    std::unique_ptr<RecordCommands> m_records;
    AfterSaleRouter *m_afterSale = nullptr;
    QProgressDialog *m_progress = nullptr;
    // What a run reported since the window last showed it.
    struct RunProgress {
        bool set = false;
        int done = 0;
        int total = 0;
        QString current;
    };
    static constexpr int RunShowMs = 100;
    QTimer *m_runShow = nullptr;
    QStringList m_runLines;
    QList<qint64> m_runDone;
    RunProgress m_runProgress;
    TfrmItemSearch *m_search = nullptr;
    QComboBox *AccountList = nullptr;
    QTreeView *RzListView1 = nullptr;
    QTabWidget *m_tabs = nullptr;
    QSplitter *m_mainSplit = nullptr;
    QSplitter *m_listSplit = nullptr;
    QPlainTextEdit *MemoLog = nullptr;
    HtmlView *WebBrowser1 = nullptr;
    QLabel *spusername = nullptr;
    QLabel *spSite = nullptr;
    QLabel *spcount = nullptr;
};
