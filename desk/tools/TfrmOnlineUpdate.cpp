/*
 * A dialog showing the configured update address, a progress bar and two buttons. Checking runs
 * OnlineUpdate in Start mode off the GUI thread with both buttons disabled. Its progress callback
 * posts every report to the window's thread, where IdHTTP1WorkBegin sets the bar's range whenever
 * the announced total changes and IdHTTP1Work moves the bar. The dialog is accepted on the Started
 * outcome; otherwise the message is shown and the dialog stays open.
 */
#include "TfrmOnlineUpdate.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "main/WorkerTask.h"
#include "update/OnlineUpdate.h"
#include "update/UpdateSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmOnlineUpdate::TfrmOnlineUpdate(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter) {
    setObjectName(QStringLiteral("TfrmOnlineUpdate"));
    setWindowTitle(QStringLiteral("软件升级...."));
    // The settings are read once, so the address shown is the one at opening time.
    const UpdateSettings settings = UpdateSettings::read(ctx.dm().home());
    m_address =
        new QLabel(settings.url.isEmpty() ? QStringLiteral("没有设置升级地址（SorConfig.ini 的 [Update] Url）。")
                                          : QStringLiteral("升级地址：%1").arg(settings.url.toDisplayString()),
                   this);
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setTextFormat(Qt::PlainText);
    m_address->setWordWrap(true);
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setRange(0, 100);
    pb1->setValue(0);
    RzBitBtn1 = new QPushButton(QStringLiteral("检查最新版本"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("关闭"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_address);
    layout->addWidget(pb1);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(RzBitBtn1, &QPushButton::clicked, this, &TfrmOnlineUpdate::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmOnlineUpdate::IdHTTP1WorkBegin(qint64 total) {
    // A progress bar counts in int: past that it counts in KB. No size known: a busy bar.
    m_unitShift = total > INT_MAX ? 10 : 0;
    pb1->setRange(0, int(qMax<qint64>(total, 0) >> m_unitShift));
    pb1->setValue(0);
}

void TfrmOnlineUpdate::IdHTTP1Work(qint64 received) {
    // A busy bar has maximum 0 and takes no value.
    if (pb1->maximum() > 0) {
        // Clamping keeps a count past the announced total from running off the bar.
        pb1->setValue(int(qMin<qint64>(received >> m_unitShift, pb1->maximum())));
    }
}

void TfrmOnlineUpdate::RzBitBtn1Click() {
    RzBitBtn1->setEnabled(false);
    RzBitBtn2->setEnabled(false);
    pb1->setValue(0);
    OnlineUpdate update(m_ctx.dm().home());
    // Starting at -1 makes the first report always a beginning; later, a changed total starts the
    // bar again.
    qint64 announced = -1;
    // Runs on the download's thread: the bar moves on the window's.
    update.setProgress([this, &announced](qint64 received, qint64 total) {
        const bool begins = total != announced;
        announced = total;
        // The queued lambda takes its values by copy, since announced and the callback's arguments
        // belong to the download thread.
        QMetaObject::invokeMethod(
            this,
            [this, begins, received, total] {
                if (begins) {
                    IdHTTP1WorkBegin(total);
                }
                IdHTTP1Work(received);
            },
            Qt::QueuedConnection);
    });
    OnlineUpdate::Result result;
    RunOffGuiThread(this, m_ctx, [&] { result = update.run(OnlineUpdate::Mode::Start); });
    // The buttons come back before the outcome is looked at, so a failed check can be retried.
    RzBitBtn1->setEnabled(true);
    RzBitBtn2->setEnabled(true);
    if (result.outcome == OnlineUpdate::Outcome::Started) {
        accept();
        return;
    }
    m_prompter.inform(result.message);
}
