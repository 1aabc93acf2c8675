#pragma once

#include "platform/images/PictureFileReader.h"

#include <QHash>
#include <QIcon>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QWaitCondition>

#include <deque>

// Pictures as layouts and entries name them: a built-in picture by the name the
// windows use ("bluedisk.ICO", "LA.ICO", "noimage.gif"; see resources/ResourceNames.h),
// else a picture file on disk.

namespace vantrel::gui {

// The picture at its natural size; null when it is neither built in nor readable.
QPixmap loadPicture(const QString &name);
// The centre of the picture, at most `centreAtMost` pixels (all of it when invalid), with the
// whole picture's size in `natural`: a picture box cut smaller decodes only what it shows.
// A picture the decoder below has ready is taken from it; any other is decoded here.
QPixmap loadPicture(const QString &name, const QSize &centreAtMost, QSize &natural);
// The icon of a picture; letter tiles carry their checked picture. Null when unknown.
QIcon loadIcon(const QString &name);

// Decodes picture files on threads of its own, so that a slow picture never holds a window
// up: a window asks for a picture, waits a moment for it (most are ready by then, and show
// with the rest of the window), and otherwise shows it once `decoded` reports it.
class PictureDecoder : public QObject {
    Q_OBJECT

public:
    // The program's decoder, owned by the application object.
    static PictureDecoder &instance();
    ~PictureDecoder() override;

    // Starts decoding `path` (its centre at most `centreAtMost` pixels, all of it when
    // invalid) unless it is decoded or on its way. Waits up to patience() for it; true when
    // it is ready, and then loadPicture takes it.
    bool request(const QString &path, const QSize &centreAtMost);
    bool isReady(const QString &path, const QSize &centreAtMost);
    // Drops what was asked for and is no longer wanted: not begun, it is never decoded.
    void forget(const QString &path, const QSize &centreAtMost);
    // The decoded picture, taken out of the decoder; false when it is not ready.
    bool take(const QString &path, const QSize &centreAtMost, images::PictureFile &file);

    // How long request() waits, in milliseconds (tests set 0 to see pictures arrive later).
    int patience() const { return m_patience; }
    void setPatience(int milliseconds) { m_patience = milliseconds; }
    // Waits until nothing is being decoded (tests, and the end of the program).
    void waitForDone();

signals:
    // On the window's thread, once a requested picture is ready.
    void decoded(const QString &path, const QSize &centreAtMost);

private:
    explicit PictureDecoder(QObject *parent);
    static QString key(const QString &path, const QSize &centreAtMost);
    void decode(const QString &path, const QSize &centreAtMost);

    QThreadPool m_pool;
    QMutex m_mutex;
    QWaitCondition m_arrived;
    QSet<QString> m_wanted;                      // asked for, not yet decoded
    QHash<QString, images::PictureFile> m_ready; // decoded, not yet taken
    std::deque<QString> m_readyOrder;            // oldest first, so that few are kept
    int m_patience = 100;
};

} // namespace vantrel::gui
