// vantrel_start_probe START_NS: starts the program's window as a user's start does (the splash
// closed by its own timer, the collection named in the settings opened and read), and once the
// list has been painted with its rows prints how long that took since START_NS (the parent's
// steady clock before it started this process), the peak resident size a second later, when
// the splash closed and when the main window first painted anything after it (milliseconds
// since START_NS).

#include "app/MainWindow.h"
#include "platform/gui/QtPlatform.h"
#include "platform/services/PlatformServices.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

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
        if (event->type() == QEvent::Hide && m_splashClosedMs < 0 &&
            watched->objectName() == QLatin1String("P1$WINDOW"))
            m_splashClosedMs = sinceStart();
        if (m_seen || event->type() != QEvent::Paint)
            return false;
        if (m_splashClosedMs >= 0 && m_windowPaintMs < 0 && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window()->objectName() != QLatin1String("P1$WINDOW"))
            m_windowPaintMs = sinceStart();
        auto *view = qobject_cast<QAbstractItemView *>(watched->parent());
        if (view == nullptr || view->objectName() != QLatin1String("?KESTRUMLIST") ||
            view->model() == nullptr || view->model()->rowCount() == 0)
            return false;
        m_seen = true;
        const double ms = sinceStart();
        // A second with the collection open, for what the window holds once it has settled.
        QTimer::singleShot(1000, [ms, splash = m_splashClosedMs, window = m_windowPaintMs] {
            std::printf("%.1f %lld %.1f %.1f\n", ms, peakResidentBytes(), splash, window);
            std::fflush(stdout);
            std::_Exit(0);
        });
        return false;
    }

private:
    double sinceStart() const { return static_cast<double>(steadyNanoseconds() - m_start) / 1e6; }

    std::int64_t m_start;
    bool m_seen = false;
    double m_splashClosedMs = -1;
    double m_windowPaintMs = -1;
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
