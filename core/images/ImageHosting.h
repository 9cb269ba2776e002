#pragma once

#include "images/ImageHostClient.h"

#include <QSqlDatabase>
#include <QString>

class RunLog;

// 上传图片 and 删除 of the picture window, without the window: the checks, the request, the row of
// sor_tab_Images and the one message the seller gets. Runs on any thread with that thread's
// connection.
class ImageHosting {
public:
    static constexpr qint64 MaxFileBytes = 512000;

    enum class Outcome {
        Nothing,  // a field was empty: nothing done, nothing to say
        Refused,  // stopped before anything was sent
        Failed,   // sent, and the service did not do it (or no answer came)
        Done,     // the service did it and the database follows
        NotSaved, // uploaded, but the database did not take the row: the address is in the log
    };
    struct Result {
        Outcome outcome = Outcome::Nothing;
        QString message;
        QString url;
    };

    // The log gets the address of a picture that is hosted but not remembered.
    ImageHosting(QSqlDatabase db, const ProgramHome &home, RunLog &log);

    // account: the one the desk works for (the service files the picture under it); it must be stored.
    Result Upload(const QString &account, const QString &file, const QString &folder);
    Result Delete(const QString &url);

private:
    bool accountStored(const QString &account) const;

    QSqlDatabase m_db;
    ImageHostClient m_client;
    RunLog &m_log;
};
