#include "HtmlView.h"

#include "main/DeskLinks.h"
#include "platform/Platform.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// The first navigation of a window a page asked for (a link with target=_blank) opens in the
// browser instead; the window itself never appears.
class LinkCatcher : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override {
        DeskLinks::open(url);
        deleteLater();
        return false;
    }
};

class ScriptFreePage : public QWebEnginePage {
public:
    explicit ScriptFreePage(QObject *parent) : QWebEnginePage(parent) {
        QWebEngineSettings *s = settings();
        // Only the main world is switched off: the program's own scripts run in their world.
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        // Pages are files of the program folder; their pictures are on the web.
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override {
        if (type == NavigationTypeLinkClicked) {
            DeskLinks::open(url);
            return false;
        }
        // The program's own loads; a page's redirects, refreshes, forms and frames go nowhere.
        return type == NavigationTypeTyped && isMainFrame;
    }
    QWebEnginePage *createWindow(WebWindowType) override { return new LinkCatcher(profile(), this); }
};

} // namespace

HtmlView::HtmlView(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWebEngineView *HtmlView::view() {
    if (m_view) {
        return m_view;
    }
    // Chromium refuses to start its sandbox as root (a test machine, a container): there it runs
    // without one. Pages run no scripts of their own either way.
    if (Platform::isSuperUser()) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("engineView"));
    m_view->setPage(new ScriptFreePage(m_view));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    setFocusProxy(m_view);
    layout()->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_loading = false;
        runPending();
        emit loadFinished(ok);
    });
    return m_view;
}

void HtmlView::loadStarting() {
    view();
    // Scripts asked for after this wait for the new page.
    m_loading = true;
}

bool HtmlView::showPage(const QString &html, const QString &file) {
    QFile out(file);
    // The byte order mark tells the engine the page is UTF-8 whatever the page says.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write("\xEF\xBB\xBF") != 3 ||
        out.write(html.toUtf8()) < 0 || !out.flush()) {
        return false;
    }
    out.close();
    loadStarting();
    m_view->load(QUrl::fromLocalFile(file));
    return true;
}

void HtmlView::showHtml(const QString &html, const QUrl &baseUrl) {
    loadStarting();
    m_view->setHtml(html, baseUrl);
}

void HtmlView::showBlank() {
    if (m_view) {
        showHtml(QString());
    }
}

void HtmlView::runScript(const QString &script, std::function<void(const QVariant &)> done) {
    m_pending.append({script, std::move(done)});
    view();
    if (!m_loading) {
        runPending();
    }
}

void HtmlView::runPending() {
    const auto pending = std::exchange(m_pending, {});
    for (const auto &[script, done] : pending) {
        if (done) {
            m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, done);
        } else {
            m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
        }
    }
}

QString HtmlView::scriptString(const QString &text) {
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // ["..."] without its brackets.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}
