#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// Small picture files made byte by byte for the readers' tests and the benchmarks:
// PCX files of every depth the reader knows and Windows Metafiles of a few records.

namespace fixtures {

struct Pcx {
    int bits = 8;
    int planes = 1;
    int width = 1;
    int height = 1;
    int bytesPerLine = 0;  // per plane; 0: the least the width needs, rounded up to even
    QByteArray lines;      // every line of every plane, bytesPerLine * planes per line
    QList<QColor> palette; // header palette (up to 16) or, for 8 bits in one plane, 256
    bool runLength = true;
};

int pcxBytesPerLine(const Pcx &picture);
QByteArray encodePcx(const Pcx &picture);

// A Windows Metafile with a placeable header over `width` x `height` units at 96 units per inch,
// holding the records given (each a function number and its parameter words).
struct WmfRecord {
    quint16 function;
    QList<qint16> params;
};
QByteArray encodeWmf(int width, int height, const QList<WmfRecord> &records, bool placeable = true);

// A GIF of an indexed picture (Format_Indexed8), its codes written without compression.
QByteArray encodeGif(const QImage &indexed);
// A BMP of an indexed picture in 8-bit run-length encoding, one run per row and colour.
QByteArray encodeRunLengthBmp(const QImage &indexed);

// Colour references of the metafile format as two parameter words.
QList<qint16> colourWords(const QColor &colour);

} // namespace fixtures
