#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The hosted pictures the desk remembers, one row of sor_tab_Images each, in the seller's folders.
class ImageLibrary {
public:
    struct Picture {
        QString diskFilePath;
        QString fileName;
        QString url;
        QString folder;
    };

    explicit ImageLibrary(QSqlDatabase db) : m_db(std::move(db)) {}

    // Every folder that holds a picture, in name order.
    bool folders(QStringList *out, QString *error) const;
    // The addresses of a folder's pictures, newest first.
    bool urls(const QString &folder, QStringList *out, QString *error) const;
    bool add(const Picture &picture, QString *error);
    bool removeUrl(const QString &url, QString *error);

    // The folder page: each picture 80 by 80 beside its address, every value escaped.
    static QString folderPage(const QStringList &urls);
    static QString pageFileName() { return QStringLiteral("temp0095.htm"); }

private:
    QSqlDatabase m_db;
};
