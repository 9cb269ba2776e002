/*
 * Loads the picture for a source: a local path at once, an http address on a thread of its own,
 * with the callback then run on the loader's thread. Each download's body size is capped at
 * MaxPictureBytes, and all downloads share one cancel flag.
 */
#include "PictureLoader.h"

#include <QThread>

#include <algorithm>
#include <memory>

namespace {

HttpClient::Options capped(HttpClient::Options options) {
    // The smaller of the given limit and MaxPictureBytes applies; for example, a limit of 0 stays
    // 0.
    options.maxBodyBytes = std::min(options.maxBodyBytes, PictureLoader::MaxPictureBytes);
    return options;
}

} // namespace

PictureLoader::PictureLoader(HttpClient::Options options, QObject *parent)
    : QObject(parent), m_client(capped(std::move(options))) {
    setObjectName(QStringLiteral("PictureLoader"));
    // Every request reads this flag, which the destructor sets.
    m_client.setCancelFlag(&m_cancel);
}

// Raising the flag first lets running downloads stop before each thread is waited for; since the
// loader is the context of the finished connections, their callbacks do not run after it is gone.
PictureLoader::~PictureLoader() {
    m_cancel = true;
    for (QThread *thread : std::as_const(m_running)) {
        thread->wait();
        delete thread;
    }
}

bool PictureLoader::isAddress(const QString &source) {
    // Any source starting with "http" in any case counts as an address, which includes https.
    return source.startsWith(QLatin1String("http"), Qt::CaseInsensitive);
}

void PictureLoader::load(const QString &source, std::function<void(const QImage &)> shown) {
    if (!isAddress(source)) {
        // A local file is read on the calling thread, and an unreadable one gives a null image.
        shown(QImage(source));
        return;
    }
    auto picture = std::make_shared<QImage>();
    // The lambda holds its own copy of the client, and the shared image stays alive until both the
    // thread and the finished handler are done with it.
    QThread *thread = QThread::create([client = m_client, source, picture] {
        const HttpClient::Response answer = client.get(source);
        if (answer.ok) {
            picture->loadFromData(answer.body);
        }
    });
    m_running << thread;
    // A failed or unreadable download reaches shown as a null image; the thread is removed from
    // the list and deleted later, once control is back in the event loop.
    connect(thread, &QThread::finished, this, [this, thread, picture, shown = std::move(shown)] {
        m_running.removeOne(thread);
        thread->deleteLater();
        shown(*picture);
    });
    thread->start();
}
