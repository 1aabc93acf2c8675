// Any bytes given to the Windows Metafile player must neither crash it nor make it read past
// the input or draw for ever; the picture it makes never exceeds the size it announced, and
// its limits hold. A slow input is a finding: the player's own time limit is off here, so that
// only its limits on records and area keep it fast, and an input that takes longer than
// kSlowMilliseconds aborts (libFuzzer's -timeout catches one that never returns).

#include "platform/images/WmfPlayer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vantrel::images;

namespace {

constexpr qint64 kSlowMilliseconds = 1000;

} // namespace

// Each new face name a file asks for fills fontconfig's caches, which the leak checker cannot
// see reachable; they belong to the system's font library, not to the player.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libfreetype.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Text records need fonts, and fonts need the application object.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QSize announced = wmfSize(bytes);
    WmfLimits limits;
    limits.milliseconds = 0;
    WmfReport report;
    QElapsedTimer clock;
    clock.start();
    const QImage image = playWmf(bytes, nullptr, limits, &report);
    const qint64 took = clock.elapsed();
    if (took > kSlowMilliseconds) {
        std::fprintf(stderr, "slow input: %lld ms for %lld records\n", (long long)took,
                     (long long)report.records);
        std::abort();
    }
    if (!image.isNull() &&
        (image.size() != announced || image.width() > kWmfMaxSide || image.height() > kWmfMaxSide))
        std::abort();
    if (report.records > limits.records || report.deepestSave > kWmfMaxSavedStates)
        std::abort();
    return 0;
}
