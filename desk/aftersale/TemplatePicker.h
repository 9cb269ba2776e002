#pragma once

#include "messages/MessageTemplates.h"

#include <QWidget>

class AppContext;
class Prompter;
class QComboBox;

// "模板" of the message windows: every template as "LocalNo:name", and the link "定义模板" that
// opens the template window and lists the templates again after it.
class TemplatePicker : public QWidget {
    Q_OBJECT
public:
    TemplatePicker(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);

    void reload();
    QComboBox *box() const { return m_box; }

    // The body a picked template puts in front of the text already there.
    static QString prepend(const QString &templateBody, const QString &current);

signals:
    void picked(const MessageTemplates::Template &chosen);

private:
    AppContext &m_ctx;
    Prompter &m_prompter;
    QComboBox *m_box;
};
