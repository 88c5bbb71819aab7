#pragma once
// Ini files with the Windows profile-string rules (GetPrivateProfileString / WritePrivateProfileString).
#include <QString>
#include <QStringList>

namespace platform {

class IniFile {
public:
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }
    bool exists() const;

    // Sections and keys compared without case; blanks around values dropped; one pair of
    // matching quotes around a value removed; values cut at 2047 characters; when a key
    // appears twice in a section the first one wins; a missing file reads as empty.
    QString readString(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // Windows GetPrivateProfileInt: leading digits of the value (with a sign), else the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool hasKey(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Changes that key's line in place, keeping every other line and comment; adds the key at
    // the end of its section, or the section at the end of the file, when missing; creates the
    // file when missing. The new file replaces the old one by rename. Throws platform::FileError,
    // or platform::Error (file untouched) when the section, key or value holds a line break.
    void writeString(const QString &section, const QString &key, const QString &value);

private:
    QString m_path;
};

} // namespace platform
