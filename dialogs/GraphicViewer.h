#pragma once

#include <QSize>
#include <QString>

class QWidget;

// VIEWGRAPHIC: an entry's picture file at its natural size, in a window sized to it (at least
// 100 x 60 dialog units for the picture, with the OK button centred below it). A picture that
// cannot be read leaves the window empty.

namespace vantrel {

// The window's client size and the OK button's place, in dialog units, for a picture of
// `picture` dialog units (an invalid or empty size for none).
struct ViewerLayout {
    int width = 0;
    int height = 0;
    int okX = 0;
    int okY = 0;
};
ViewerLayout viewerLayout(const QSize &picture);

void VIEWGRAPHIC(const QString &pictureFile, QWidget *parent = nullptr);

} // namespace vantrel
