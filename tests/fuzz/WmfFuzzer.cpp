// Any bytes given to the Windows Metafile player must neither crash it nor make it read past
// the input or draw for ever; the picture it makes never exceeds the size it announced.

#include "platform/images/WmfPlayer.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

using namespace vantrel::images;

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
    const QImage image = playWmf(bytes);
    if (!image.isNull() && (image.size() != announced || image.width() > kWmfMaxSide ||
                            image.height() > kWmfMaxSide))
        std::abort();
    return 0;
}
