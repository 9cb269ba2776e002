#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstring>
#include <utility>

namespace {

QString sectionName(const QString &line) {
    const QString t = line.trimmed();
    if (t.startsWith(u'[') && t.endsWith(u']')) {
        return t.mid(1, t.size() - 2).trimmed();
    }
    return {};
}

bool isSectionLine(const QString &line) {
    const QString t = line.trimmed();
    return t.startsWith(u'[') && t.endsWith(u']');
}

bool isComment(const QString &line) {
    const QString t = line.trimmed();
    return t.startsWith(u';') || t.startsWith(u'#');
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::unusableReason(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return {};
    }
    if (info.isDir()) {
        return QStringLiteral("%1 是一个文件夹，不是设置文件").arg(path);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("无法读取 %1：%2").arg(path, file.errorString());
    }
    // Settings are text; a NUL byte means a binary file or a UTF-16 one, which would read as garbage.
    char buffer[65536];
    for (qint64 n; (n = file.read(buffer, sizeof buffer)) > 0;) {
        if (memchr(buffer, 0, size_t(n))) {
            return QStringLiteral("%1 不是文本文件（请用 UTF-8 编码保存）").arg(path);
        }
    }
    if (file.error() != QFileDevice::NoError) {
        return QStringLiteral("无法读取 %1：%2").arg(path, file.errorString());
    }
    return {};
}

bool IniFile::load() {
    m_lines.clear();
    m_byteOrderMark = false;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // The decoder keeps a byte-order mark: the file's own is taken off here and written back on save, and
    // anything after it is the first line's.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decode(file.readAll());
    m_byteOrderMark = text.startsWith(QChar(0xFEFF));
    if (m_byteOrderMark) {
        text.remove(0, 1);
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = text.split(u'\n');
    if (!m_lines.isEmpty() && m_lines.last().isEmpty()) {
        m_lines.removeLast();
    }
    return true;
}

bool IniFile::save(QString *error) const {
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    QByteArray data = m_byteOrderMark ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
    for (const QString &line : m_lines) {
        data += line.toUtf8();
        data += '\n';
    }
    file.write(data);
    if (!file.commit()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

int IniFile::findSection(const QString &section) const {
    for (int i = 0; i < m_lines.size(); ++i) {
        if (isSectionLine(m_lines[i]) && sectionName(m_lines[i]).compare(section, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString &key) const {
    for (int i = sectionLine + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i) {
        const QString &line = m_lines[i];
        if (isComment(line)) {
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

bool IniFile::contains(const QString &section, const QString &key) const {
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const {
    const int s = findSection(section);
    const int k = s >= 0 ? findKey(s, key) : -1;
    if (k < 0) {
        return fallback;
    }
    const QString &line = m_lines[k];
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

QStringList IniFile::keys(const QString &section) const {
    QStringList names;
    const int s = findSection(section);
    for (int i = s + 1; s >= 0 && i < m_lines.size() && !isSectionLine(m_lines[i]); ++i) {
        const qsizetype eq = m_lines[i].indexOf(u'=');
        const QString key = eq > 0 ? m_lines[i].left(eq).trimmed() : QString();
        if (!isComment(m_lines[i]) && !key.isEmpty() && !names.contains(key, Qt::CaseInsensitive)) {
            names << key;
        }
    }
    return names;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value) {
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString line = key + u'=' + clean;
    int s = findSection(section);
    if (s < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty()) {
            m_lines.append(QString());
        }
        m_lines.append(u'[' + section + u']');
        m_lines.append(line);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        m_lines[k] = m_lines[k].left(m_lines[k].indexOf(u'=')).trimmed() + u'=' + clean;
        return;
    }
    // Append after the section's last non-blank line.
    int insertAt = s + 1;
    for (int i = s + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i) {
        if (!m_lines[i].trimmed().isEmpty()) {
            insertAt = i + 1;
        }
    }
    m_lines.insert(insertAt, line);
}

QString IniFile::read(const QString &path, const QString &section, const QString &key, const QString &fallback) {
    IniFile ini(path);
    ini.load();
    return ini.value(section, key, fallback);
}

bool IniFile::write(const QString &path, const QString &section, const QString &key, const QString &value,
                    QString *error) {
    IniFile ini(path);
    ini.load();
    ini.setValue(section, key, value);
    return ini.save(error);
}
