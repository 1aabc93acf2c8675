#include "platform/gui/PictureLoader.h"

#include "platform/gui/BuiltInPictures.h"
#include "platform/images/PictureFileReader.h"


namespace vantrel::gui {

QPixmap loadPicture(const QString &name)
{
    QSize natural;
    return loadPicture(name, QSize(), natural);
}

QPixmap loadPicture(const QString &name, const QSize &centreAtMost, QSize &natural)
{
    natural = QSize();
    if (name.trimmed().isEmpty())
        return {};
    const QByteArray utf8 = name.toUtf8();
    const QPixmap builtIn = picturePixmap(std::string_view(utf8.constData(), utf8.size()));
    if (!builtIn.isNull()) {
        natural = builtIn.size();
        return builtIn;
    }
    images::PictureFile file = images::readPictureFile(name, centreAtMost);
    if (file.isNull())
        return {};
    natural = file.naturalSize;
    // Moved in: the pixmap may take the image's pixels over instead of copying them.
    return QPixmap::fromImage(std::move(file.image));
}

QIcon loadIcon(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    const QIcon builtIn = pictureIcon(std::string_view(utf8.constData(), utf8.size()));
    if (!builtIn.isNull())
        return builtIn;
    const QPixmap pixmap = loadPicture(name);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace vantrel::gui
