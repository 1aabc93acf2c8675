#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh folder per test, with the settings place pointed into it so no test
// touches the user's own settings.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfigHome;
    QString m_oldCurrent;
};
