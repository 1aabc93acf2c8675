#pragma once

#include <QIcon>
#include <QPixmap>

#include <string_view>

// Ready-made icons and pixmaps of the built-in pictures (resources/ResourceNames.h).

namespace vantrel {

// Registers the built-in pictures with Qt's resource system. The GUI library is
// static, so nothing links its resources in unless some code asks for them;
// every function here calls it, and it may be called any number of times.
void ensurePictures();

// The icon for a picture name ("bluedisk.ICO", "LA.ICO"); letter tiles carry their
// checked picture as QIcon::On. A null icon for an unknown name.
QIcon pictureIcon(std::string_view name);

// The picture at its natural size in device-independent pixels, drawn sharp for
// `devicePixelRatio`. A null pixmap for an unknown name.
QPixmap picturePixmap(std::string_view name, qreal devicePixelRatio = 1.0);
// The picture drawn to `size` device-independent pixels (aspect ratio not kept).
QPixmap picturePixmap(std::string_view name, const QSize &size, qreal devicePixelRatio);

} // namespace vantrel
