#include "DraftsCsv.h"

#include "items/ItemColumns.h"
#include "sheets/CsvText.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString Table = QStringLiteral("sor_tab_temp_items");

// Whole-number columns of the drafts table; the others are text.
const QStringList IntegerColumns{QStringLiteral("LocalNo"), QStringLiteral("ItemSpecifics_No"),
                                 QStringLiteral("Shipping_ID"), QStringLiteral("ReturnPolicy_ID"),
                                 QStringLiteral("MenuID")};

int maxLength(const QString &column) {
    for (const BoundColumn &c : ItemColumns::bound(ItemColumns::Editor::Draft)) {
        if (column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0) {
            return c.maxLength;
        }
    }
    return 0;
}

bool isInteger(const QString &text) {
    bool ok = false;
    text.toLongLong(&ok);
    return ok && !text.contains(u'+') && text.trimmed() == text;
}

QVariant valueOf(const QString &column, const QString &text) {
    if (text.isEmpty()) {
        return IntegerColumns.contains(column) ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(QString());
    }
    return IntegerColumns.contains(column) ? QVariant(text.toLongLong()) : QVariant(text);
}

QString textOf(const QVariant &v) {
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QStringList DraftsCsv::columns() {
    return QStringList{QStringLiteral("LocalNo")} + ItemColumns::all(ItemColumns::Editor::Draft);
}

DraftsCsv::Result DraftsCsv::exportTo(const QString &path) const {
    Result result;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select %1 from %2 order by LocalNo").arg(columns().join(u','), Table))) {
        result.problems << q.lastError().text();
        return result;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.problems << QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return result;
    }
    file.write(CsvText::header());
    file.write(CsvText::record(columns()));
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < columns().size(); ++i) {
            fields << textOf(q.value(i));
        }
        file.write(CsvText::record(fields));
        ++result.exported;
    }
    if (!file.commit()) {
        result.problems << QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        result.exported = 0;
    }
    return result;
}

DraftsCsv::Result DraftsCsv::importFrom(const QString &path) {
    Result result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problems << QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return result;
    }
    QList<CsvText::Record> records;
    QString error;
    if (!CsvText::parse(file.readAll(), &records, &error)) {
        result.problems << error;
        return result;
    }
    if (records.isEmpty()) {
        result.problems << QStringLiteral("the file is empty: its first line names the columns");
        return result;
    }

    // The header names columns in any letter case; each known one once.
    QStringList header;
    for (const QString &name : records.first().fields) {
        const QString trimmed = name.trimmed();
        QString known;
        for (const QString &c : columns()) {
            if (c.compare(trimmed, Qt::CaseInsensitive) == 0) {
                known = c;
            }
        }
        if (known.isEmpty() || header.contains(known)) {
            result.problems << QStringLiteral("line 1: %1 column \"%2\"")
                                   .arg(known.isEmpty() ? QStringLiteral("unknown") : QStringLiteral("repeated"),
                                        trimmed);
            return result;
        }
        header << known;
    }
    const qsizetype keyColumn = header.indexOf(QStringLiteral("LocalNo"));

    // What is stored now, so that only changed columns are written.
    QHash<qint64, QStringList> stored;
    {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("select %1 from %2").arg(header.join(u','), Table))) {
            result.problems << q.lastError().text();
            return result;
        }
        while (keyColumn >= 0 && q.next()) {
            QStringList row;
            for (int i = 0; i < header.size(); ++i) {
                row << textOf(q.value(i));
            }
            stored.insert(q.value(int(keyColumn)).toLongLong(), row);
        }
    }

    struct Change {
        qint64 localNo = -1; // -1: a new draft
        QStringList columns;
        QStringList values;
    };
    QList<Change> changes;
    QSet<qint64> seen;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvText::Record &record = records[r];
        if (record.fields.size() == 1 && record.fields.first().isEmpty()) {
            continue; // a blank line
        }
        const auto bad = [&](const QString &why) {
            result.problems << QStringLiteral("line %1: %2").arg(record.line).arg(why);
        };
        if (record.fields.size() != header.size()) {
            bad(QStringLiteral("%1 fields where the header has %2").arg(record.fields.size()).arg(header.size()));
            continue;
        }
        Change change;
        bool ok = true;
        for (qsizetype i = 0; i < header.size() && ok; ++i) {
            const QString &text = record.fields[i];
            if (IntegerColumns.contains(header[i]) && !text.isEmpty() && !isInteger(text)) {
                bad(QStringLiteral("%1 \"%2\" is not a whole number").arg(header[i], text));
                ok = false;
            } else if (const int limit = maxLength(header[i]); limit > 0 && text.size() > limit) {
                bad(QStringLiteral("%1 is longer than %2 characters").arg(header[i]).arg(limit));
                ok = false;
            }
        }
        if (!ok) {
            continue;
        }
        if (keyColumn >= 0 && !record.fields[keyColumn].isEmpty()) {
            change.localNo = record.fields[keyColumn].toLongLong();
            if (!stored.contains(change.localNo)) {
                bad(QStringLiteral("there is no draft with LocalNo %1").arg(change.localNo));
                continue;
            }
            if (seen.contains(change.localNo)) {
                bad(QStringLiteral("LocalNo %1 is on an earlier line too").arg(change.localNo));
                continue;
            }
            seen.insert(change.localNo);
        }
        const QStringList now = stored.value(change.localNo);
        for (qsizetype i = 0; i < header.size(); ++i) {
            if (i == keyColumn || (change.localNo >= 0 && now.value(i) == record.fields[i])) {
                continue;
            }
            if (change.localNo < 0 && record.fields[i].isEmpty()) {
                continue;
            }
            change.columns << header[i];
            change.values << record.fields[i];
        }
        if (change.localNo >= 0 && change.columns.isEmpty()) {
            ++result.unchanged;
            continue;
        }
        changes << change;
    }
    if (!result.problems.isEmpty()) {
        result.unchanged = 0;
        return result;
    }

    if (!m_db.transaction()) {
        result.problems << m_db.lastError().text();
        return result;
    }
    for (const Change &c : std::as_const(changes)) {
        QSqlQuery q(m_db);
        QStringList marks;
        for (qsizetype i = 0; i < c.columns.size(); ++i) {
            marks << (c.localNo < 0 ? QStringLiteral(":v%1").arg(i)
                                    : QStringLiteral("%1=:v%2").arg(c.columns[i]).arg(i));
        }
        if (c.localNo < 0) {
            q.prepare(c.columns.isEmpty() ? QStringLiteral("insert into %1 (MenuID) values (NULL)").arg(Table)
                                          : QStringLiteral("insert into %1 (%2) values (%3)")
                                                .arg(Table, c.columns.join(u','), marks.join(u',')));
        } else {
            q.prepare(QStringLiteral("update %1 set %2 where LocalNo=:key").arg(Table, marks.join(u',')));
            q.bindValue(QStringLiteral(":key"), c.localNo);
        }
        for (qsizetype i = 0; i < c.columns.size(); ++i) {
            q.bindValue(QStringLiteral(":v%1").arg(i), valueOf(c.columns[i], c.values[i]));
        }
        if (!q.exec() || (c.localNo >= 0 && q.numRowsAffected() != 1)) {
            result.problems << (q.lastError().text().trimmed().isEmpty()
                                    ? QStringLiteral("draft %1 was deleted meanwhile").arg(c.localNo)
                                    : q.lastError().text());
            m_db.rollback();
            return result;
        }
        ++(c.localNo < 0 ? result.added : result.updated);
    }
    if (!m_db.commit()) {
        result.problems << m_db.lastError().text();
        m_db.rollback();
        result.added = result.updated = 0;
    }
    return result;
}
