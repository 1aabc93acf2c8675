// Any bytes as a settings file: reading must not crash, and a value set on what was read
// must be what the saved file reads back, every other key of it unchanged.

#include "platform/store/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

using namespace vantrel;

namespace {

QString scratchFile(const char *name)
{
    static const QString folder = [] {
        // In memory where there is such a folder: every save syncs the file.
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        const QString f =
            base + QStringLiteral("/vantrel-settings-fuzz-") + QString::number(::getpid());
        QDir().mkpath(f);
        return f;
    }();
    return folder + QLatin1Char('/') + QLatin1String(name);
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = scratchFile("Fuzz.ini");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    SettingsFile settings(path);
    // The keys the program reads, and one named by the input's first bytes.
    const QString probes[][2] = {
        {"CurrentFile", "KestrumFile"},
        {"field1", "f1"},
        {"field18", "f18"},
        {QString::fromLatin1(reinterpret_cast<const char *>(data),
                             static_cast<qsizetype>(std::min<std::size_t>(size, 6))),
         "f1"}};
    QString before[4];
    for (int i = 0; i < 4; ++i) {
        before[i] = settings.value(probes[i][0], probes[i][1], QStringLiteral("<none>"));
        check(before[i].size() <= kSettingsValueLimit || before[i] == QStringLiteral("<none>"));
    }
    const QString written = QStringLiteral("/home/u/My Collection, 2.vtl ; [x] = y \\");
    if (!settings.setValue(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), written))
        return 0;
    if (!settings.save())
        return 0;
    const SettingsFile reread(path);
    check(reread.value(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile")) == written);
    for (int i = 1; i < 4; ++i) {
        if (probes[i][0].compare(QLatin1String("CurrentFile"), Qt::CaseInsensitive) == 0)
            continue;
        check(reread.value(probes[i][0], probes[i][1], QStringLiteral("<none>")) == before[i]);
    }
    return 0;
}
