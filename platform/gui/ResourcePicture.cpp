/*
 * Finds a picture by name, asking the built-in set first, so a built-in name wins over a file
 * called the same.
 */
#include "platform/gui/ResourcePicture.h"

#include "dialogs/Pictures.h"

#include <QImageReader>

namespace vantrel::gui {

QPixmap loadPicture(const QString &name)
{
    if (name.trimmed().isEmpty())
        return {};
    const QByteArray utf8 = name.toUtf8();
    const QPixmap builtIn = picturePixmap(std::string_view(utf8.constData(), utf8.size()));
    if (!builtIn.isNull())
        return builtIn;
    QImageReader reader(name);
    // Applies the orientation stored in the file, and must be set before read().
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QIcon loadIcon(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    const QIcon builtIn = pictureIcon(std::string_view(utf8.constData(), utf8.size()));
    if (!builtIn.isNull())
        return builtIn;
    // Looks up the built-in pictures once more, then the disk.
    const QPixmap pixmap = loadPicture(name);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace vantrel::gui
