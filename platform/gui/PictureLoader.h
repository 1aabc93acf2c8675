#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Pictures as layouts and entries name them: a built-in picture by the name the
// windows use ("bluedisk.ICO", "LA.ICO", "noimage.gif"; see resources/ResourceNames.h),
// else a picture file on disk.

namespace vantrel::gui {

// The picture at its natural size; null when it is neither built in nor readable.
QPixmap loadPicture(const QString &name);
// The centre of the picture, at most `centreAtMost` pixels (all of it when invalid), with the
// whole picture's size in `natural`: a picture box cut smaller decodes only what it shows.
QPixmap loadPicture(const QString &name, const QSize &centreAtMost, QSize &natural);
// The icon of a picture; letter tiles carry their checked picture. Null when unknown.
QIcon loadIcon(const QString &name);

} // namespace vantrel::gui
