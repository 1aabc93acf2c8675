// The collection read on a thread of its own beside the main window (BackgroundLoad), its
// progress shown over the empty list.

#include "app/BackgroundLoading.h"

#include "app/MainControls.h"
#include "app/MainWindow.h"
#include "data/gui/StandardMessageBoxes.h"
#include "platform/services/PlatformServices.h"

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

BackgroundLoading::BackgroundLoading(MainWindow &main) : m_main(main) {}

bool BackgroundLoading::offered() const
{
    return m_offered.value_or(m_main.m_splashWait);
}

bool BackgroundLoading::beginAtStart(const QString &named)
{
    // Only the collection the settings name: the other starts (the command line's file, the
    // example, a new file) may have questions to ask before anything is read.
    Collection &collection = m_main.collection();
    if (!offered() || !m_main.m_startCollection.isEmpty() || named.trimmed().isEmpty() ||
        collection.isOpen())
        return false;
    collection.KESTRUMFILE = named;
    start(true, {});
    return true;
}

void BackgroundLoading::openCollection(std::function<void()> afterwards, bool bringsBackTyping)
{
    // The file the choice named, the previous one closed: its outcome as OPENKESTRUM's.
    const Collection &collection = m_main.collection();
    if (!offered() || collection.file().isOpen() || collection.KESTRUMFILE.trimmed().isEmpty()) {
        m_main.OPENKESTRUM();
        if (afterwards)
            afterwards();
        return;
    }
    start(false, std::move(afterwards));
    m_bringsBackTyping = bringsBackTyping;
    show();
}

void BackgroundLoading::start(bool startUp, std::function<void()> afterwards)
{
    m_isStartUp = startUp;
    m_afterLoad = std::move(afterwards);
    m_bringsBackTyping = false;
    m_closeAfterLoad = false;
    m_shown = false;
    m_main.resetForReload();
    Collection &collection = m_main.collection();
    const QString named = collection.KESTRUMFILE;
    // From here until the read is done, its thread alone touches the collection.
    m_main.list().showNoRows();
    m_load = std::make_unique<BackgroundLoad>(collection, named, [this] {
        QMetaObject::invokeMethod(
            &m_main.window(),
            [this] {
                // The read in hand, once done: a message left over from an earlier read can
                // only end the one it finds finished.
                if (m_load && m_load->done() && m_shown && !m_asking)
                    finish();
            },
            Qt::QueuedConnection);
    });
}

void BackgroundLoading::show()
{
    m_shown = true;
    // A read that ends about as soon as it began shows no progress: the window would only
    // flash grey.
    if (m_load->waitFor(kNoProgressWithin))
        finish();
    else
        setProgressShown(true);
}

void BackgroundLoading::finish()
{
    m_load->wait();
    const std::unique_ptr<BackgroundLoad> load = std::move(m_load);
    const std::function<void()> afterwards = std::exchange(m_afterLoad, {});
    setProgressShown(false);
    std::optional<StoreError> failure;
    if (load->openCode() == StoreCode::NoError) {
        m_main.noteCollectionOpened();
        m_main.showLoad(load->result());
        m_main.showLoadedCollection();
    } else {
        // Not opened as it stands (locked, keys to rebuild, refused): the usual open says
        // why, and asks before it repairs anything.
        failure = m_main.reloadCollection();
    }
    // At start-up New focused; what went wrong said over the finished window.
    gui::Window &window = m_main.window();
    if (m_isStartUp)
        window.focus(mainctl::New);
    window.display();
    if (failure)
        m_main.reportOpenFailure(*failure);
    if (m_isStartUp)
        m_main.reportSettingsFault();
    if (afterwards)
        afterwards();
    if (std::exchange(m_closeAfterLoad, false)) {
        // The user said Yes while the read went on: the typing is saved as on any close, and
        // a save that was refused (said why) keeps the window.
        Collection &collection = m_main.collection();
        if (collection.isOpen() && collection.formHoldsTyping() &&
            !m_main.form().leaveShownEntry(LeaveFor::OtherEntry))
            return;
        m_main.fileExit(); // nothing typed is left to ask about
    }
}

bool BackgroundLoading::closeWindow()
{
    if (m_closeAfterLoad)
        return false; // asked already: the run ends once the typing is saved
    if (m_bringsBackTyping) {
        m_asking = true;
        const std::int32_t answer = STANDARDWARNING(33);
        m_asking = false;
        if (answer == Button::Yes)
            m_closeAfterLoad = true;
        if (answer != Button::No) {
            // The read goes on; one that ended while the question was open ends now.
            if (m_load && m_load->done())
                finish();
            return false;
        }
    }
    stop();
    return true;
}

void BackgroundLoading::stop()
{
    if (!m_load)
        return;
    // The file is closed and the purge the read began is taken back.
    m_load->stop();
    m_load.reset();
    m_afterLoad = nullptr;
    setProgressShown(false);
}

void BackgroundLoading::setProgressShown(bool shown)
{
    gui::Window &window = m_main.window();
    auto *frame = window.findChild<QMainWindow *>();
    if (shown && !m_progress)
        m_focusBeforeLoad = window.focusWidget();
    for (QWidget *part :
         {static_cast<QWidget *>(window.menuBar()), static_cast<QWidget *>(window.toolBar()),
          frame ? frame->centralWidget() : nullptr}) {
        if (part)
            part->setEnabled(!shown);
    }
    if (!shown) {
        if (m_progress) {
            m_progress.reset();
            QGuiApplication::restoreOverrideCursor();
        }
        m_main.list().refreshList();
        // Back where the user was, as after a modal window: no new selection of a control.
        if (m_focusBeforeLoad && m_focusBeforeLoad->isEnabled())
            m_focusBeforeLoad->setFocus(Qt::ActiveWindowFocusReason);
        m_focusBeforeLoad = nullptr;
        return;
    }
    if (m_progress || !frame)
        return;
    // Over the empty list, on the frame, which stays enabled: the bar is drawn as live.
    auto *bar = new QProgressBar(frame);
    bar->setObjectName(QStringLiteral("?LOADPROGRESS"));
    bar->setRange(0, 100);
    bar->setFormat(QStringLiteral("Reading the collection: %p%"));
    bar->setAlignment(Qt::AlignCenter);
    m_progress.reset(bar);
    auto follow = [this, bar, frame] {
        if (m_load)
            bar->setValue(static_cast<int>(m_load->progress() * 100.0));
        QWidget *list = m_main.window().control(mainctl::KestrumList);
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
