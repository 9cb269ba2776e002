#include "ImageLibrary.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {

bool run(QSqlQuery &q, QString *error) {
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

QStringList column(QSqlQuery &q) {
    QStringList out;
    while (q.next()) {
        if (!q.isNull(0)) {
            out << q.value(0).toString();
        }
    }
    return out;
}

bool isWebAddress(const QString &text) {
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

bool ImageLibrary::folders(QStringList *out, QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select distinct filedir from sor_tab_Images order by filedir"));
    if (!run(q, error)) {
        return false;
    }
    *out = column(q);
    return true;
}

bool ImageLibrary::urls(const QString &folder, QStringList *out, QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select FullURL from sor_tab_Images where filedir=:filedir order by LocalNo desc"));
    q.bindValue(QStringLiteral(":filedir"), folder);
    if (!run(q, error)) {
        return false;
    }
    *out = column(q);
    return true;
}

bool ImageLibrary::add(const Picture &picture, QString *error) {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("insert into sor_tab_Images(DiskFilePath,FullFileName,FullURL,filedir) "
                             "values(:DiskFilePath,:FullFileName,:FullURL,:filedir)"));
    q.bindValue(QStringLiteral(":DiskFilePath"), picture.diskFilePath);
    q.bindValue(QStringLiteral(":FullFileName"), picture.fileName);
    q.bindValue(QStringLiteral(":FullURL"), picture.url);
    q.bindValue(QStringLiteral(":filedir"), picture.folder);
    return run(q, error);
}

bool ImageLibrary::removeUrl(const QString &url, QString *error) {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("delete from sor_tab_Images where FullURL=:FullURL"));
    q.bindValue(QStringLiteral(":FullURL"), url);
    return run(q, error);
}

QString ImageLibrary::folderPage(const QStringList &urls) {
    QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                                  "<body style=\"background-color:#F4FAEF;font-family:sans-serif;font-size:13px\">"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"
                                  "<tr><th>图片</th><th>图片网络地址</th></tr>");
    for (const QString &url : urls) {
        const QString text = url.toHtmlEscaped();
        // Only a web address becomes a picture; anything else the service answered stays text.
        const QString picture = isWebAddress(url)
                                    ? QStringLiteral("<img src=\"%1\" width=\"80\" height=\"80\" alt=\"\">").arg(text)
                                    : QString();
        page += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(picture, text);
    }
    page += QStringLiteral("</table></body></html>");
    return page;
}
