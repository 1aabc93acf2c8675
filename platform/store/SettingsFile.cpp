#include "platform/store/SettingsFile.h"

#include "data/record/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The whole file, when it is a regular file of a sane size. Opened without waiting (a pipe
// would block the open until a writer came) and judged by what was opened, so nothing put
// in its place between a look and the open is read.
std::optional<QByteArray> readSettingsBytes(const QString &path, QString &fault)
{
    const QByteArray name = QFile::encodeName(path);
    // A device is not even opened: opening one may do something of its own.
    if (struct stat seen{}; ::stat(name.constData(), &seen) == 0 && !S_ISREG(seen.st_mode)) {
        fault = QStringLiteral("not a regular file");
        return std::nullopt;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        fault = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    QByteArray bytes;
    if (::fstat(fd, &st) != 0) {
        fault = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        fault = QStringLiteral("not a regular file");
    } else if (st.st_size > kSettingsFileLimit) {
        fault = QStringLiteral("larger than %1 KB").arg(kSettingsFileLimit / 1024);
    } else {
        // Never more than the limit, though the file may grow while it is read.
        bytes.resize(static_cast<qsizetype>(kSettingsFileLimit) + 1);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n =
                ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                fault = QString::fromLocal8Bit(std::strerror(errno));
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        if (fault.isEmpty() && got > kSettingsFileLimit)
            fault = QStringLiteral("larger than %1 KB").arg(kSettingsFileLimit / 1024);
        bytes.truncate(got);
    }
    ::close(fd);
    if (!fault.isEmpty())
        return std::nullopt;
    return bytes;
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
    QFileInfo info(m_path);
    // A link that leads nowhere is no settings file yet: as missing.
    if (!info.exists())
        return;
    std::optional<QByteArray> read = readSettingsBytes(m_path, m_fault);
    if (!read) {
        m_readable = false;
        return;
    }
    QByteArray bytes = std::move(*read);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        bytes.remove(0, 3);
    }
    if (bytes.contains("\r\n"))
        m_lineEnd = QStringLiteral("\r\n");

    // Our own files are UTF-8; a file written by hand in the Windows character set is
    // not valid UTF-8 and is read as Windows-1252 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = cp1252::toQString(std::string_view(bytes.constData(), bytes.size()));

    m_lines = text.split(QLatin1Char('\n'));
    for (QString &line : m_lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // The last line break gives an empty last element, which is not a line.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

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
    if (s.isEmpty() || k.isEmpty() || hasLineBreak(s) || hasLineBreak(k) || hasLineBreak(value))
        return false;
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
    for (const QString &line : m_lines) {
        bytes += line.toUtf8();
        bytes += m_lineEnd.toLatin1();
    }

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
