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
// SaveDC records beyond this depth save nothing (their RestoreDC restores nothing).
inline constexpr int kWmfMaxSavedStates = 1024;

// What one picture may cost. A few hundred bytes of records can ask for shapes millions of
// pixels across, each taking Qt a long time to draw: the player skips shapes reaching far
// beyond the picture, and stops once the area drawn, the records or the time run out.
struct WmfLimits {
    qint64 records = 200000;
    // Pixels drawn in all (each shape's bounds within the picture, bitmaps' own pixels too),
    // as many times the picture's area, but never fewer than minimumArea.
    int areaTimesPicture = 16;
    qint64 minimumArea = qint64(1) << 22;
    int milliseconds = 1000; // 0: no time limit (the fuzzer finds slow inputs by its own)
};

// How the play went, for the readers' tests and the fuzzer.
struct WmfReport {
    qint64 records = 0;   // records read
    qint64 skipped = 0;   // shapes left out because they reach far beyond the picture
    qint64 area = 0;      // pixels drawn, as counted against the limit
    int deepestSave = 0;  // states held by SaveDC at most
    bool stopped = false; // a limit ended the play before the end of the records
};

// The size the picture is drawn at (96 pixels to the inch when the file says how many of its
// units make an inch), or an invalid size with `error` set.
QSize wmfSize(QByteArrayView data, QString *error = nullptr);

// The picture drawn on white; a null image with `error` set when it cannot be read. Once a
// limit is reached the picture holds what was drawn until then.
QImage playWmf(QByteArrayView data, QString *error = nullptr, const WmfLimits &limits = {},
               WmfReport *report = nullptr);

} // namespace vantrel::images
