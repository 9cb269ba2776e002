#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPlainTextEdit;
class Prompter;

// The description page of the item editor, for now the HTML source as plain text (bound as
// "DescriptionSource"). The editor reads the HTML only through descriptionHtml(), so a page that
// must ask a browser for it can answer later.
class ItemDescriptionPage : public QWidget {
    Q_OBJECT
public:
    ItemDescriptionPage(bool templateLink, Prompter &prompter, QWidget *parent = nullptr);

    void setDescriptionHtml(const QString &html);
    // Calls `done` with the HTML the page holds; this page at once.
    void descriptionHtml(std::function<void(const QString &)> done) const;

private:
    QString shownText() const;

    QPlainTextEdit *m_source = nullptr;
    QString m_loaded; // as stored
    QString m_shown;  // as the box shows it
};
