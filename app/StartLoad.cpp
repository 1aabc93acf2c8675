// The collection read on a thread of its own (BackgroundLoad): at start-up while the splash
// shows, and when File > Open or Open Recent switches collections. While it goes on the window
// shows its progress over the empty list, paints and can be closed, and takes no command until
// the lists are there.

#include "app/MainControls.h"
#include "app/MainWindow.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <chrono>
#include <utility>

namespace vantrel {

namespace {

constexpr int kProgressIntervalMs = 100;
// A read that ends within this time shows no progress (nor the window greyed).
constexpr std::chrono::milliseconds kNoProgressWithin{100};

} // namespace

bool MainWindow::beginStartLoad(const QString &named)
{
    // Only the collection the settings name: the other starts (the command line's file, the
    // example, a new file) may have questions to ask before anything is read.
    if (!m_loadInBackground.value_or(m_splashWait) || !m_startCollection.isEmpty() ||
        named.trimmed().isEmpty() || m_collection.isOpen())
        return false;
    m_collection.KESTRUMFILE = named;
    startBackgroundLoad(true);
    return true;
}

void MainWindow::openInBackground(std::function<void()> afterwards)
{
    // The file the choice named, the previous one closed: its outcome as OPENKESTRUM's.
    if (!m_loadInBackground.value_or(m_splashWait) || m_collection.file().isOpen() ||
        m_collection.KESTRUMFILE.trimmed().isEmpty()) {
        OPENKESTRUM();
        if (afterwards)
            afterwards();
        return;
    }
    startBackgroundLoad(false, std::move(afterwards));
    showBackgroundLoad();
}

void MainWindow::startBackgroundLoad(bool startUp, std::function<void()> afterwards)
{
    m_loadIsStartUp = startUp;
    m_afterLoad = std::move(afterwards);
    m_loadShown = false;
    resetForReload();
    const QString named = m_collection.KESTRUMFILE;
    // From here until the read is done, its thread alone touches the collection.
    m_list.showNoRows();
    const std::uint64_t number = ++m_loadNumber;
    m_backgroundLoad = std::make_unique<BackgroundLoad>(m_collection, named, [this, number] {
        QMetaObject::invokeMethod(
            m_window.get(),
            [this, number] {
                if (m_backgroundLoad && m_loadShown && number == m_loadNumber)
                    finishBackgroundLoad();
            },
            Qt::QueuedConnection);
    });
}

void MainWindow::showBackgroundLoad()
{
    m_loadShown = true;
    // A read that ends about as soon as it began shows no progress: the window would only
    // flash grey.
    if (m_backgroundLoad->waitFor(kNoProgressWithin))
        finishBackgroundLoad();
    else
        setLoadProgressShown(true);
}

void MainWindow::finishBackgroundLoad()
{
    m_backgroundLoad->wait();
    const std::unique_ptr<BackgroundLoad> load = std::move(m_backgroundLoad);
    const std::function<void()> afterwards = std::exchange(m_afterLoad, {});
    setLoadProgressShown(false);
    std::optional<StoreError> failure;
    if (load->openCode() == StoreCode::NoError) {
        noteCollectionOpened();
        showLoad(load->result());
        showLoadedCollection();
    } else {
        // Not opened as it stands (locked, keys to rebuild, refused): the usual open says
        // why, and asks before it repairs anything.
        failure = reloadCollection();
    }
    // At start-up New focused; what went wrong said over the finished window.
    if (m_loadIsStartUp)
        m_window->focus(mainctl::New);
    m_window->display();
    if (failure)
        reportOpenFailure(*failure);
    if (m_loadIsStartUp)
        reportSettingsFault();
    if (afterwards)
        afterwards();
}

void MainWindow::stopBackgroundLoad()
{
    if (!m_backgroundLoad)
        return;
    // The file is closed and the purge the read began is taken back.
    m_backgroundLoad->stop();
    m_backgroundLoad.reset();
    m_afterLoad = nullptr;
    setLoadProgressShown(false);
}

void MainWindow::setLoadProgressShown(bool shown)
{
    auto *frame = m_window->findChild<QMainWindow *>();
    if (shown && !m_loadProgress)
        m_focusBeforeLoad = m_window->focusWidget();
    for (QWidget *part :
         {static_cast<QWidget *>(m_window->menuBar()), static_cast<QWidget *>(m_window->toolBar()),
          frame ? frame->centralWidget() : nullptr}) {
        if (part)
            part->setEnabled(!shown);
    }
    if (!shown) {
        if (m_loadProgress) {
            m_loadProgress.reset();
            QGuiApplication::restoreOverrideCursor();
        }
        m_list.refreshList();
        // Back where the user was, as after a modal window: no new selection of a control.
        if (m_focusBeforeLoad && m_focusBeforeLoad->isEnabled())
            m_focusBeforeLoad->setFocus(Qt::ActiveWindowFocusReason);
        m_focusBeforeLoad = nullptr;
        return;
    }
    if (m_loadProgress || !frame)
        return;
    // Over the empty list, on the frame, which stays enabled: the bar is drawn as live.
    auto *bar = new QProgressBar(frame);
    bar->setObjectName(QStringLiteral("?LOADPROGRESS"));
    bar->setRange(0, 100);
    bar->setFormat(QStringLiteral("Reading the collection: %p%"));
    bar->setAlignment(Qt::AlignCenter);
    m_loadProgress.reset(bar);
    auto follow = [this, bar, frame] {
        if (m_backgroundLoad)
            bar->setValue(static_cast<int>(m_backgroundLoad->progress() * 100.0));
        QWidget *list = m_window->control(mainctl::KestrumList);
        if (!list)
            return;
        const QRect area(list->mapTo(frame, QPoint(0, 0)), list->size());
        const int height = bar->sizeHint().height();
        bar->setGeometry(area.left() + 8, area.center().y() - height / 2,
                         std::max(area.width() - 16, 0), height);
    };
    follow();
    bar->show();
    bar->raise();
    auto *timer = new QTimer(bar);
    QObject::connect(timer, &QTimer::timeout, bar, follow);
    timer->start(kProgressIntervalMs);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
}

} // namespace vantrel
