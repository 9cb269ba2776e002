#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QStringList>

// Small lists the windows offer to choose from.
class ReferenceLists {
public:
    explicit ReferenceLists(QSqlDatabase db) : m_db(std::move(db)) {}

    QStringList sites() const;
    // (GBWEBid, GBWEBname) by name.
    QList<QPair<int, QString>> descriptionTemplates() const;
    QString descriptionTemplate(int id) const;

    // The country codes of the batch edit window, in their order.
    static const QStringList &countryCodes();
    // The item editors' codes: the same without "UK".
    static const QStringList &editorCountryCodes();
    // Item conditions by name with their ids, the blank entry first.
    static const QList<QPair<QString, QString>> &conditions();

private:
    QSqlDatabase m_db;
};
