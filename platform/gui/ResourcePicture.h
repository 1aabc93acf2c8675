#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's built-in pictures. A layout names them as the program always has
// ("bluedisk.ICO", "LA.ICO", "noimage.gif"); they live in the resources as
// ":/pictures/<name without extension>.svg" (or .png / .gif). Any other name is a
// picture file on disk.

namespace vantrel::gui {

// The resource path for a built-in picture name, or empty when there is none.
QString resourcePicturePath(const QString &name);
// A built-in picture, else the file of that name; null when neither can be read.
QPixmap loadPicture(const QString &name);
QIcon loadIcon(const QString &name);

} // namespace vantrel::gui
