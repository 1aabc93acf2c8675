#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

// A player for Windows Metafiles (.WMF): the drawing records that pictures saved by drawing and
// office programs use — pens, brushes and fonts, lines, rectangles, ellipses, polygons, text and
// embedded bitmaps — drawn with QPainter. Records it does not know are skipped.
// Debian's libwmf would add a C library with a long history of security fixes for a handful of
// records; this player checks every count against the record that holds it instead.

namespace vantrel::images {

// Sides above this are scaled down so the picture fits; a metafile has no natural pixel size
// beyond what its header claims.
inline constexpr int kWmfMaxSide = 4096;

// The size the picture is drawn at (96 pixels to the inch when the file says how many of its
// units make an inch), or an invalid size with `error` set.
QSize wmfSize(QByteArrayView data, QString *error = nullptr);

// The picture drawn on white; a null image with `error` set when it cannot be read.
QImage playWmf(QByteArrayView data, QString *error = nullptr);

} // namespace vantrel::images
