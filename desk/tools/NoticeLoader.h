#pragma once

#include "settings/ProgramHome.h"
#include "update/NoticePage.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <atomic>

class QThread;
class QWidget;
class TfrmSorSysMsg;

// Fetches the notice page on a thread of its own and rolls the notice window open over the window
// once the page is there. Nothing waits for it: a page that does not come within the timeout shows
// no window at all.
class NoticeLoader : public QObject {
    Q_OBJECT
public:
    NoticeLoader(const ProgramHome &home, QUrl page, QWidget *window, int timeoutSeconds = NoticePage::TimeoutSeconds);
    // Gives up a fetch still running (within about a second) and waits for its thread.
    ~NoticeLoader() override;

    void start();
    bool isRunning() const { return m_thread != nullptr; }

    // The main window's notice each time it is shown: [Links] NoticePage, unless that is empty or
    // the window's last one is still on its way. The loader goes when it is done.
    static NoticeLoader *popUp(const ProgramHome &home, QWidget *window);

signals:
    // The window rolling open, or nullptr with the reason when there is no page to show.
    void finished(TfrmSorSysMsg *notice, const QString &error);

private:
    void fetched();

    ProgramHome m_home;
    QUrl m_page;
    QPointer<QWidget> m_window;
    int m_timeoutSeconds;
    std::atomic_bool m_cancel{false};
    QThread *m_thread = nullptr;
    NoticePage m_result;
};
