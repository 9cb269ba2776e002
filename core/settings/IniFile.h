#pragma once

#include <QString>
#include <QStringList>

// A settings file in the classic INI form that sellers edit by hand: sections and keys are
// compared without case, values are taken as written (trimmed, no quoting, no escapes, commas
// kept), and saving rewrites only the lines it changes so comments and order survive.
class IniFile {
public:
    explicit IniFile(QString path);

    // Why a settings file that is there cannot be used (a folder, unreadable, not text); empty
    // when it is fine or missing.
    static QString unusableReason(const QString &path);

    // Reads the file; a missing file reads as empty and answers false.
    bool load();
    bool save(QString *error = nullptr) const;

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback = {}) const;
    // The keys of a section in file order; a key written twice is named once.
    QStringList keys(const QString &section) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    const QString &path() const { return m_path; }

    // One-shot helpers for a single key.
    static QString read(const QString &path, const QString &section, const QString &key, const QString &fallback = {});
    static bool write(const QString &path, const QString &section, const QString &key, const QString &value,
                      QString *error = nullptr);

private:
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;

    QString m_path;
    QStringList m_lines;
    bool m_byteOrderMark = false;
};
