/*
 * Turns the bytes of a PCX picture held in memory into a QImage. readPcxHeader checks the
 * signature, encoding, colour depth and sizes, and readPcx calls it first, so the decoding can
 * rely on those values. readPcx then picks the rectangle and the palette, compares the data left
 * with what the rows need, and only then allocates the image. ScanLines hands over the rows
 * strictly in order, because its read position and any unfinished run carry from one row to the
 * next. Failures come back as false or a null image, with a text if the caller passed a place for
 * it.
 */
#include "platform/images/PcxReader.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace vantrel::images {

namespace {

constexpr qsizetype kHeaderSize = 128;
constexpr qsizetype kVgaPaletteSize = 769; // marker byte 12, then 256 RGB triples

// Reads a 16-bit number, low byte first: bytes 0x40 0x01 give 0x0140, or 320. The casts keep bytes
// above 127 from being sign-extended. There is no bounds check, so the caller must know that at +
// 1 lies within the data.
int word(QByteArrayView data, qsizetype at)
{
    return std::uint8_t(data[at]) | (std::uint8_t(data[at + 1]) << 8);
}

// Returns false in every case, so a bool function can report and leave in one statement; a null
// `error` just drops the text.
bool fail(QString *error, const char *text)
{
    if (error)
        *error = QString::fromLatin1(text);
    return false;
}

// The run-length stream of the scan lines: each call fills one line of all planes.
class ScanLines {
public:
    // Keeps a bare pointer, so the data must outlive this object. `end` must not lie before the
    // header's end, or the uncompressed branch would work out a negative length; readPcx checks
    // this beforehand.
    ScanLines(QByteArrayView data, qsizetype end, bool runLength, qsizetype lineBytes)
        : m_data(reinterpret_cast<const std::uint8_t *>(data.data())), m_at(kHeaderSize),
          m_end(end), m_runLength(runLength), m_line(std::size_t(lineBytes))
    {}

    // False when the data ends before the line does.
    bool next()
    {
        std::uint8_t *out = m_line.data();
        const qsizetype size = qsizetype(m_line.size());
        qsizetype filled = 0;
        // A run may go on past the end of the line it started in; the rest begins the next.
        const qsizetype carried = std::min(m_runLeft, size);
        // With lines of 100 bytes, a run of 63 that starts 10 bytes before the end leaves 53, and
        // those are written here first on the next call.
        std::memset(out, m_runValue, std::size_t(carried));
        filled = carried;
        m_runLeft -= carried;
        if (!m_runLength) {
            const qsizetype take = std::min(size - filled, m_end - m_at);
            std::memcpy(out + filled, m_data + m_at, std::size_t(take));
            m_at += take;
            return filled + take == size;
        }
        while (filled < size) {
            if (m_at >= m_end)
                return false;
            const std::uint8_t byte = m_data[m_at++];
            // Both top bits set mark a run, with the length in the low six bits: 0xC5 0x07 writes
            // five bytes of 7. Any other byte stands for itself, so a value of 0xC0 or more can
            // only come from a run, if need be of length one.
            if ((byte & 0xC0) != 0xC0) {
                out[filled++] = byte;
                continue;
            }
            if (m_at >= m_end)
                return false;
            const qsizetype count = byte & 0x3F;
            const std::uint8_t value = m_data[m_at++];
            const qsizetype here = std::min(count, size - filled);
            std::memset(out + filled, value, std::size_t(here));
            filled += here;
            // Above zero only when the line is now full, so the loop ends and no later run can
            // overwrite the remainder.
            m_runLeft = count - here;
            m_runValue = value;
        }
        return true;
    }

    const std::uint8_t *line() const { return m_line.data(); }

private:
    const std::uint8_t *m_data;
    qsizetype m_at;
    qsizetype m_end;
    bool m_runLength;
    std::vector<std::uint8_t> m_line;
    // What is left of a run that crossed the end of a line, and its value; both must survive
    // between calls of next().
    qsizetype m_runLeft = 0;
    std::uint8_t m_runValue = 0;
};

// The colour index of pixel x of a line stored in `planes` planes of `bits` bits each.
int paletteIndex(const std::uint8_t *line, int bytesPerLine, int planes, int bits, int x)
{
    int index = 0;
    const int perByte = 8 / bits;
    // The leftmost pixel sits in the highest bits: with 4 bits, x = 0 shifts by 4 and x = 1 by 0.
    const int shift = 8 - bits * (x % perByte + 1);
    const int mask = (1 << bits) - 1;
    for (int plane = 0; plane < planes; ++plane) {
        const int value = (line[plane * bytesPerLine + x / perByte] >> shift) & mask;
        // Each plane supplies higher bits than the one before: with four planes of 1 bit, a pixel
        // set in planes 0 and 2 gets index 1 + 4 = 5.
        index |= value << (plane * bits);
    }
    return index;
}

// Takes three bytes per colour from offset 16 on. The depths that use it need at most 16 colours,
// which end at byte 63, well within the checked header.
QList<QRgb> headerPalette(QByteArrayView data, int colours)
{
    QList<QRgb> palette;
    for (int i = 0; i < colours; ++i) {
        const qsizetype at = 16 + 3 * i;
        palette << qRgb(std::uint8_t(data[at]), std::uint8_t(data[at + 1]),
                        std::uint8_t(data[at + 2]));
    }
    return palette;
}

} // namespace

bool readPcxHeader(QByteArrayView data, PcxHeader &header, QString *error)
{
    // This size check covers every fixed offset read below. A later failure can leave `header`
    // partly filled, so it counts only when true is returned.
    if (data.size() < kHeaderSize || std::uint8_t(data[0]) != 0x0A)
        return fail(error, "not a PCX picture");
    const int encoding = std::uint8_t(data[2]);
    header.bitsPerPixel = std::uint8_t(data[3]);
    header.planes = std::uint8_t(data[65]);
    header.bytesPerLine = word(data, 66);
    header.runLength = encoding == 1;
    if (encoding > 1)
        return fail(error, "unknown PCX encoding");
    const int xMin = word(data, 4), yMin = word(data, 6), xMax = word(data, 8),
              yMax = word(data, 10);
    if (xMax < xMin || yMax < yMin)
        return fail(error, "PCX picture without pixels");
    // The corners are inclusive: 0 to 319 is 320 pixels wide. A side can reach 65536, which is why
    // the area is multiplied in 64 bits.
    header.size = QSize(xMax - xMin + 1, yMax - yMin + 1);
    const int bits = header.bitsPerPixel, planes = header.planes;
    const bool known = (bits == 1 && (planes == 1 || planes == 4)) ||
                       (bits == 2 && planes == 1) || (bits == 4 && planes == 1) ||
                       (bits == 8 && (planes == 1 || planes == 3 || planes == 4));
    if (!known)
        return fail(error, "PCX colour depth not supported");
    if (qint64(header.size.width()) * header.size.height() > kPcxMaxPixels)
        return fail(error, "PCX picture too large");
    // A line must hold the pixels the header claims.
    if (qint64(header.bytesPerLine) * 8 < qint64(header.size.width()) * bits)
        return fail(error, "PCX line shorter than the picture");
    return true;
}

QImage readPcx(QByteArrayView data, const QRect &part, QString *error)
{
    PcxHeader header;
    if (!readPcxHeader(data, header, error))
        return {};
    const QRect whole(QPoint(0, 0), header.size);
    // An invalid `part` means the whole picture, while a valid one that misses the picture is an
    // error.
    const QRect wanted = part.isValid() ? part.intersected(whole) : whole;
    if (wanted.isEmpty()) {
        fail(error, "part outside the PCX picture");
        return {};
    }

    const int bits = header.bitsPerPixel, planes = header.planes, bpl = header.bytesPerLine;
    const bool trueColour = bits == 8 && planes >= 3;
    const bool alpha = bits == 8 && planes == 4; // a fourth plane of opacity, as some programs write
    qsizetype end = data.size();
    QList<QRgb> palette;
    if (bits == 8 && planes == 1) {
        // The 256-colour palette follows the pixels, after a marker byte.
        if (data.size() >= kHeaderSize + kVgaPaletteSize &&
            std::uint8_t(data[data.size() - kVgaPaletteSize]) == 12) {
            // Ending the pixel data before the marker keeps the decoder from taking palette bytes
            // for pixels: in 1000 bytes the pixels end at 231 and the colours start at 232.
            end = data.size() - kVgaPaletteSize;
            const qsizetype at = end + 1;
            for (int i = 0; i < 256; ++i)
                palette << qRgb(std::uint8_t(data[at + 3 * i]), std::uint8_t(data[at + 3 * i + 1]),
                                std::uint8_t(data[at + 3 * i + 2]));
        } else {
            for (int i = 0; i < 256; ++i)
                palette << qRgb(i, i, i);
        }
    } else if (bits == 1 && planes == 1) {
        palette << qRgb(0, 0, 0) << qRgb(255, 255, 255);
    } else if (!trueColour) {
        palette = headerPalette(data, 1 << (bits * planes));
    }

    // A run of two bytes gives at most 63: a file too short for the lines it claims is refused
    // before the picture is allocated, so a few bytes cannot make us reserve a large image.
    const qint64 needed = qint64(bpl) * planes * (wanted.bottom() + 1);
    const qint64 available = end - kHeaderSize;
    if (available < 0 || (header.runLength ? available * 63 / 2 + 1 : available) < needed) {
        fail(error, "PCX picture ends early");
        return {};
    }
    QImage image(wanted.size(), alpha        ? QImage::Format_ARGB32
                                : trueColour ? QImage::Format_RGB32
                                             : QImage::Format_Indexed8);
    if (image.isNull()) {
        fail(error, "no memory for the PCX picture");
        return {};
    }
    if (!trueColour)
        image.setColorTable(palette);

    ScanLines lines(data, end, header.runLength, qsizetype(bpl) * planes);
    const int left = wanted.left(), width = wanted.width();
    // Rows above the part have to be decoded as well, since the position of a row in a run-length
    // stream is known only after reading those before it.
    for (int y = 0; y <= wanted.bottom(); ++y) {
        if (!lines.next()) {
            fail(error, "PCX picture ends early");
            return {};
        }
        if (y < wanted.top())
            continue;
        const std::uint8_t *line = lines.line();
        // The row is looked up each time because QImage pads its rows to a multiple of four bytes.
        uchar *out = image.scanLine(y - wanted.top());
        if (trueColour) {
            // The planes of a row lie one after another, bpl bytes apart: with left = 10 and bpl =
            // 100, red starts at 10, green at 110 and blue at 210.
            const std::uint8_t *red = line + left, *green = red + bpl, *blue = green + bpl;
            auto *pixel = reinterpret_cast<QRgb *>(out);
            if (alpha) {
                const std::uint8_t *opacity = blue + bpl;
                for (int x = 0; x < width; ++x)
                    pixel[x] = (QRgb(opacity[x]) << 24) | (QRgb(red[x]) << 16) |
                               (QRgb(green[x]) << 8) | blue[x];
            } else {
                for (int x = 0; x < width; ++x)
                    pixel[x] = 0xFF000000u | (QRgb(red[x]) << 16) | (QRgb(green[x]) << 8) | blue[x];
            }
        } else if (bits == 8) {
            // With one plane of 8 bits the stored bytes already are the palette indices.
            std::memcpy(out, line + left, std::size_t(width));
        } else {
            for (int x = 0; x < width; ++x)
                out[x] = uchar(paletteIndex(line, bpl, planes, bits, left + x));
        }
    }
    return image;
}

} // namespace vantrel::images
