#pragma once

#include <QString>

// A number as a seller types it into a form, checked before it reaches the database: ASCII digits
// with an optional sign and, where the kind allows, one decimal point with digits on both sides.
// No exponents, NaN, infinity, grouping or digits of other scripts, and at most nine digits before
// the point, so every value fits the columns and the arithmetic of every database.
class NumberText {
public:
    enum class Kind {
        Price,       // 0 or more, decimals allowed
        Count,       // a whole number, 0 or more
        Id,          // a whole number, 1 or more
        Change,      // signed, decimals allowed
        WholeChange, // signed, whole
    };

    // The value in its plain form ("+2" -> "2", "007.50" -> "7.50"), or empty with the reason in
    // why.
    static QString check(const QString &typed, Kind kind, QString *why = nullptr);
};
