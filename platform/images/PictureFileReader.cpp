#include "platform/images/PictureFileReader.h"

#include "platform/images/PcxReader.h"
#include "platform/images/WmfPlayer.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>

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

// Whether a file holds all the data its picture needs. Qt's readers of BMP, JPEG, GIF and XBM
// hand back a picture from a file that ends early, with what they did not decode left as it
// was (for BMP, memory of pictures decoded before): such a file counts as unreadable here.
// Formats not known here are left to Qt's readers, which refuse a file cut short.
class Whole {
public:
    explicit Whole(QByteArrayView data) : m_data(data) {}

    bool operator()() const
    {
        if (m_data.startsWith("BM"))
            return bmp();
        if (m_data.startsWith("\xFF\xD8\xFF"))
            return jpeg();
        if (m_data.startsWith("GIF8"))
            return gif();
        if (m_data.startsWith("#define"))
            return m_data.lastIndexOf('}') > m_data.lastIndexOf("0x");
        return true;
    }

private:
    qsizetype size() const { return m_data.size(); }
    std::uint32_t byte(qsizetype at) const
    {
        return at >= 0 && at < m_data.size() ? std::uint8_t(m_data[at]) : 0;
    }
    std::uint32_t u16(qsizetype at) const { return byte(at) | (byte(at + 1) << 8); }
    std::uint32_t u32(qsizetype at) const { return u16(at) | (u16(at + 2) << 16); }

    bool bmp() const
    {
        const std::uint32_t header = u32(14);
        qint64 width = 0, height = 0;
        std::uint32_t bits = 0, compression = 0, colours = 0;
        if (header == 12) { // the old OS/2 header: 16-bit sizes
            width = u16(18), height = u16(20), bits = u16(24);
        } else if (header >= 40) {
            width = std::int32_t(u32(18)), height = std::abs(qint64(std::int32_t(u32(22))));
            bits = u16(28), compression = u32(30), colours = u32(46);
        } else {
            return true;
        }
        if (size() < 14 + qint64(header))
            return false;
        // A size beyond these is refused before decoding; a depth Qt does not know, by Qt.
        if (width <= 0 || width > kMaxPictureSide || height > kMaxPictureSide || bits == 0 ||
            bits > 32)
            return true;
        qint64 bitsAt = u32(10);
        if (bitsAt < 14 + qint64(header)) // no offset given: the colours follow the header
            bitsAt = 14 + header + (compression == 3 && header == 40 ? 12 : 0) +
                     (bits <= 8 ? (header == 12 ? 3 : 4) * (colours ? colours : 1u << bits) : 0);
        if (compression == 1 || compression == 2)
            return runLengthBmp(bitsAt, height, compression == 1);
        if (compression != 0 && compression != 3 && compression != 6)
            return true;
        // Rows are padded to four bytes; the last row's padding may be missing.
        const qint64 row = (width * bits + 7) / 8, stride = (width * bits + 31) / 32 * 4;
        return height == 0 || bitsAt + stride * (height - 1) + row <= size();
    }

    // Runs of a pixel, with escapes for a line's end, the bitmap's end, a jump and pixels
    // given one by one: the bitmap is whole when its end or its last line is reached.
    bool runLengthBmp(qint64 at, qint64 height, bool eightBits) const
    {
        qint64 line = 0;
        while (at + 2 <= size()) {
            const std::uint32_t count = byte(at), value = byte(at + 1);
            at += 2;
            if (count > 0)
                continue;
            if (value == 1)
                return true;
            if (value == 0 || value == 2) {
                line += value == 0 ? 1 : byte(at + 1);
                at += value == 2 ? 2 : 0;
                if (line >= height)
                    return true;
                continue;
            }
            const qint64 bytes = eightBits ? value : (value + 1) / 2;
            at += bytes + (bytes & 1);
        }
        return false;
    }

    // Segments by their lengths, the coded data after each start of scan up to the next
    // marker: the picture is whole when the end-of-image marker is reached.
    bool jpeg() const
    {
        qsizetype at = 2;
        for (;;) {
            // 0xFF 0x00 is a coded 0xFF byte, 0xFF 0xFF a fill byte before a marker.
            qsizetype marker = m_data.indexOf('\xFF', at);
            while (marker >= 0 && marker + 1 < size() &&
                   (byte(marker + 1) == 0x00 || byte(marker + 1) == 0xFF))
                marker = byte(marker + 1) == 0xFF ? marker + 1 : m_data.indexOf('\xFF', marker + 2);
            if (marker < 0 || marker + 1 >= size())
                return false;
            const std::uint32_t kind = byte(marker + 1);
            at = marker + 2;
            if (kind == 0xD9)
                return true;
            if ((kind >= 0xD0 && kind <= 0xD7) || kind == 0x01)
                continue;
            if (at + 2 > size())
                return false;
            at += (byte(at) << 8) | byte(at + 1);
            if (at > size())
                return false;
        }
    }

    // Blocks up to the end of the first picture, which is what Qt shows of the file.
    bool gif() const
    {
        const auto colourTable = [this](qsizetype flagsAt) {
            const std::uint32_t flags = byte(flagsAt);
            return flags & 0x80 ? qsizetype(3) << ((flags & 7) + 1) : 0;
        };
        const auto skipBlocks = [this](qsizetype &at) {
            while (at < size()) {
                const std::uint32_t length = byte(at);
                at += 1 + length;
                if (length == 0)
                    return true;
            }
            return false;
        };
        qsizetype at = 13 + colourTable(10);
        while (at < size()) {
            const std::uint32_t block = byte(at);
            if (block == 0x21) { // an extension: its label, then its blocks
                at += 2;
                if (!skipBlocks(at))
                    return false;
            } else if (block == 0x2C) { // the picture: descriptor, colours, code size, data
                if (at + 10 > size())
                    return false;
                at += 10 + colourTable(at + 9) + 1;
                return skipBlocks(at);
            } else {
                return true; // the trailer, or what Qt's reader makes of it
            }
        }
        return false;
    }

    QByteArrayView m_data;
};

// The file at `path` mapped into memory (read when it cannot be mapped).
class FileBytes {
public:
    explicit FileBytes(QFile &file)
    {
        const qint64 size = file.size();
        const uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
        if (!mapped && size > 0) {
            m_copy = file.readAll();
            m_view = m_copy;
        } else if (mapped) {
            m_view = QByteArrayView(reinterpret_cast<const char *>(mapped), qsizetype(size));
        }
    }
    QByteArrayView view() const { return m_view; }

private:
    QByteArray m_copy;
    QByteArrayView m_view;
};

// Our own readers work on the file mapped into memory: nothing is copied before decoding.
PictureFile readOwnFormat(QFile &file, Format format, const QSize &centreAtMost)
{
    const FileBytes bytes(file);
    const QByteArrayView data = bytes.view();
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
    // Read into a picture of the size and format announced, filled white: a reader that takes
    // it and leaves a part unwritten leaves white there, not the memory it was given.
    QImage image;
    const QSize expected = clip ? part.size() : natural;
    if (expected.isValid() && reader.imageFormat() != QImage::Format_Invalid) {
        image = QImage(expected, reader.imageFormat());
        image.fill(Qt::white);
    }
    if (!reader.read(&image) || image.isNull())
        return failure(reader.errorString());
    result.naturalSize = clip ? natural : image.size();
    const QRect wanted = clip ? QRect() : centrePart(image.size(), centreAtMost);
    result.image =
        !wanted.isValid() || wanted.size() == image.size() ? std::move(image) : image.copy(wanted);
    return result;
}

} // namespace

bool holdsWholePicture(QByteArrayView data)
{
    return Whole(data)();
}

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
    {
        const FileBytes bytes(file);
        if (!holdsWholePicture(bytes.view()))
            return failure(QStringLiteral("picture file cut short"));
    }
    file.close();
    return readThroughQt(path, centreAtMost);
}

} // namespace vantrel::images
