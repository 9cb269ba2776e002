#pragma once

#include "messages/BuyerMessages.h"

#include <QDialog>

class AppContext;
class Prompter;
class QLineEdit;
class QPlainTextEdit;
class TemplatePicker;

// "回复消息": a reply to a buyer's message (tag 0), or a staged reply opened again (tag 1). The
// reply waits in the replies list until it is uploaded.
class TfrmReplyMessage : public QDialog {
    Q_OBJECT
public:
    TfrmReplyMessage(AppContext &ctx, Prompter &prompter, int tag, qint64 localNo, QWidget *parent = nullptr);

    // The reply that was staged, or -1.
    qint64 stagedReply() const { return m_staged; }

private:
    void save();

    AppContext &m_ctx;
    Prompter &m_prompter;
    BuyerMessages::Source m_source;
    qint64 m_localNo;
    BuyerMessages::ReplyBase m_base;
    qint64 m_staged = -1;
    QLineEdit *m_buyer;
    QLineEdit *m_subject;
    QPlainTextEdit *m_body;
    TemplatePicker *m_templates;
};
