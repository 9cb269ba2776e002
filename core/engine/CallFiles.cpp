#include "CallFiles.h"

#include <QRegularExpression>
#include <QSaveFile>

QByteArray CallFiles::masked(const QByteArray &text) {
    // Answers of many megabytes seldom hold a secret; only those that do are decoded and searched.
    if (!text.contains("eBayAuthToken") && !text.contains("Password") && !text.contains("Signature") &&
        !text.contains("APIDevUserID")) {
        return text;
    }
    static const QRegularExpression secret(
        QStringLiteral("<((?:\\w+:)?(?:eBayAuthToken|\\w*Password|Signature|APIDevUserID))(\\s[^>]*)?>[^<]*</\\1>"));
    QString s = QString::fromUtf8(text);
    s.replace(secret, QStringLiteral("<\\1\\2>****</\\1>"));
    return s.toUtf8();
}

void CallFiles::save(const QString &name, const QByteArray &content) const {
    QSaveFile file(m_home.file(name));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(masked(content));
        file.commit();
    }
}
