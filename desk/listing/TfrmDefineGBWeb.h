#pragma once

#include <QDialog>
#include <QSqlDatabase>

class Prompter;
class QLineEdit;
class QPlainTextEdit;

// "自定义背景模板": the name and HTML of a new description template, or of one to change.
class TfrmDefineGBWeb : public QDialog {
    Q_OBJECT
public:
    // templateId -1: a new template.
    TfrmDefineGBWeb(QSqlDatabase db, Prompter &prompter, qint64 templateId = -1, QWidget *parent = nullptr);

    // "保存 ": an empty name or HTML saves nothing; a saved template closes the window.
    void save();

private:
    QSqlDatabase m_db;
    Prompter &m_prompter;
    qint64 m_id;
    QLineEdit *m_name;
    QPlainTextEdit *m_html;
};
