#include "platform/images/PictureFileReader.h"

#include "platform/images/PcxReader.h"
#include "platform/images/WmfPlayer.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace vantrel::images {

namespace {

enum class Format { Pcx, Wmf, Other };

Format formatOf(const QByteArray &start)
{
    const auto byte = [&start](int i) { return i < start.size() ? std::uint8_t(start[i]) : 0; };
    // PCX: maker byte 10, a version of 0 to 5, no or run-length encoding.
    if (byte(0) == 0x0A && byte(1) <= 5 && byte(2) <= 1 && start.size() >= 128)
        return Format::Pcx;
    // WMF: the placeable header's key, or a bare header of type 1 or 2 that is 9 words long.
    if ((byte(0) == 0xD7 && byte(1) == 0xCD && byte(2) == 0xC6 && byte(3) == 0x9A) ||
        ((byte(0) == 1 || byte(0) == 2) && byte(1) == 0 && byte(2) == 9 && byte(3) == 0))
        return Format::Wmf;
    return Format::Other;
}

bool tooLarge(const QSize &size)
{
    return size.width() > kMaxPictureSide || size.height() > kMaxPictureSide ||
           qint64(size.width()) * size.height() > kMaxPicturePixels;
}

PictureFile failure(const QString &error)
{
    PictureFile result;
    result.error = error;
    return result;
}

// Our own readers work on the file mapped into memory: nothing is copied before decoding.
PictureFile readOwnFormat(QFile &file, Format format, const QSize &centreAtMost)
{
    const qint64 size = file.size();
    uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
    QByteArray copy;
    if (!mapped && size > 0) {
        copy = file.readAll();
        mapped = reinterpret_cast<uchar *>(copy.data());
    }
    const QByteArrayView data(reinterpret_cast<const char *>(mapped), mapped ? qsizetype(size) : 0);
    PictureFile result;
    if (format == Format::Pcx) {
        PcxHeader header;
        if (!readPcxHeader(data, header, &result.error))
            return result;
        result.naturalSize = header.size;
        if (tooLarge(header.size))
            return failure(QStringLiteral("picture too large"));
        result.image = readPcx(data, centrePart(header.size, centreAtMost), &result.error);
        return result;
    }
    result.naturalSize = wmfSize(data, &result.error);
    if (!result.naturalSize.isValid())
        return result;
    const QImage whole = playWmf(data, &result.error);
    const QRect part = centrePart(result.naturalSize, centreAtMost);
    result.image = part.size() == whole.size() ? whole : whole.copy(part);
    return result;
}

PictureFile readThroughQt(const QString &path, const QSize &centreAtMost)
{
    // Qt's own limit on what one image may allocate, as a second line behind the size check.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1);
        return true;
    }();
    (void)limited;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (natural.isValid() && tooLarge(natural))
        return failure(QStringLiteral("picture too large"));
    PictureFile result;
    const QRect part = natural.isValid() ? centrePart(natural, centreAtMost) : QRect();
    // A picture turned by its orientation tag has its part elsewhere: read it whole then.
    const bool turned = reader.transformation() != QImageIOHandler::TransformationNone;
    const bool clip = part.isValid() && part.size() != natural && !turned &&
                      reader.supportsOption(QImageIOHandler::ClipRect);
    if (clip)
        reader.setClipRect(part);
    QImage image = reader.read();
    if (image.isNull())
        return failure(reader.errorString());
    result.naturalSize = clip ? natural : image.size();
    const QRect wanted = clip ? QRect() : centrePart(image.size(), centreAtMost);
    result.image = !wanted.isValid() || wanted.size() == image.size() ? std::move(image)
                                                                      : image.copy(wanted);
    return result;
}

} // namespace

QRect centrePart(const QSize &natural, const QSize &atMost)
{
    if (!natural.isValid() || natural.isEmpty())
        return {};
    if (!atMost.isValid())
        return QRect(QPoint(0, 0), natural);
    const int width = std::min(natural.width(), atMost.width());
    const int height = std::min(natural.height(), atMost.height());
    return QRect((natural.width() - width) / 2, (natural.height() - height) / 2, width, height);
}

PictureFile readPictureFile(const QString &path, const QSize &centreAtMost)
{
    if (path.trimmed().isEmpty())
        return failure(QStringLiteral("no picture file"));
    // A device or a pipe could block the read or never end.
    if (!QFileInfo(path).isFile())
        return failure(QStringLiteral("not a picture file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(file.errorString());
    const Format format = formatOf(file.peek(128));
    if (format != Format::Other)
        return readOwnFormat(file, format, centreAtMost);
    file.close();
    return readThroughQt(path, centreAtMost);
}

} // namespace vantrel::images
