#pragma once

#include <QDialog>
#include <QList>

class AppContext;
class Prompter;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TemplatePicker;

// "发消息给买家": one message to the buyer of each checked order, and/or one e-mail, filled from
// the order; they wait to be sent.
class TfrmWriteMessage : public QDialog {
    Q_OBJECT
public:
    TfrmWriteMessage(AppContext &ctx, Prompter &prompter, const QList<qint64> &orders, QWidget *parent = nullptr);

private:
    void save();

    AppContext &m_ctx;
    Prompter &m_prompter;
    QList<qint64> m_orders;
    QLineEdit *m_subject;
    QPlainTextEdit *m_body;
    QCheckBox *m_ebay;
    QCheckBox *m_email;
    TemplatePicker *m_templates;
};
