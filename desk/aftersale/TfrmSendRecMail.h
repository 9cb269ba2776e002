#pragma once

#include <QDialog>
#include <QList>

#include <atomic>

class AppContext;
class Prompter;
class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

// "发送邮件": sends the checked outbox rows on a worker thread; "停止" stops after the mail in
// flight (one not yet gone whole is dropped and stays waiting).
class TfrmSendRecMail : public QDialog {
    Q_OBJECT
public:
    // resendSent: the rows come from the list of sent mails, and go again.
    TfrmSendRecMail(AppContext &ctx, Prompter &prompter, const QList<qint64> &rows, bool resendSent,
                    QWidget *parent = nullptr);
    ~TfrmSendRecMail() override;

    // Shows the window and sends; returns when the sending has ended and the seller was told.
    void run();

signals:
    void logLine(const QString &line);
    void progressed(int done, int total);

private:
    AppContext &m_ctx;
    Prompter &m_prompter;
    QList<qint64> m_rows;
    bool m_resendSent;
    QLabel *m_status;
    QProgressBar *m_progress;
    QPushButton *m_stop;
    std::atomic_bool m_cancel{false};
};
