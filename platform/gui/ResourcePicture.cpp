#include "platform/gui/ResourcePicture.h"

#include <QFileInfo>
#include <QImageReader>

namespace vantrel::gui {

QString resourcePicturePath(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString base = QFileInfo(name).completeBaseName();
    for (const QString &stem : {base, base.toLower()}) {
        for (const char *extension : {".svg", ".png", ".gif"}) {
            const QString path = QStringLiteral(":/pictures/") + stem + QLatin1String(extension);
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return {};
}

QPixmap loadPicture(const QString &name)
{
    const QString resource = resourcePicturePath(name);
    QImageReader reader(resource.isEmpty() ? name : resource);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QIcon loadIcon(const QString &name)
{
    const QString resource = resourcePicturePath(name);
    if (!resource.isEmpty())
        return QIcon(resource);
    const QPixmap pixmap = loadPicture(name);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace vantrel::gui
