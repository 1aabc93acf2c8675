/*
 * Turns the name of a built-in picture into a QIcon or a QPixmap. Each lookup registers the
 * resources first, then asks the picture table for a resource path, and a name the table lacks
 * gives a null result. A vector picture is rendered in physical pixels and then tagged with the
 * device ratio, so that it is laid out at its logical size.
 */
#include "platform/gui/BuiltInPictures.h"

#include "resources/ResourceNames.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerPictureResources()
{
    Q_INIT_RESOURCE(pictures);
}

namespace vantrel {

namespace {

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

void ensurePictures()
{
    // Initialising the static runs the registration on the first call; later calls find it done
    // and skip it.
    static const bool registered = (registerPictureResources(), true);
    (void)registered;
}

QIcon pictureIcon(std::string_view name)
{
    ensurePictures();
    const pictures::Picture *picture = pictures::find(name);
    if (!picture)
        return {};
    QIcon icon(toQString(picture->resource));
    if (!picture->checked.empty())
        icon.addFile(toQString(picture->checked), QSize(), QIcon::Normal, QIcon::On);
    return icon;
}

QPixmap picturePixmap(std::string_view name, qreal devicePixelRatio)
{
    return picturePixmap(name, QSize(), devicePixelRatio);
}

QPixmap picturePixmap(std::string_view name, const QSize &size, qreal devicePixelRatio)
{
    ensurePictures();
    const std::string_view resource = pictures::resourceFor(name);
    if (resource.empty())
        return {};
    QString path = toQString(resource);
    // Drawn to a size, a bitmap with a vector source beside it is drawn from that source.
    if (size.isValid() && path.endsWith(QLatin1String(".png"))) {
        const QString vector = path.left(path.size() - 4) + QStringLiteral(".svg");
        if (QFile::exists(vector))
            path = vector;
    }
    if (!path.endsWith(QLatin1String(".svg"))) {
        QPixmap pixmap(path);
        if (size.isValid() && !pixmap.isNull()) {
            pixmap = pixmap.scaled(size * devicePixelRatio, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
            pixmap.setDevicePixelRatio(devicePixelRatio);
        }
        return pixmap;
    }

    QSvgRenderer renderer(path);
    const QSize logical = size.isValid() ? size : renderer.defaultSize();
    // Logical size times ratio gives the pixels: 16 x 16 at 2.0 makes a 32 x 32 pixmap, which
    // still measures 16 x 16 once the ratio is set.
    QPixmap pixmap(logical * devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace vantrel
