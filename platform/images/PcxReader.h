#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// Reader of PC Paintbrush (.PCX) picture files: 1 bit in one plane (black and white), 1 bit in
// four planes and 4 bits in one plane (16 colours of the header's palette), 2 bits (4 colours),
// 8 bits in one plane (256 colours of the palette at the end of the file, grey without one) and
// 8 bits in three planes (24-bit colour) or four (with opacity). Qt has no reader for the format.
//
// Every count in the file is checked before it is used: a file that lies about its size, ends
// early or claims more pixels than kPcxMaxPixels gives an error, never a read past its end.

namespace vantrel::images {

inline constexpr qint64 kPcxMaxPixels = qint64(100) * 1000 * 1000;

struct PcxHeader {
    int bitsPerPixel = 0;
    int planes = 0;
    int bytesPerLine = 0; // per plane
    bool runLength = true;
    QSize size;
};

// The header of `data`, or an error text in `error`.
bool readPcxHeader(QByteArrayView data, PcxHeader &header, QString *error = nullptr);

// The picture in `data`; with a valid `part` only that rectangle of it (clipped to the picture),
// decoding no row below it. A null image with `error` set when the file cannot be read.
QImage readPcx(QByteArrayView data, const QRect &part = {}, QString *error = nullptr);

} // namespace vantrel::images
