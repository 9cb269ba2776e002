#pragma once

#include <QDialog>

class AppContext;
class Prompter;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

// "自定义消息模板": the seller's message templates, their names, subjects and bodies.
class TfrmMessagesTemplate : public QDialog {
    Q_OBJECT
public:
    TfrmMessagesTemplate(AppContext &ctx, Prompter &prompter, QWidget *parent = nullptr);

    // What the links "名称说明" and "插入参数" show.
    static QString nameHelp();
    static QString placeholderHelp();

private:
    void reload();
    void newTemplate();
    void editCurrent();
    void deleteCurrent();
    void save();
    void clearBoxes();

    AppContext &m_ctx;
    Prompter &m_prompter;
    qint64 m_localNo = -1; // -1: a new template
    QTableWidget *m_grid;
    QComboBox *m_name;
    QLineEdit *m_subject;
    QPlainTextEdit *m_body;
};
