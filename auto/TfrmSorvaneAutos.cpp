/*
 * Builds the service window and drives passes and message runs on the worker from its timers.
 * Start asks the worker for the database. A good started() queues the first pass and a message run
 * and starts the repeating Timer2. Each passFinished() rearms the single-shot Timer1 while the
 * service runs, and Timer1's timeout queues the next pass. Stop and close end both timers, and
 * close also waits for the worker.
 */
#include "TfrmSorvaneAutos.h"

#include "ServiceWorker.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "automation/AutoMessages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString Note = QStringLiteral("要先在软件中定义好相关的消息模板，如需帮助请联系");
const QString SupportContact = QStringLiteral("Sorvane 客服（帮助 → 联系我们）");

} // namespace

TfrmSorvaneAutos::TfrmSorvaneAutos(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_ctx(ctx), m_prompter(prompter), m_worker(new ServiceWorker(ctx, this)) {
    setWindowTitle(QStringLiteral("eBay自动服务"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);

    auto *calls = new QGroupBox(QStringLiteral("自动任务"), central);
    auto *callGrid = new QGridLayout(calls);
    int n = 0;
    for (const ServiceCallBox &box : ServicePass::callBoxes()) {
        auto *check = new QCheckBox(box.caption, calls);
        // Boxes keep the order of ServicePass::callBoxes(), which choice() relies on to map a
        // ticked box back to its call by index.
        check->setObjectName(QStringLiteral("CB%1").arg(n + 1));
        check->setToolTip(box.call);
        check->setChecked(box.tickedAtStart);
        // Four to a row: the fifth box (n = 4) goes to row 1, column 0.
        callGrid->addWidget(check, n / 4, n % 4);
        m_callBoxes << check;
        ++n;
    }
    layout->addWidget(calls);

    auto *messages = new QGroupBox(QStringLiteral("自动生成消息"), central);
    auto *messageGrid = new QGridLayout(messages);
    auto *notice = new QCheckBox(QStringLiteral("发货通知"), messages);
    notice->setObjectName(QStringLiteral("RB0"));
    notice->setChecked(true);
    notice->setEnabled(false); // the shipping notice always goes with a successful CompleteSale
    messageGrid->addWidget(notice, 0, 0);
    // Counting starts at 1 because the fixed notice holds cell (0,0). At three to a row, the first
    // kind lands at (0,1) and the fourth at (1,1).
    n = 1;
    for (const AutoMessages::Kind &kind : AutoMessages::kinds()) {
        auto *check = new QCheckBox(kind.caption, messages);
        // The object name is the kind's box name, which tickedMessages() hands to the worker.
        check->setObjectName(kind.box);
        check->setToolTip(kind.templateName);
        messageGrid->addWidget(check, n / 3, n % 3);
        m_messageBoxes << check;
        ++n;
    }
    auto *label2 = new QLabel(QStringLiteral("<a href=\"#\">重要说明</a>"), messages);
    label2->setObjectName(QStringLiteral("Label2"));
    connect(label2, &QLabel::linkActivated, this, [this] { Label2Click(); });
    // The link goes on the row below the last box: with ten kinds, n ends at 11, so the row is
    // 11/3 + 1 = 4.
    messageGrid->addWidget(label2, n / 3 + 1, 0);
    layout->addWidget(messages);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("指定帐号"), central));
    m_account = new QComboBox(central);
    m_account->setObjectName(QStringLiteral("USERNAME"));
    m_account->setMinimumWidth(180);
    row->addWidget(m_account);
    row->addStretch();
    m_start = new QPushButton(QStringLiteral("启动自动服务"), central);
    m_start->setObjectName(QStringLiteral("RzBitBtn1"));
    m_stop = new QPushButton(QStringLiteral("停止服务"), central);
    m_stop->setObjectName(QStringLiteral("RzBitBtn2"));
    row->addWidget(m_start);
    row->addWidget(m_stop);
    layout->addLayout(row);

    m_log = new QPlainTextEdit(central);
    m_log->setObjectName(QStringLiteral("MEMOLOG"));
    m_log->setReadOnly(true);
    m_log->setMinimumHeight(260);
    layout->addWidget(m_log, 1);
    setCentralWidget(central);

    statusBar()->addWidget(new QLabel(QStringLiteral("定时刊登、下载、上传"), this), 1);
    statusBar()->addWidget(new QLabel(QStringLiteral("Sorvane %1").arg(QStringLiteral(SORVANE_VERSION)), this));

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(Timer1Interval);
    // Single-shot, so only passFinished() starts it again and the ten minutes run from the end of
    // a pass.
    m_timer1->setSingleShot(true);
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(Timer2Interval);

    connect(m_start, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });
    connect(m_timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(m_timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    connect(m_worker, &ServiceWorker::logLine, this, &TfrmSorvaneAutos::appendLog);
    connect(m_worker, &ServiceWorker::started, this, [this](bool ok) {
        // A refused start gives the start button back and queues nothing.
        if (!ok) {
            m_running = false;
            m_start->setEnabled(true);
            return;
        }
        m_worker->runPass(choice(), m_passCount.startIsFull());
        // Queued after the first pass, so the first messages run once that pass is done.
        Timer2Timer();
        m_timer2->start();
    });
    connect(m_worker, &ServiceWorker::passFinished, this, [this] {
        // The next tick comes ten minutes after the end of a pass, and only while the service runs.
        if (m_running) {
            m_timer1->start();
        }
    });
    FormCreate();
}

TfrmSorvaneAutos::~TfrmSorvaneAutos() {
    m_worker->shutDown();
}

void TfrmSorvaneAutos::FormCreate() {
    // The all-accounts entry is always first and chosen by default; a failed query leaves it alone
    // in the list.
    m_account->addItem(AllAccountsEntry);
    QSqlQuery q(m_ctx.dm().database());
    if (q.exec(QStringLiteral("select account_name from sor_tab_eBayAccounts order by account_name"))) {
        while (q.next()) {
            m_account->addItem(q.value(0).toString());
        }
    }
    m_account->setCurrentIndex(0);
    m_stop->setEnabled(false);
}

ServiceChoice TfrmSorvaneAutos::choice() const {
    ServiceChoice c;
    for (int i = 0; i < m_callBoxes.size(); ++i) {
        if (m_callBoxes[i]->isChecked()) {
            c.calls << ServicePass::callBoxes()[i].call;
        }
    }
    // The combo's text goes as the account, so the all-accounts entry is passed by its own text.
    c.account = m_account->currentText();
    return c;
}

QStringList TfrmSorvaneAutos::tickedMessages() const {
    QStringList boxes;
    for (QCheckBox *box : m_messageBoxes) {
        if (box->isChecked()) {
            boxes << box->objectName();
        }
    }
    return boxes;
}

void TfrmSorvaneAutos::RzBitBtn1Click() {
    m_running = true;
    m_start->setEnabled(false);
    m_stop->setEnabled(true);
    m_worker->start();
}

void TfrmSorvaneAutos::RzBitBtn2Click() {
    // A pass under way finishes; no further one starts.
    m_running = false;
    m_timer1->stop();
    m_timer2->stop();
    m_start->setEnabled(true);
    m_stop->setEnabled(false);
    // Queued behind any pass in hand, which finishes; its passFinished() then finds m_running
    // false and does not rearm Timer1.
    m_worker->stop();
}

void TfrmSorvaneAutos::Timer1Timer() {
    if (m_running) {
        // The counter's answer is passed as the pass's full flag.
        m_worker->runPass(choice(), m_passCount.tick());
    }
}

void TfrmSorvaneAutos::Timer2Timer() {
    m_worker->runMessages(tickedMessages());
}

void TfrmSorvaneAutos::Label2Click() {
    appendLog(Note + SupportContact);
}

void TfrmSorvaneAutos::appendLog(const QString &line) {
    m_log->appendPlainText(line);
}

void TfrmSorvaneAutos::closeEvent(QCloseEvent *event) {
    // Refusing keeps the window open and the service running.
    if (!m_prompter.confirm(QStringLiteral("关闭软件，定时刊登将失效，你确认关闭?"))) {
        event->ignore();
        return;
    }
    m_running = false;
    m_timer1->stop();
    m_timer2->stop();
    // Blocks until the worker's queue is through; the destructor's own shutDown() then returns at
    // once.
    m_worker->shutDown();
    event->accept();
}
