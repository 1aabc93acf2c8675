#include "data/services/RecentCollections.h"

#include "platform/store/SettingsFile.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel {

namespace {

const QString kSection = QStringLiteral("RecentFiles");

QString keyOf(int number)
{
    return QStringLiteral("File%1").arg(number);
}

// One file under one name, however it was typed.
QString normalised(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path.trimmed()).absoluteFilePath());
}

} // namespace

RecentCollections::RecentCollections(const QString &settingsFile) : m_settingsFile(settingsFile)
{
    const SettingsFile settings(m_settingsFile);
    for (int number = 1; number <= kRecentCollections; ++number) {
        const QString path = settings.value(kSection, keyOf(number));
        if (!path.isEmpty() && !m_paths.contains(normalised(path)))
            m_paths << normalised(path);
    }
}

void RecentCollections::add(const QString &path)
{
    const QString entry = normalised(path);
    if (!m_paths.isEmpty() && m_paths.constFirst() == entry)
        return;
    m_paths.removeAll(entry);
    m_paths.prepend(entry);
    while (m_paths.size() > kRecentCollections)
        m_paths.removeLast();
    save();
}

void RecentCollections::remove(const QString &path)
{
    if (m_paths.removeAll(normalised(path)) > 0)
        save();
}

void RecentCollections::save()
{
    SettingsFile settings(m_settingsFile);
    if (!settings.isReadable())
        return;
    for (int number = 1; number <= kRecentCollections; ++number) {
        const QString path = number <= m_paths.size() ? m_paths[number - 1] : QString();
        // A path the file cannot hold (a line break) leaves its place empty rather than
        // keeping the one that was there before.
        if (!settings.setValue(kSection, keyOf(number), path))
            static_cast<void>(settings.setValue(kSection, keyOf(number), QString()));
    }
    // The list is a convenience: unwritten, the next start offers the one written last.
    static_cast<void>(settings.save());
}

} // namespace vantrel
