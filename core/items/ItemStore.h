#pragma once

#include "items/ItemEditorSpec.h"
#include "items/ItemRules.h"

#include <QHash>
#include <QMetaType>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AppContext;

// Writes the record's specifics row inside the save's transaction and answers its
// ItemSpecifics_No, or -1 with the error (the whole save is rolled back).
using SpecificsWriter = std::function<int(QSqlDatabase &db, QString *error)>;

// The database side of the item editors: a record's texts in and out, the site lookup, and the
// session defaults that loading and saving leave behind for the next record.
class ItemStore {
public:
    ItemStore(AppContext &ctx, ItemEditorSpec spec);

    // What a new record starts from: the session's site and listing defaults, a quantity of 1.
    ItemTexts defaults() const;
    QStringList sites() const;

    // The record's columns (ItemColumns::all) as texts, NULL as empty. The session takes its site,
    // currency and defaults from them; the live editor also names CurrentAccount after the item's
    // account. No record: nothing changes and the answer is empty (error empty too).
    std::optional<ItemTexts> LoadItem(qint64 localNo, QString *error);

    // The site box changed: the session's site, site id, country and currency follow it.
    void LookupSite(const QString &siteText);

    struct SaveRequest {
        ItemTexts texts;     // every bound column (the description included)
        QString conditionId; // stored value of the chosen condition, empty for none
        bool update = false; // EditMode 1: the loaded record is changed
        qint64 localNo = -1; // EditLocalNo
        // The loaded record's ItemSpecifics_No, kept when there is no specifics writer; without a
        // loaded record the empty specifics row 1.
        std::optional<QString> loadedSpecificsNo;
        SpecificsWriter writeSpecifics;
    };
    struct SaveResult {
        bool ok = false;
        qint64 localNo = -1;
        QString error;
    };
    // One transaction: the specifics row, the record, the user's defaults. Then the session takes
    // the defaults and SorConfig.ini the shipping profile and return policy. A failure writes
    // nothing and changes nothing.
    SaveResult SaveItem(const SaveRequest &request);

    const ItemEditorSpec &spec() const { return m_spec; }

private:
    QStringList loadedColumns() const;
    QVariant value(const QString &column, const QString &text) const;
    bool saveRow(QSqlDatabase &db, const SaveRequest &request, const QVariant &specificsNo, qint64 *localNo,
                 QString *error) const;

    AppContext &m_ctx;
    ItemEditorSpec m_spec;
    mutable QHash<QString, QMetaType::Type> m_types; // lower-case column → type, read once
};
