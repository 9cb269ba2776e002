#pragma once

#include <QDialog>

class AppContext;
class Prompter;
class QLabel;
class QProgressBar;
class QPushButton;

// "软件升级....": downloads the maker's updater with its signature and, when the signature checks,
// starts it. The dialog is accepted only when the updater runs: the desk then ends so that the
// updater can replace it.
class TfrmOnlineUpdate : public QDialog {
    Q_OBJECT
public:
    TfrmOnlineUpdate(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);

private:
    void RzBitBtn1Click();
    void IdHTTP1WorkBegin(qint64 total);
    void IdHTTP1Work(qint64 received);

    AppContext &m_ctx;
    Prompter &m_prompter;
    QLabel *m_address;
    QProgressBar *pb1;
    QPushButton *RzBitBtn1;
    QPushButton *RzBitBtn2;
    int m_unitShift = 0;
};
