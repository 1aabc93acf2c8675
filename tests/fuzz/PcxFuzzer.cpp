// Any bytes given to the PCX reader must neither crash it nor make it read past the input; a
// part of a picture must come out as the same pixels as that part of the whole picture.

#include "platform/images/PcxReader.h"

#include <QImage>

#include <cstdint>
#include <cstdlib>

using namespace vantrel::images;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QImage whole = readPcx(bytes);
    if (whole.isNull())
        return 0;
    // The part is chosen from the picture's own size, so every input tries one.
    const QSize size2 = whole.size();
    const QRect part(size2.width() / 3, size2.height() / 4, std::max(1, size2.width() / 2),
                     std::max(1, size2.height() / 2));
    const QImage piece = readPcx(bytes, part);
    const QRect inside = part.intersected(whole.rect());
    if (piece.size() != inside.size())
        std::abort();
    const QImage expected = whole.copy(inside);
    for (int y = 0; y < piece.height(); ++y)
        for (int x = 0; x < piece.width(); ++x)
            if (piece.pixel(x, y) != expected.pixel(x, y))
                std::abort();
    return 0;
}
