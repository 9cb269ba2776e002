#pragma once

#include <QMainWindow>
#include <QStringList>

#include "automation/ServicePass.h"

class AppContext;
class Prompter;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class ServiceWorker;

// SorvaneAuto's window: the call and message boxes, the account, start and stop, the log. Passes run
// on the service's worker thread; Timer1 starts the next one ten minutes after the last has ended,
// Timer2 queues the generated messages every three hours.
class TfrmSorvaneAutos : public QMainWindow {
    Q_OBJECT
public:
    TfrmSorvaneAutos(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);
    ~TfrmSorvaneAutos() override;

    static constexpr int Timer1Interval = 600000;
    static constexpr int Timer2Interval = 10800000;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void Timer1Timer();
    void Timer2Timer();
    void Label2Click();
    void appendLog(const QString &line);
    ServiceChoice choice() const;
    QStringList tickedMessages() const;

    AppContext &m_ctx;
    Prompter &m_prompter;
    ServiceWorker *m_worker;
    QList<QCheckBox *> m_callBoxes;
    QList<QCheckBox *> m_messageBoxes;
    QComboBox *m_account;
    QPushButton *m_start;
    QPushButton *m_stop;
    QPlainTextEdit *m_log;
    QTimer *m_timer1;
    QTimer *m_timer2;
    PassCounter m_passCount;
    bool m_running = false;
    bool m_pendingTick = false;
};
