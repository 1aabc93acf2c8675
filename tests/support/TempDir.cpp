/*
 * Gives a test its own folder and settings place, and reads and writes whole files as raw bytes.
 * The environment and current directory are process-wide, so the constructor saves both and the
 * destructor puts them back.
 */
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TestFolder::TestFolder()
{
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    m_oldCurrent = QDir::currentPath();
    QDir(m_dir.path()).mkpath("config");
    qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toLocal8Bit());
}

TestFolder::~TestFolder()
{
    // Done before m_dir is destroyed, so the process is not left standing in a removed folder.
    QDir::setCurrent(m_oldCurrent);
    if (m_oldConfigHome.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
}

std::string readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    const QByteArray bytes = f.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void writeBytes(const QString &path, const std::string &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}
