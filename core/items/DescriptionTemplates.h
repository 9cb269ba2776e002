#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// A description template as the lists show it.
struct DescriptionTemplate {
    qint64 id = -1;
    QString name;

    // "3:Blue": the lists' entry of template 3 named Blue.
    QString entry() const { return QString::number(id) + u':' + name; }
};

// The description templates (sor_tab_GBWEB): ready-made HTML bodies a seller loads into a draft's
// description. Names and HTML are stored trimmed; ids are numbers by type.
class DescriptionTemplates {
public:
    explicit DescriptionTemplates(QSqlDatabase db) : m_db(std::move(db)) {}

    // The id of a list entry: the number before the first ":", -1 when there is none.
    static qint64 idOfEntry(const QString &entry);

    // Every template, ordered by name.
    QList<DescriptionTemplate> list(QString *error = nullptr) const;
    // False when the template does not exist (or on error).
    bool read(qint64 id, QString *name, QString *html, QString *error = nullptr) const;
    // The new template's id, -1 on error.
    qint64 add(const QString &name, const QString &html, QString *error = nullptr);
    bool change(qint64 id, const QString &name, const QString &html, QString *error = nullptr);
    bool remove(qint64 id, QString *error = nullptr);

private:
    QSqlDatabase m_db;
};
