#include "DescriptionTemplates.h"

#include "db/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

bool failed(const QSqlQuery &q, QString *error) {
    if (error) {
        *error = q.lastError().text();
    }
    return false;
}

} // namespace

qint64 DescriptionTemplates::idOfEntry(const QString &entry) {
    const qsizetype colon = entry.indexOf(u':');
    if (colon < 0) {
        return -1;
    }
    bool ok = false;
    const qint64 id = entry.left(colon).trimmed().toLongLong(&ok);
    return ok && id >= 0 ? id : -1;
}

QList<DescriptionTemplate> DescriptionTemplates::list(QString *error) const {
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    QList<DescriptionTemplate> templates;
    if (!q.exec(QStringLiteral("select GBWEBid,GBWEBname from sor_tab_GBWEB order by GBWEBname,GBWEBid"))) {
        failed(q, error);
        return templates;
    }
    while (q.next()) {
        templates.append(DescriptionTemplate{q.value(0).toLongLong(), q.value(1).toString()});
    }
    return templates;
}

bool DescriptionTemplates::read(qint64 id, QString *name, QString *html, QString *error) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select GBWEBname,GBWEBcode from sor_tab_GBWEB where GBWEBid=:GBWEBid"));
    q.bindValue(QStringLiteral(":GBWEBid"), id);
    if (!q.exec()) {
        return failed(q, error);
    }
    if (!q.next()) {
        return false;
    }
    if (name) {
        *name = q.value(0).toString();
    }
    if (html) {
        *html = q.value(1).toString();
    }
    return true;
}

qint64 DescriptionTemplates::add(const QString &name, const QString &html, QString *error) {
    const SqlDialect dialect = SqlDialect::forDatabase(m_db);
    QSqlQuery q(m_db);
    q.prepare(dialect.insertText(QStringLiteral("sor_tab_GBWEB"),
                                 {QStringLiteral("GBWEBname"), QStringLiteral("GBWEBcode")},
                                 QStringLiteral("GBWEBid")));
    q.bindValue(QStringLiteral(":GBWEBname"), name.trimmed());
    q.bindValue(QStringLiteral(":GBWEBcode"), html.trimmed());
    bool ok = false;
    const qint64 id = dialect.insertReturningId(q, QStringLiteral("GBWEBid")).toLongLong(&ok);
    if (!ok) {
        failed(q, error);
        return -1;
    }
    return id;
}

bool DescriptionTemplates::change(qint64 id, const QString &name, const QString &html, QString *error) {
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("update sor_tab_GBWEB set GBWEBname=:GBWEBname,GBWEBcode=:GBWEBcode where GBWEBid=:GBWEBid"));
    q.bindValue(QStringLiteral(":GBWEBname"), name.trimmed());
    q.bindValue(QStringLiteral(":GBWEBcode"), html.trimmed());
    q.bindValue(QStringLiteral(":GBWEBid"), id);
    return q.exec() || failed(q, error);
}

bool DescriptionTemplates::remove(qint64 id, QString *error) {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("delete from sor_tab_GBWEB where GBWEBid=:GBWEBid"));
    q.bindValue(QStringLiteral(":GBWEBid"), id);
    return q.exec() || failed(q, error);
}
