/*
 * Starts one main window on first request and hands the same one to later callers until
 * endMainWindowSession takes it down. All state sits in g_session, including a failed start, so
 * later benchmarks are skipped at once instead of trying again.
 */
#include "bench/MainWindowSession.h"

#include "app/MainWindow.h"
#include "bench/BenchSupport.h"
#include "data/services/FieldCaptions.h"
#include "platform/store/SettingsFile.h"
#include "support/ScriptedPlatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace vantrel::bench {

namespace {

// Members are destroyed in reverse order, so the window goes before the timer and the scripted
// platform it runs with.
struct Session {
    ScriptedPlatform platform;
    QTimer modalCloser;
    std::unique_ptr<MainWindow> main;
    bool failed = false;
};

std::unique_ptr<Session> g_session;

} // namespace

MainWindow *mainWindowSession(benchmark::State &state)
{
    if (g_session && g_session->main)
        return g_session->main.get();
    if (g_session && g_session->failed) {
        state.SkipWithError("the main window did not start");
        return nullptr;
    }
    // The session, and with it the scripted platform, has to exist before the window is made and
    // started.
    g_session = std::make_unique<Session>();
    const QString work = workPath("mainwindow.vtl");
    if (!copyFile(benchFiles().collection, work) ||
        !writeSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), work,
                      QString::fromLatin1(kSettingsFileName))) {
        g_session->failed = true;
        state.SkipWithError("cannot prepare the main window's collection and settings");
        return nullptr;
    }
    // A notice or message that opens modally would stop the run: close it.
    g_session->modalCloser.setInterval(10);
    // A modal box runs its own event loop, so the timer still fires while the caller is blocked in
    // it.
    QObject::connect(&g_session->modalCloser, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    g_session->modalCloser.start();

    // The window stays in a local pointer until its entries are checked; on failure it is shut
    // down and destroyed on return, and g_session->main remains null.
    auto main = std::make_unique<MainWindow>();
    main->setSplashWait(false);
    main->setOpenSize(QSize(600, 380));
    main->startUp();
    QCoreApplication::processEvents();
    if (!main->isCollectionOpen() || main->list().totalEntries() != benchFiles().entries) {
        g_session->failed = true;
        main->shutDown();
        state.SkipWithError("the main window did not load the collection");
        return nullptr;
    }
    g_session->main = std::move(main);
    return g_session->main.get();
}

void endMainWindowSession()
{
    if (!g_session)
        return;
    // A session whose start failed has no window to shut down, but its timer and work file still
    // need clearing.
    if (g_session->main)
        g_session->main->shutDown();
    g_session.reset();
    QFile::remove(workPath("mainwindow.vtl"));
}

// Acts on a session that already exists, so call mainWindowSession first: a session started later
// has its timer running. Guards do not nest, as the end of an inner one restarts the timer.
ModalsLeftOpen::ModalsLeftOpen()
{
    if (g_session)
        g_session->modalCloser.stop();
}

ModalsLeftOpen::~ModalsLeftOpen()
{
    if (g_session)
        g_session->modalCloser.start();
}

} // namespace vantrel::bench
