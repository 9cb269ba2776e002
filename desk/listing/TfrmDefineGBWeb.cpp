/*
 * Edits one description template's name and HTML in a small dialog. The constructor builds the
 * form, and for a non-negative id it fills the form from DescriptionTemplates. save writes through
 * the same store, changing that id or adding a new row, and closes the dialog only after the write
 * succeeded.
 */
#include "TfrmDefineGBWeb.h"

#include "app/Prompter.h"
#include "items/DescriptionTemplates.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDefineGBWeb::TfrmDefineGBWeb(QSqlDatabase db, Prompter &prompter, qint64 templateId, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_prompter(prompter), m_id(templateId) {
    setObjectName(QStringLiteral("TfrmDefineGBWeb"));
    setWindowTitle(QStringLiteral("自定义背景模板"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("GBWEBname"));
    m_html = new QPlainTextEdit(this);
    m_html->setObjectName(QStringLiteral("GBWEBcode"));
    auto *hint = new QLabel(QStringLiteral("把头尾<html> <body></body></html>  四个标签删除"), this);
    hint->setTextFormat(Qt::PlainText);
    hint->setStyleSheet(QStringLiteral("color: red;"));

    auto *save = new QPushButton(QStringLiteral("保存 "), this);
    save->setObjectName(QStringLiteral("save"));
    connect(save, &QPushButton::clicked, this, &TfrmDefineGBWeb::save);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("模板名称"), m_name);
    form->addRow(QStringLiteral("HTML源代码"), m_html);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(hint, 1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    resize(720, 520);

    // Only a non-negative id has a stored row to read. A failed read that leaves the error empty
    // shows nothing and keeps the fields blank.
    if (m_id >= 0) {
        QString name;
        QString html;
        QString error;
        if (DescriptionTemplates(m_db).read(m_id, &name, &html, &error)) {
            m_name->setText(name);
            m_html->setPlainText(html);
        } else if (!error.isEmpty()) {
            m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
        }
    }
}

void TfrmDefineGBWeb::save() {
    // Both values are trimmed before the emptiness check and are stored trimmed. A name or HTML
    // made only of whitespace saves nothing and shows no message.
    const QString name = m_name->text().trimmed();
    const QString html = m_html->toPlainText().trimmed();
    if (name.isEmpty() || html.isEmpty()) {
        return;
    }
    DescriptionTemplates templates(m_db);
    QString error;
    // change reports success directly, while add counts as saved when its result is zero or more.
    // On failure the store's error is shown and the dialog stays open.
    const bool saved = m_id >= 0 ? templates.change(m_id, name, html, &error) : templates.add(name, html, &error) >= 0;
    if (!saved) {
        m_prompter.inform(QStringLiteral("数据库错误：%1").arg(error));
        return;
    }
    m_prompter.inform(QStringLiteral("保存完毕"));
    accept();
}
