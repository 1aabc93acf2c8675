#include "platform/gui/PictureLoader.h"

#include "platform/gui/BuiltInPictures.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMutexLocker>

namespace vantrel::gui {

namespace {

// Decoded pictures nobody took (the entry was left before they arrived) are let go beyond this.
constexpr std::size_t kKeptPictures = 4;

} // namespace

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
    images::PictureFile file;
    if (!PictureDecoder::instance().take(name, centreAtMost, file))
        file = images::readPictureFile(name, centreAtMost);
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

PictureDecoder &PictureDecoder::instance()
{
    static PictureDecoder *decoder = new PictureDecoder(QCoreApplication::instance());
    return *decoder;
}

PictureDecoder::PictureDecoder(QObject *parent) : QObject(parent)
{
    // One picture for the form and one for the viewer can be decoded side by side.
    m_pool.setMaxThreadCount(2);
    // Decoders use fonts and image plugins, which the application takes down before its
    // children: nothing may be decoding by then.
    if (parent)
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            m_pool.clear();
            m_pool.waitForDone();
        });
}

PictureDecoder::~PictureDecoder()
{
    m_pool.clear();
    m_pool.waitForDone();
}

// A file changed since it was decoded is decoded anew.
QString PictureDecoder::key(const QString &path, const QSize &centreAtMost)
{
    const QFileInfo file(path);
    return QStringLiteral("%1x%2 %3 %4:")
               .arg(centreAtMost.width())
               .arg(centreAtMost.height())
               .arg(file.size())
               .arg(file.lastModified().toMSecsSinceEpoch()) +
           path;
}

bool PictureDecoder::request(const QString &path, const QSize &centreAtMost)
{
    const QString id = key(path, centreAtMost);
    QMutexLocker lock(&m_mutex);
    if (!m_ready.contains(id) && !m_wanted.contains(id)) {
        m_wanted.insert(id);
        m_pool.start([this, path, centreAtMost] { decode(path, centreAtMost); });
    }
    const QDeadlineTimer deadline(m_patience);
    while (!m_ready.contains(id) && !deadline.hasExpired())
        if (!m_arrived.wait(&m_mutex, deadline))
            break;
    return m_ready.contains(id);
}

bool PictureDecoder::isReady(const QString &path, const QSize &centreAtMost)
{
    QMutexLocker lock(&m_mutex);
    return m_ready.contains(key(path, centreAtMost));
}

void PictureDecoder::forget(const QString &path, const QSize &centreAtMost)
{
    QMutexLocker lock(&m_mutex);
    m_wanted.remove(key(path, centreAtMost));
}

bool PictureDecoder::take(const QString &path, const QSize &centreAtMost, images::PictureFile &file)
{
    const QString id = key(path, centreAtMost);
    QMutexLocker lock(&m_mutex);
    const auto found = m_ready.find(id);
    if (found == m_ready.end())
        return false;
    file = std::move(*found);
    m_ready.erase(found);
    std::erase(m_readyOrder, id);
    return true;
}

void PictureDecoder::waitForDone()
{
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

// On a thread of the pool.
void PictureDecoder::decode(const QString &path, const QSize &centreAtMost)
{
    const QString id = key(path, centreAtMost);
    {
        QMutexLocker lock(&m_mutex);
        if (!m_wanted.contains(id))
            return; // forgotten before it began
    }
    images::PictureFile file = images::readPictureFile(path, centreAtMost);
    {
        QMutexLocker lock(&m_mutex);
        m_wanted.remove(id);
        m_ready.insert(id, std::move(file));
        std::erase(m_readyOrder, id);
        m_readyOrder.push_back(id);
        while (m_readyOrder.size() > kKeptPictures) {
            m_ready.remove(m_readyOrder.front());
            m_readyOrder.pop_front();
        }
    }
    m_arrived.wakeAll();
    QMetaObject::invokeMethod(
        this, [this, path, centreAtMost] { emit decoded(path, centreAtMost); },
        Qt::QueuedConnection);
}

} // namespace vantrel::gui
