#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

// Reading the picture file an entry names (MOV:GRAPHICFILE): GIF, JPEG, BMP, ICO, PNG and every
// other format Qt has a plugin for, PCX and WMF through readers of our own. The format is told
// by the file's contents, not its name. Files are outside input: a picture larger than
// kMaxPictureSide on a side or kMaxPicturePixels in all is refused before anything is decoded.

namespace vantrel::images {

inline constexpr int kMaxPictureSide = 30000;
inline constexpr qint64 kMaxPicturePixels = qint64(100) * 1000 * 1000;

struct PictureFile {
    QImage image;      // the picture, or the part of it that was asked for
    QSize naturalSize; // the whole picture's size in pixels
    QString error;     // why it could not be read; empty when it was
    bool isNull() const { return image.isNull(); }
};

// The picture at `path`. With a valid `centreAtMost` only its centre, at most that many pixels
// wide and high, is decoded (what a picture box of that size shows of a larger picture).
PictureFile readPictureFile(const QString &path, const QSize &centreAtMost = {});

// Whether `data` holds all that its picture needs, for the formats whose Qt readers hand back a
// picture from a file cut short (BMP, JPEG, GIF, XBM); true for any other.
bool holdsWholePicture(QByteArrayView data);

// The rectangle of a picture of `natural` size that a box of at most `atMost` shows centred.
QRect centrePart(const QSize &natural, const QSize &atMost);

} // namespace vantrel::images
