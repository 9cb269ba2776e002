#include "NumberText.h"

#include <QRegularExpression>

#include <algorithm>

QString NumberText::check(const QString &typed, Kind kind, QString *why) {
    const bool whole = kind == Kind::Count || kind == Kind::Id || kind == Kind::WholeChange;
    const bool signedKind = kind == Kind::Change || kind == Kind::WholeChange;
    const auto refuse = [&](const QString &reason) {
        if (why) {
            *why = reason;
        }
        return QString();
    };
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        return refuse(QStringLiteral("没有填写数字"));
    }
    static const QRegularExpression shape(QStringLiteral("^([+-]?)([0-9]+)(\\.[0-9]+)?$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch()) {
        return refuse(whole ? QStringLiteral("不是整数") : QStringLiteral("不是数字"));
    }
    if (whole && m.capturedLength(3) > 0) {
        return refuse(QStringLiteral("不是整数"));
    }
    QString digits = m.captured(2);
    while (digits.size() > 1 && digits.startsWith(u'0')) {
        digits.remove(0, 1);
    }
    if (digits.size() > 9) {
        return refuse(QStringLiteral("数字太大"));
    }
    const QString fraction = m.captured(3);
    const bool zero =
        digits == QLatin1String("0") && fraction.count(u'0') == std::max(qsizetype(0), fraction.size() - 1);
    const bool negative = m.captured(1) == QLatin1String("-") && !zero;
    if (negative && !signedKind) {
        return refuse(QStringLiteral("不能小于0"));
    }
    if (zero && kind == Kind::Id) {
        return refuse(QStringLiteral("不能是0"));
    }
    return (negative ? QStringLiteral("-") : QString()) + digits + fraction;
}
