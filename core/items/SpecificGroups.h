#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One name/value pair of an item's specifics. A name may hold "_" and a value any character:
// the pair is never joined into one text.
struct SpecificPair {
    QString name;
    QString value;

    bool operator==(const SpecificPair &other) const = default;
};

// A stored recommendation row of a category, as GetCategorySpecifics left it.
struct Recommendation {
    QString name;
    QString value;
    QString maxValues;
};

// One recommended name with the values offered for it and the ones chosen.
struct SpecificGroup {
    QString name;
    bool single = false;    // one value (MaxValues 1): a list; otherwise several check boxes
    QStringList offered;    // in the order shown
    bool freeEntry = false; // the seller may also type a value of their own
    QStringList chosen;     // a single group chooses at most one
};

// What the specifics form shows: a category's recommendations grouped by name, with the values a
// record stored marked on them.
class SpecificGroups {
public:
    // How many names and values per name one stored row of specifics holds.
    static constexpr int MaxNames = 21;
    static constexpr int MaxValuesPerName = 5;

    // Groups by name, sorted by name; values keep the order of the rows. The row "Others<n>" that
    // the import adds after a name's values is the free entry, not a value.
    static SpecificGroups fromRecommendations(const QList<Recommendation> &rows);

    // Marks stored pairs by exact name and value. A value the group does not offer is kept when
    // the group takes free entries; a name the category no longer has is dropped.
    void mark(const QList<SpecificPair> &stored);

    const QList<SpecificGroup> &groups() const { return m_groups; }
    bool isEmpty() const { return m_groups.isEmpty(); }

private:
    QList<SpecificGroup> m_groups;
};
