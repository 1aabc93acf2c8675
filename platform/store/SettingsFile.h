#pragma once

#include <QString>
#include <QStringList>

// The private settings file: plain "[section]" and "key=value" lines. Section and
// key names compare without regard to letter case; values are read trimmed and
// taken literally (no quoting, escapes, lists or comments inside a value, so
// "a, b", ";" and "\" are plain text). Lines starting with ";" are comments.
// Writing keeps every other line of the file as it was and replaces the file
// atomically, so a failed write leaves the old file whole.

namespace vantrel {

// Longest value a read gives back; longer values are cut.
inline constexpr int kSettingsValueLimit = 1024;
// Largest settings file that is read: its few lines never come near it, so a larger one is
// not a settings file (a log, a disk image) and is left alone.
inline constexpr qint64 kSettingsFileLimit = 1024 * 1024;

// A bare file name ("Vantrel.ini") lives in $XDG_CONFIG_HOME, or ~/.config when that
// is unset; a name with a folder is used as it is.
QString settingsFilePath(const QString &fileName);

class SettingsFile {
public:
    // Reads the file at once. A missing file reads as empty.
    explicit SettingsFile(const QString &fileName);

    QString path() const { return m_path; }
    // False when the file exists but could not be read, is not a regular file (a pipe, a
    // device, a folder) or is larger than kSettingsFileLimit; such a file is never written.
    bool isReadable() const { return m_readable; }
    // What was wrong with it then, for the user ("not a regular file"); empty when readable.
    QString fault() const { return m_fault; }

    // The first matching key of the first matching section, or `defaultValue`.
    // A key that is present with an empty value gives the empty value.
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    // Changes the copy in memory. False (nothing changed) when a name is empty or
    // holds a line break, a section name holds "]", a key holds "=" or starts with
    // ";" or "[", or the value holds a line break: the file could not hold them.
    [[nodiscard]] bool setValue(const QString &section, const QString &key, const QString &value);
    // Writes the file atomically, creating its folder when needed.
    [[nodiscard]] bool save();

private:
    struct Location {
        qsizetype sectionLine = -1; // index of the "[section]" line, -1 when missing
        qsizetype keyLine = -1;     // index of the key's line, -1 when missing
        qsizetype insertAt = -1;    // where a new key of the section goes
    };
    Location locate(const QString &section, const QString &key) const;

    QString m_path;
    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\n");
    bool m_bom = false;
    bool m_readable = true;
    QString m_fault;
};

// One-shot forms of the service: read with a default; write one value.
QString readSetting(const QString &section, const QString &key, const QString &defaultValue,
                    const QString &fileName);
[[nodiscard]] bool writeSetting(const QString &section, const QString &key, const QString &value,
                  const QString &fileName);

} // namespace vantrel
