#pragma once

#include "net/HttpClient.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class QThread;

// Reads the pictures of the item editor: a local file at once, an http(s) address on a worker
// thread so that the window stays usable while it downloads. Nothing is ever uploaded.
class PictureLoader : public QObject {
    Q_OBJECT
public:
    // Answers above this are no picture for a listing.
    static constexpr qint64 MaxPictureBytes = qint64(10) << 20;

    // The program's network settings; the answer limit is the smaller of theirs and MaxPictureBytes.
    explicit PictureLoader(HttpClient::Options options, QObject *parent = nullptr);
    // Ends downloads still running (within about a second) and waits for them.
    ~PictureLoader() override;

    // `shown` runs on this object's thread with the decoded picture, a null image when the source
    // cannot be read or is not a picture.
    void load(const QString &source, std::function<void(const QImage &)> shown);
    bool busy() const { return !m_running.isEmpty(); }

    static bool isAddress(const QString &source);

private:
    HttpClient m_client;
    std::atomic_bool m_cancel{false};
    QList<QThread *> m_running;
};
