/*
 * Builds PCX, WMF, GIF and BMP files in memory, from plain descriptions or an indexed QImage, with
 * multi-byte numbers written low byte first through small helpers. Where a header holds sizes of
 * what follows, as in WMF and BMP, the body is made first and the header put before it.
 */
#include "PictureFixtures.h"

namespace fixtures {

namespace {

// Overwrites bytes in place, low byte first, so `out` must already hold both: 639 (0x027F) at 8
// gives 7F at 8 and 02 at 9.
void putWord(QByteArray &out, int at, int value)
{
    out[at] = char(value & 0xFF);
    out[at + 1] = char((value >> 8) & 0xFF);
}

// Keeps the low 16 bits, so a negative parameter goes out as two's complement: -1 becomes FF FF.
void appendWord(QByteArray &out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void appendLong(QByteArray &out, quint32 value)
{
    appendWord(out, int(value & 0xFFFF));
    appendWord(out, int(value >> 16));
}

} // namespace

int pcxBytesPerLine(const Pcx &picture)
{
    if (picture.bytesPerLine > 0)
        return picture.bytesPerLine;
    // Rounds up to whole bytes, then to even: 17 pixels of 1 bit take 24 / 8 = 3 bytes, so 4.
    const int bytes = (picture.width * picture.bits + 7) / 8;
    return bytes + (bytes & 1);
}

QByteArray encodePcx(const Pcx &picture)
{
    QByteArray out(128, '\0');
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = picture.runLength ? 1 : 0;
    out[3] = char(picture.bits);
    putWord(out, 8, picture.width - 1);
    putWord(out, 10, picture.height - 1);
    putWord(out, 12, 96);
    putWord(out, 14, 96);
    // 256 colours do not fit the header's 48 palette bytes, so 8 bits in one plane puts them after
    // the pixels.
    const bool vga = picture.bits == 8 && picture.planes == 1;
    if (!vga)
        for (int i = 0; i < picture.palette.size() && i < 16; ++i) {
            out[16 + 3 * i] = char(picture.palette[i].red());
            out[17 + 3 * i] = char(picture.palette[i].green());
            out[18 + 3 * i] = char(picture.palette[i].blue());
        }
    out[65] = char(picture.planes);
    putWord(out, 66, pcxBytesPerLine(picture));
    putWord(out, 68, 1);

    const int lineBytes = pcxBytesPerLine(picture) * picture.planes;
    // The data decides how many lines are written, not `height`. A run ends with its line but may
    // cross from one plane to the next.
    for (int y = 0; y * lineBytes < picture.lines.size(); ++y) {
        const QByteArray line = picture.lines.mid(y * lineBytes, lineBytes);
        if (!picture.runLength) {
            out.append(line);
            continue;
        }
        for (int i = 0; i < line.size();) {
            int run = 1;
            while (i + run < line.size() && run < 63 && line[i + run] == line[i])
                ++run;
            const auto value = quint8(line[i]);
            // A byte with both top bits set reads as a count, so even a single one needs a count
            // before it: C5 goes out as C1 C5, while a lone 07 stays 07.
            if (run > 1 || (value & 0xC0) == 0xC0)
                out.append(char(0xC0 | run));
            out.append(char(value));
            i += run;
        }
    }
    if (vga && !picture.palette.isEmpty()) {
        out.append(char(12));
        for (int i = 0; i < 256; ++i) {
            // Missing colours are black, since the palette has to be exactly 768 bytes after its
            // marker.
            const QColor c = i < picture.palette.size() ? picture.palette[i] : QColor(Qt::black);
            out.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
        }
    }
    return out;
}

QList<qint16> colourWords(const QColor &colour)
{
    // Low word first, the order encodeWmf needs: red 255 with green 128 gives 0x80FF, which is
    // -32513 as qint16, then 0.
    const quint32 ref =
        quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
    return {qint16(ref & 0xFFFF), qint16(ref >> 16)};
}

QByteArray encodeWmf(int width, int height, const QList<WmfRecord> &records, bool placeable)
{
    QByteArray body;
    quint32 largest = 3;
    for (const WmfRecord &record : records) {
        // Sizes count words: two for the size itself, one for the function, then the parameters,
        // so two parameters make 5.
        const quint32 words = 3 + quint32(record.params.size());
        largest = std::max(largest, words);
        appendLong(body, words);
        appendWord(body, record.function);
        for (qint16 p : record.params)
            appendWord(body, p);
    }
    appendLong(body, 3); // end of file
    appendWord(body, 0);

    QByteArray out;
    if (placeable) {
        appendLong(out, 0x9AC6CDD7u);
        appendWord(out, 0);
        appendWord(out, 0);
        appendWord(out, 0);
        appendWord(out, width);
        appendWord(out, height);
        appendWord(out, 96);
        appendLong(out, 0);
        // The checksum is the XOR of the ten words before it. The quint8 casts stop a negative
        // char from spreading its sign into the high byte.
        quint16 sum = 0;
        for (int i = 0; i < 20; i += 2)
            sum ^= quint16(quint8(out[i]) | (quint8(out[i + 1]) << 8));
        appendWord(out, sum);
    }
    appendWord(out, 1);
    appendWord(out, 9);
    appendWord(out, 0x0300);
    // The size in words covers the 18-byte header and the records but not the placeable header: no
    // records give (18 + 6) / 2 = 12.
    appendLong(out, quint32((18 + body.size()) / 2));
    appendWord(out, 8);
    appendLong(out, largest);
    appendWord(out, 0);
    return out + body;
}

QByteArray encodeGif(const QImage &indexed)
{
    QByteArray out("GIF89a");
    appendWord(out, indexed.width());
    appendWord(out, indexed.height());
    out.append(char(0xF7)); // a global table of 256 colours
    out.append(char(0)).append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < indexed.colorCount() ? indexed.color(i) : qRgb(0, 0, 0);
        out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    out.append(char(0x2C));
    appendWord(out, 0), appendWord(out, 0);
    appendWord(out, indexed.width()), appendWord(out, indexed.height());
    out.append(char(0)).append(char(8));
    // Codes of 9 bits: a clear code before the table would grow to 10 bits keeps them so.
    QByteArray codes;
    quint32 pending = 0;
    int bits = 0, sinceClear = 0;
    // Packs codes from the lowest bit up, with fewer than 8 bits left over: 256 emits 00 and
    // leaves a 1, then 5 makes 1 | 5 << 1 = 0B.
    const auto code = [&](int value) {
        pending |= quint32(value) << bits;
        for (bits += 9; bits >= 8; bits -= 8, pending >>= 8)
            codes.append(char(pending & 0xFF));
    };
    code(256);
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x) {
            // 254 pixels go between clears. A reader adds an entry for each code after the first,
            // from 258 up to 510, so 9 bits still suffice. The count restarts at 1 for the pixel
            // about to be written.
            if (sinceClear++ == 254) {
                code(256);
                sinceClear = 1;
            }
            code(indexed.pixelIndex(x, y));
        }
    code(257);
    if (bits > 0)
        codes.append(char(pending & 0xFF));
    for (int at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out.append(char(block.size())).append(block);
    }
    out.append(char(0)).append(char(0x3B));
    return out;
}

QByteArray encodeRunLengthBmp(const QImage &indexed)
{
    QByteArray pixels;
    for (int y = indexed.height() - 1; y >= 0; --y) { // bottom row first
        for (int x = 0; x < indexed.width();) {
            int run = 1;
            // The count is one byte: 300 equal pixels become runs of 255 and 45. A count of 0
            // would start an escape, so a run has at least one pixel.
            while (x + run < indexed.width() && run < 255 &&
                   indexed.pixelIndex(x + run, y) == indexed.pixelIndex(x, y))
                ++run;
            pixels.append(char(run)).append(char(indexed.pixelIndex(x, y)));
            x += run;
        }
        pixels.append(char(0)).append(char(0)); // end of line
    }
    pixels.append(char(0)).append(char(1)); // end of bitmap
    QByteArray out("BM");
    const quint32 bitsAt = 14 + 40 + 256 * 4;
    appendLong(out, bitsAt + quint32(pixels.size()));
    appendLong(out, 0);
    appendLong(out, bitsAt);
    appendLong(out, 40);
    appendLong(out, quint32(indexed.width()));
    appendLong(out, quint32(indexed.height()));
    appendWord(out, 1);
    appendWord(out, 8);
    appendLong(out, 1); // 8-bit runs
    appendLong(out, quint32(pixels.size()));
    appendLong(out, 2835), appendLong(out, 2835);
    appendLong(out, 256), appendLong(out, 0);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < indexed.colorCount() ? indexed.color(i) : qRgb(0, 0, 0);
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(0));
    }
    return out + pixels;
}

} // namespace fixtures
