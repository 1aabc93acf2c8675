#include "support/TempDir.h"

#include <QDir>

TestFolder::TestFolder()
{
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    m_oldCurrent = QDir::currentPath();
    QDir(m_dir.path()).mkpath("config");
    qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toLocal8Bit());
}

TestFolder::~TestFolder()
{
    QDir::setCurrent(m_oldCurrent);
    if (m_oldConfigHome.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
}
