// vantrel_viewer_memory PICTURE: opens the picture viewer on PICTURE, closes it once shown and
// prints by how many bytes the process's peak resident size rose over its size before.

#include "dialogs/GraphicViewer.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
long long statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').value(0).toLongLong() *
                   1024;
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantrel_viewer_memory PICTURE\n");
        return 2;
    }
    // Fonts, styles and the window system are set up by a first small window.
    vantrel::viewerLayout({});
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(20);
    vantrel::VIEWGRAPHIC(QString(), nullptr);
    const long long before = statusBytes("VmRSS");
    vantrel::VIEWGRAPHIC(QString::fromLocal8Bit(argv[1]), nullptr);
    const long long peak = statusBytes("VmHWM");
    if (before < 0 || peak < 0)
        return 1;
    std::printf("%lld\n", peak - before);
    return 0;
}
