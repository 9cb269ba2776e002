#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class DescriptionEditor;
class Prompter;

// The description page of the item editor. The editor reads the HTML only through
// descriptionHtml(), which the page answers once the browser has.
class ItemDescriptionPage : public QWidget {
    Q_OBJECT
public:
    ItemDescriptionPage(bool templateLink, Prompter &prompter, QWidget *parent = nullptr);

    void setDescriptionHtml(const QString &html);
    // Calls `done` with the HTML the page holds, when the browser has answered.
    void descriptionHtml(std::function<void(const QString &)> done) const;

    DescriptionEditor *editor() const { return m_editor; }

private:
    DescriptionEditor *m_editor = nullptr;
    QString m_loaded; // as stored
};
