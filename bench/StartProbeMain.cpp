// vantrel_start_probe START_NS: starts the program's window as a user's start does (the splash
// closed by its own timer, the collection named in the settings opened and read), and once the
// list has been painted with its rows prints how long that took since START_NS (the parent's
// steady clock before it started this process) and the peak resident size a second later.

#include "app/MainWindow.h"
#include "platform/services/PlatformServices.h"
#include "platform/gui/QtPlatform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

long long peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

std::int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits for the list's first paint with rows in it: the moment the window is of use.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::int64_t start) : m_start(start) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || event->type() != QEvent::Paint)
            return false;
        auto *view = qobject_cast<QAbstractItemView *>(watched->parent());
        if (view == nullptr || view->objectName() != QLatin1String("?KESTRUMLIST") ||
            view->model() == nullptr || view->model()->rowCount() == 0)
            return false;
        m_seen = true;
        const double ms = static_cast<double>(steadyNanoseconds() - m_start) / 1e6;
        // A second with the collection open, for what the window holds once it has settled.
        QTimer::singleShot(1000, [ms] {
            std::printf("%.1f %lld\n", ms, peakResidentBytes());
            std::fflush(stdout);
            std::_Exit(0);
        });
        return false;
    }

private:
    std::int64_t m_start;
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantrel_start_probe START_NS\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FirstPaint watch(std::atoll(argv[1]));
    app.installEventFilter(&watch);
    vantrel::gui::QtPlatform desktop;
    vantrel::platform().setHelpFile(QStringLiteral("Zazar.hlp"));
    vantrel::RAVELMONT();
    std::fprintf(stderr, "the window closed before its list was painted\n");
    return 1;
}
