/*
 * Loads an INI-style file as a list of lines, looks up or changes single entries in that list, and
 * writes the whole list back. Because lines are edited in place, comments, blank lines and
 * unrelated keys survive a change. The constructor loads, locate() finds the spot that both
 * value() and setValue() work on, and nothing reaches the disk before save(). readSetting() and
 * writeSetting() go through this with a fresh object per call, so each call reads the file again.
 */
#include "platform/SettingsFile.h"

#include "data/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <optional>

namespace vantrel {

namespace {

bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// "[name]" gives name; other lines give nothing.
std::optional<QString> sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    // Text after the closing bracket is ignored: "[ Main ] x" gives "Main".
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

bool isComment(const QString &line)
{
    return line.trimmed().startsWith(QLatin1Char(';'));
}

// The key of a "key=value" line; other lines give nothing.
std::optional<QString> keyName(const QString &line)
{
    if (isComment(line))
        return std::nullopt;
    // The first '=' splits the line, so a value may contain more of them: "a=b=c" has the key "a".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString settingsFilePath(const QString &fileName)
{
    if (fileName.contains(QLatin1Char('/')))
        return fileName;
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is to be ignored.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.config");
    return QDir(folder).filePath(fileName);
}

SettingsFile::SettingsFile(const QString &fileName) : m_path(settingsFilePath(fileName))
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Remembered so that save() refuses: writing would replace contents that were never
        // loaded.
        m_readable = false;
        return;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_readable = false;
        return;
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // Lets save() put the mark back in front.
        m_bom = true;
        bytes.remove(0, 3);
    }
    // One CRLF anywhere makes save() end every line with CRLF, so mixed line ends come out
    // uniform.
    if (bytes.contains("\r\n"))
        m_lineEnd = QStringLiteral("\r\n");

    // Our own files are UTF-8; a file written by hand in the Windows character set is
    // not valid UTF-8 and is read as Windows-1252 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Being stateless, the decoder also counts a sequence cut off at the end of the file as an
    // error.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = cp1252::toQString(std::string_view(bytes.constData(), bytes.size()));

    // "a\r\nb\r\n" splits into "a\r", "b\r" and ""; after the steps below, "a" and "b" remain.
    m_lines = text.split(QLatin1Char('\n'));
    for (QString &line : m_lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // The last line break gives an empty last element, which is not a line.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

// insertAt follows the last key line passed, so a new key lands after the existing ones but before
// trailing blank lines or comments. With "[A]" at 0, "x=1" at 1 and a blank line at 2, looking for
// y in A gives insertAt 2 and no keyLine.
SettingsFile::Location SettingsFile::locate(const QString &section, const QString &key) const
{
    Location loc;
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i);
        if (const auto name = sectionName(line)) {
            if (inSection)
                break; // only the first section of that name counts
            inSection = sameName(*name, section);
            if (inSection) {
                loc.sectionLine = i;
                loc.insertAt = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        const auto k = keyName(line);
        if (!k)
            continue;
        loc.insertAt = i + 1;
        // Of several equal keys the first one counts, for reading and writing alike.
        if (sameName(*k, key)) {
            loc.keyLine = i;
            break;
        }
    }
    return loc;
}

QString SettingsFile::value(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const Location loc = locate(section, key);
    if (loc.keyLine < 0)
        return defaultValue;
    const QString &line = m_lines.at(loc.keyLine);
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed().left(kSettingsValueLimit);
}

bool SettingsFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    // A line break would split the entry, and the rest could be read back as a key or section of
    // its own.
    if (s.isEmpty() || k.isEmpty() || hasLineBreak(s) || hasLineBreak(k) || hasLineBreak(value))
        return false;
    // These would make the written line parse differently: ']' and '=' end a name early, and a
    // leading ';' or '[' can turn the entry into a comment or a section header.
    if (s.contains(QLatin1Char(']')) || k.contains(QLatin1Char('=')) ||
        k.startsWith(QLatin1Char(';')) || k.startsWith(QLatin1Char('[')))
        return false;

    const Location loc = locate(s, k);
    if (loc.keyLine >= 0) {
        // Keep the key as the file spells it.
        const QString &old = m_lines.at(loc.keyLine);
        m_lines[loc.keyLine] =
            old.left(old.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value.trimmed();
        return true;
    }
    const QString line = k + QLatin1Char('=') + value.trimmed();
    if (loc.sectionLine >= 0) {
        m_lines.insert(loc.insertAt, line);
        return true;
    }
    m_lines.append(QLatin1Char('[') + s + QLatin1Char(']'));
    m_lines.append(line);
    return true;
}

bool SettingsFile::save()
{
    if (!m_readable)
        return false;
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;

    QByteArray bytes;
    if (m_bom)
        bytes = "\xEF\xBB\xBF";
    // Text goes out as UTF-8 whatever it was read as, so a Windows-1252 file is converted by its
    // first save. The last line gets a line end even if it had none.
    for (const QString &line : m_lines) {
        bytes += line.toUtf8();
        bytes += m_lineEnd.toLatin1();
    }

    // The settings file itself stays untouched until commit() renames the new one over it.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Qt 6.4's commit() reports success after a failed flush and renames the
    // half-written file into place: flush and check first.
    if (file.write(bytes) != bytes.size() || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString readSetting(const QString &section, const QString &key, const QString &defaultValue,
                    const QString &fileName)
{
    return SettingsFile(fileName).value(section, key, defaultValue);
}

bool writeSetting(const QString &section, const QString &key, const QString &value,
                  const QString &fileName)
{
    SettingsFile file(fileName);
    return file.setValue(section, key, value) && file.save();
}

} // namespace vantrel
