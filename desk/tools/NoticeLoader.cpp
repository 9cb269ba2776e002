#include "NoticeLoader.h"

#include "main/DeskLinks.h"
#include "tools/TfrmSorSysMsg.h"

#include <QThread>
#include <QWidget>

NoticeLoader::NoticeLoader(const ProgramHome &home, QUrl page, QWidget *window, int timeoutSeconds)
    : QObject(window), m_home(home), m_page(std::move(page)), m_window(window), m_timeoutSeconds(timeoutSeconds) {}

NoticeLoader::~NoticeLoader() {
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void NoticeLoader::start() {
    if (m_thread) {
        return;
    }
    m_cancel = false;
    m_thread = QThread::create([this] { m_result = NoticePage::fetch(m_home, m_page, m_timeoutSeconds, &m_cancel); });
    connect(m_thread, &QThread::finished, this, &NoticeLoader::fetched);
    m_thread->start();
}

void NoticeLoader::fetched() {
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    if (!m_result.ok() || !m_window) {
        emit finished(nullptr, m_result.error);
        return;
    }
    auto *notice = new TfrmSorSysMsg(m_window);
    notice->showPage(m_result.html, m_result.url);
    notice->SlideIn();
    emit finished(notice, QString());
}

NoticeLoader *NoticeLoader::popUp(const ProgramHome &home, QWidget *window) {
    const QUrl page = DeskLinks::read(home).noticePage;
    if (page.isEmpty()) {
        return nullptr;
    }
    for (const NoticeLoader *earlier : window->findChildren<NoticeLoader *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (earlier->isRunning()) {
            return nullptr;
        }
    }
    auto *loader = new NoticeLoader(home, page, window);
    connect(loader, &NoticeLoader::finished, loader, &QObject::deleteLater);
    loader->start();
    return loader;
}
