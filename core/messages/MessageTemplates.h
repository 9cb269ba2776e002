#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The seller's message templates (sor_tab_MessagesTemplate): a name, a subject used as stored and
// a body with placeholders. The fixed names are the ones other parts look templates up by.
class MessageTemplates {
public:
    struct Template {
        qint64 localNo = -1;
        QString name;
        QString subject;
        QString body;
    };
    struct FixedName {
        QString name;
        QString explanation;
    };

    explicit MessageTemplates(QSqlDatabase db) : m_db(std::move(db)) {}

    // Every template, oldest first.
    QList<Template> all(QString *error = nullptr) const;
    std::optional<Template> byId(qint64 localNo, QString *error = nullptr) const;
    // Of several templates with that name the first one saved (the lowest LocalNo).
    std::optional<Template> byName(const QString &name, QString *error = nullptr) const;
    // Adds a template (localNo -1) or changes one; name, subject and body must not be blank.
    // Answers the template's LocalNo, or -1 with the error.
    qint64 save(qint64 localNo, const QString &name, const QString &subject, const QString &body,
                QString *error = nullptr) const;
    bool remove(qint64 localNo, QString *error = nullptr) const;

    // A picker entry is "LocalNo:name"; answers the LocalNo, or -1.
    static QString pickerEntry(const Template &t);
    static qint64 pickedId(const QString &entry);

    static const QList<FixedName> &fixedNames();

private:
    std::optional<Template> one(const QString &where, const QVariant &value, QString *error) const;

    QSqlDatabase m_db;
};
