#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <utility>

class QVariant;
class QWebEngineView;

// The one view of seller and marketplace HTML. Pages run none of their own scripts, open no
// windows and follow no link inside the view: http and https links open in the browser. The
// program still reads and changes the document through scripts of its own script world. The web
// engine starts with the first page shown, so windows that never show one never start it.
class HtmlView : public QWidget {
    Q_OBJECT
public:
    explicit HtmlView(QWidget *parent = nullptr);

    // Writes the page to the file as UTF-8 and shows it, so that pictures named relative to the
    // file's folder appear and a page of any size fits. False when the file cannot be written: the
    // view keeps its page.
    bool showPage(const QString &html, const QString &file);
    // A page held in memory (up to about 2 MB); relative addresses are taken from baseUrl.
    void showHtml(const QString &html, const QUrl &baseUrl = {});
    void showBlank();

    // Runs the script in the program's own script world once the page shown has loaded; done gets
    // its result. Scripts run in the order given.
    void runScript(const QString &script, std::function<void(const QVariant &)> done = {});
    // A text as a script's string literal: data, never code.
    static QString scriptString(const QString &text);

    bool isLoading() const { return m_loading; }
    // The engine's view, started if it was not: for keyboard focus and the editing actions.
    QWebEngineView *view();

signals:
    void loadFinished(bool ok);

private:
    void loadStarting();
    void runPending();

    QWebEngineView *m_view = nullptr;
    bool m_loading = false;
    QList<std::pair<QString, std::function<void(const QVariant &)>>> m_pending;
};
