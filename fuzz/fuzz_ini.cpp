// A settings file as a seller edits it: read, every key of its sections asked, one value changed
// and saved; read again, the changed value is there and the others are as they were.

#include "FuzzSupport.h"
#include "settings/IniFile.h"

#include <QRegularExpression>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzSupport::start();
    const QString path = FuzzSupport::writeInput(data, size, QStringLiteral("SorConfig.ini"));
    if (!IniFile::unusableReason(path).isEmpty()) {
        return 0;
    }
    IniFile ini(path);
    ini.load();
    // The sections as written, found the way a reader would name them.
    QStringList sections;
    static const QRegularExpression header(QStringLiteral("^\\s*\\[([^\\]\\r\\n]*)\\]"),
                                           QRegularExpression::MultilineOption);
    auto it = header.globalMatch(QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    while (it.hasNext()) {
        sections << it.next().captured(1).trimmed();
    }
    sections << QStringLiteral("DB");
    QList<QPair<QString, QString>> before;
    for (const QString &section : sections) {
        for (const QString &key : ini.keys(section)) {
            before.append({section + u'\n' + key, ini.value(section, key)});
        }
    }
    ini.setValue(QStringLiteral("DB"), QStringLiteral("DBTYPE"), QStringLiteral("0"));
    if (!ini.save()) {
        return 0;
    }
    IniFile again(path);
    again.load();
    if (again.value(QStringLiteral("DB"), QStringLiteral("DBTYPE")) != QLatin1String("0")) {
        std::abort();
    }
    for (const auto &[where, value] : before) {
        const QString section = where.section(u'\n', 0, 0);
        const QString key = where.section(u'\n', 1);
        if (section.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0 &&
            key.compare(QLatin1String("DBTYPE"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        if (again.value(section, key) != value) {
            std::abort();
        }
    }
    return 0;
}
