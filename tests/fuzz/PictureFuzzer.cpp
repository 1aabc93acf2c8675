// The check that a picture file is whole walks BMP rows and runs, JPEG segments and GIF blocks
// of any bytes: it must neither crash nor read past them, and answers the same for the same
// bytes; a file it finds whole stays whole with bytes added after it.

#include "platform/images/PictureFileReader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace vantrel::images;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A copy of exactly the input, so that a read past it is caught.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool whole = holdsWholePicture(bytes);
    if (whole != holdsWholePicture(bytes))
        std::abort();
    if (whole && !holdsWholePicture(bytes + QByteArray(16, '\0')))
        std::abort();
    return 0;
}
