#pragma once

#include <QSize>
#include <QString>

class QWidget;

// VIEWGRAPHIC: an entry's picture file at its natural size, in a window sized to it (at least
// 100 x 60 dialog units for the picture, with the OK button centred below it). A picture that
// cannot be read leaves the window empty. The window stays within the screen's working area:
// a larger picture is shown at its natural size under scroll bars.

namespace vantrel {

// The window's client size and the OK button's place, in dialog units, for a picture of
// `picture` dialog units (an invalid or empty size for none). With a valid `available` (the
// most the client area may take of the screen) the picture's part of the window is cut to fit,
// and scrolls: `scrollBar` is the breadth of a scroll bar, which a picture scrolling one way
// needs beside it the other way. The picture's part is the client area above its last 30 units.
struct ViewerLayout {
    int width = 0;
    int height = 0;
    int okX = 0;
    int okY = 0;
    bool scrollsAcross = false;
    bool scrollsDown = false;
};
ViewerLayout viewerLayout(const QSize &picture, const QSize &available = {}, int scrollBar = 0);

void VIEWGRAPHIC(const QString &pictureFile, QWidget *parent = nullptr);

} // namespace vantrel
