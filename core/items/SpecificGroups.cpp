/*
 * Turns a category's recommendation rows into named groups for the specifics form, then marks a
 * record's stored pairs on them. fromRecommendations fixes the groups and their offered values.
 * mark only adds, to chosen and, for free-entry groups, to offered, so it must run after
 * fromRecommendations and never clears earlier marks.
 */
#include "SpecificGroups.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

bool isFreeEntryRow(const QString &value) {
    static const QRegularExpression others(QStringLiteral("^Others\\d+$"));
    // The match is case-sensitive and whole: "Others3" matches, while "Others" and "others3" do
    // not.
    return others.match(value).hasMatch();
}

} // namespace

SpecificGroups SpecificGroups::fromRecommendations(const QList<Recommendation> &rows) {
    SpecificGroups result;
    for (const Recommendation &row : rows) {
        const QString name = row.name.trimmed();
        const QString value = row.value.trimmed();
        if (name.isEmpty()) {
            continue;
        }
        auto group = std::find_if(result.m_groups.begin(), result.m_groups.end(),
                                  [&](const SpecificGroup &g) { return g.name == name; });
        if (group == result.m_groups.end()) {
            // The first row of a name decides how its values are chosen; NULL counts as 0.
            result.m_groups.append(SpecificGroup{name, row.maxValues.trimmed().toInt() == 1, {}, false, {}});
            group = result.m_groups.end() - 1;
        }
        // A name whose only row is its Others row still forms a group, with nothing offered.
        if (isFreeEntryRow(value)) {
            group->freeEntry = true;
        } else if (!value.isEmpty() && !group->offered.contains(value)) {
            group->offered.append(value);
        }
    }
    // QString ordering compares code units, so upper-case names sort before lower-case ones.
    std::stable_sort(result.m_groups.begin(), result.m_groups.end(),
                     [](const SpecificGroup &a, const SpecificGroup &b) { return a.name < b.name; });
    return result;
}

void SpecificGroups::mark(const QList<SpecificPair> &stored) {
    for (const SpecificPair &pair : stored) {
        const QString name = pair.name.trimmed();
        const QString value = pair.value.trimmed();
        auto group =
            std::find_if(m_groups.begin(), m_groups.end(), [&](const SpecificGroup &g) { return g.name == name; });
        if (value.isEmpty() || group == m_groups.end()) {
            continue;
        }
        const bool offered = group->offered.contains(value);
        if (!offered && !group->freeEntry) {
            continue;
        }
        if (group->single) {
            // A single group keeps the first value that qualifies; later ones are ignored.
            if (group->chosen.isEmpty()) {
                group->chosen = QStringList{value};
            }
            continue;
        }
        if (!offered) {
            // A typed value is appended to offered so that it shows as a check box.
            group->offered.append(value);
        }
        if (!group->chosen.contains(value)) {
            group->chosen.append(value);
        }
    }
    for (SpecificGroup &group : m_groups) {
        if (!group.single) {
            // Example: offered [Red, Blue] and stored Blue then Red give chosen [Red, Blue].
            std::sort(group.chosen.begin(), group.chosen.end(), [&](const QString &a, const QString &b) {
                return group.offered.indexOf(a) < group.offered.indexOf(b);
            });
        }
    }
}
