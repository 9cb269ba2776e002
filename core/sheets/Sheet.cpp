#include "Sheet.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>

QString Sheet::cell(int row, int column) const {
    const auto r = m_rows.constFind(row);
    return r == m_rows.cend() ? QString() : r->value(column);
}

void Sheet::setCell(int row, int column, const QString &text) {
    if (text.isEmpty()) {
        return;
    }
    m_rows[row].insert(column, text);
}

int Sheet::rowCount() const {
    return m_rows.isEmpty() ? 0 : m_rows.lastKey() + 1;
}

QString Sheet::numberText(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    if (value == 0) {
        return QStringLiteral("0"); // never "-0"
    }
    if (value == std::floor(value)) {
        return QString::number(value, 'f', 0);
    }
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    QString text = QString::number(value, 'f', std::clamp(14 - magnitude, 0, 30));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(u'.')) {
            text.chop(1);
        }
    }
    return text;
}

QString Sheet::serialDateText(double serial, bool from1904, DateKind kind) {
    if (!std::isfinite(serial) || serial < 0 || serial > 3000000) {
        return numberText(serial);
    }
    qint64 days = qint64(std::floor(serial));
    qint64 seconds = std::llround((serial - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds = 0;
    }
    const QString time = QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("hh:mm:ss"));
    if (kind == DateKind::Time) {
        return time;
    }
    QString date;
    if (from1904) {
        date = QDate(1904, 1, 1).addDays(days).toString(Qt::ISODate);
    } else if (days == 60) {
        date = QStringLiteral("1900-02-29");
    } else {
        date = (days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30)).addDays(days).toString(Qt::ISODate);
    }
    return kind == DateKind::Date ? date : date + u' ' + time;
}
