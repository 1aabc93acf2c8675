#pragma once

#include <QString>
#include <QStringList>

// The collections opened last, newest first, as File > Open Recent lists them. Kept in
// the settings file, section "RecentFiles", keys "File1" ... "File8".

namespace vantrel {

inline constexpr int kRecentCollections = 8;

class RecentCollections {
public:
    explicit RecentCollections(const QString &settingsFile);

    const QStringList &paths() const { return m_paths; }
    // To the front (once, the oldest dropping off past eight); written at once.
    void add(const QString &path);
    void remove(const QString &path);

private:
    void save();

    QString m_settingsFile;
    QStringList m_paths;
};

} // namespace vantrel
