#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The seller's note on an order: a type ("缺货", "丢货", "其它" or any text) and the note.
class OrderNotes {
public:
    struct Note {
        bool found = false;
        QString type;
        QString text;
    };

    explicit OrderNotes(QSqlDatabase db) : m_db(std::move(db)) {}

    Note load(qint64 order, QString *error = nullptr) const;
    bool save(qint64 order, const QString &type, const QString &text, QString *error = nullptr) const;

    static const QStringList &types();

private:
    QSqlDatabase m_db;
};
