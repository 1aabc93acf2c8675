#pragma once

#include <QString>
#include <QTemporaryDir>

#include <string>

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

// A file's bytes as they are on disk ("<missing>" when it cannot be read), and a file made of
// exactly these bytes (the test fails when it cannot be written).
std::string readBytes(const QString &path);
void writeBytes(const QString &path, const std::string &bytes);
