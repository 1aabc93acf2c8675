#include "app/MainWindow.h"

#include "app/MainControls.h"
#include "app/MainLayout.h"
#include "data/gui/StandardMessageBoxes.h"
#include "data/record/Cp1252.h"
#include "data/record/StandardDate.h"
#include "data/services/FieldCaptions.h"
#include "data/services/StandardMessages.h"
#include "dialogs/Notices.h"
#include "dialogs/SplashWindow.h"
#include "platform/services/PlatformServices.h"
#include "platform/store/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vantrel {

namespace {

const QString kExampleFile = QStringLiteral("Example.vtl");
const QString kNewFile = QStringLiteral("Newfile.vtl");
const QString kFileFilter = QStringLiteral("Vantrel|*.vtl|ALL|*.*");
const QString kCurrentFileSection = QStringLiteral("CurrentFile");
const QString kCurrentFileKey = QStringLiteral("KestrumFile");
// Where the window was when it was left (QWidget::saveGeometry, in base 64).
const QString kWindowSection = QStringLiteral("Window");
const QString kWindowPlaceKey = QStringLiteral("Place");
const QString kSettingsFile = QString::fromLatin1(kSettingsFileName);
constexpr int kLargeScreenUnits = 429;
constexpr double kLargeScale = 1.55;

int scaled(double designValue)
{
    return static_cast<int>(std::lround(designValue * kLargeScale));
}

// A box with the exclamation icon and an OK button.
void warn(const QString &caption, const QString &text)
{
    platform().message({.text = text,
                        .caption = caption,
                        .icon = MessageIcon::Exclamation,
                        .buttons = Button::Ok,
                        .defaultButton = Button::Ok});
}

} // namespace

MainWindow::MainWindow()
{
    TITLESTRING = QStringLiteral("'Vantrel'").leftJustified(40, QLatin1Char(' '));
    // The collection says when what the commands depend on changed.
    const auto offered = [this] { m_commands.updateCommandState(); };
    QObject::connect(&m_collection, &Collection::undoChanged, &m_collection, offered);
    QObject::connect(&m_collection, &Collection::pendingAddChanged, &m_collection, offered);
}

// shutDown() closed the collection and said so when that failed; the collection's own
// close is left for a window that never got that far.
MainWindow::~MainWindow() = default;

// ---------------------------------------------------------------------------
// Start-up, event loop, shut-down

void MainWindow::startUp()
{
    // The window (it shows, maximised, once the splash has gone).
    gui::WindowSpec layout = mainWindowSpec();
    if (m_openSize.isValid()) {
        layout.maximised = false;
        layout.width = m_openSize.width();
        layout.height = m_openSize.height();
    }
    m_window = std::make_unique<gui::Window>(layout);
    m_window->setProcedure([this](const gui::Event &event) {
        // Until the read on its own thread is done there is nothing to act on; closing the
        // window stops the read and ends the run (after the question typing it is to bring
        // back calls for).
        if (m_loading.isLoading()) {
            if (event.kind == gui::EventKind::CloseWindow) {
                if (m_loading.closeWindow())
                    m_exitRequested = true;
                else
                    m_window->keepOpen();
            }
            return;
        }
        m_commands.dispatch(event);
    });
    m_form.bindControls();
    m_list.bindControls();
    m_picture.acceptPictureDrops();
    m_recent = std::make_unique<RecentCollections>(kSettingsFile);
    m_window->onMenuShow(mainctl::FileRecent, [this] { refreshRecentMenu(); });
    refreshRecentMenu();
    // A save that waits for another copy's export shows it is busy, not frozen. (A wait of
    // the start-up's read on its own thread shows in the read's progress.)
    setStoreWaitHook([](bool waiting) {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });

    // The help file; the exclamation sound.
    platform().setHelpFile(QStringLiteral("vantrel.hlp"));
    platform().play(Sound::Exclamation);

    // Default and current captions.
    m_captions.setDefaults();
    m_captions.load(kSettingsFile);

    // The collection named in the settings is opened and read while the splash shows.
    const bool loadingInBackground = m_loading.beginAtStart(
        readSetting(kCurrentFileSection, kCurrentFileKey, QString(), kSettingsFile));

    // The splash, before the window shows; the window's icon.
    KESTRUMSPLASH(nullptr, m_splashWait);
    m_window->open();
    restoreWindowPlace();
    m_window->setIcon(QStringLiteral("dareveda.ico"));

    // A large screen gets the large layout.
    if (m_window->clientSize().width() > kLargeScreenUnits) {
        RESOLUTION();
        platform().play(Sound::Exclamation);
    }

    // Nothing to save or undo yet; the captions on the menus and the form; the "ALL" tab.
    m_commands.updateCommandState();
    m_commands.FIELDPRINTMENU();
    m_form.FIELDCOMMA();
    m_window->selectTab(mainctl::Sheet, 1);
    if (loadingInBackground) {
        m_loading.show(); // the rest as the read ends
        return;
    }

    // The collection named in the settings, else the example, else a new file.
    bool newFile = false;
    std::optional<StoreError> notMade;
    m_collection.KESTRUMFILE =
        readSetting(kCurrentFileSection, kCurrentFileKey, QString(), kSettingsFile);
    if (!takeStartCollection() && m_collection.KESTRUMFILE.trimmed().isEmpty()) {
        m_collection.KESTRUMFILE = kExampleFile;
        if (m_collection.file().close() != StoreCode::NoError)
            CHECKERROR(QStringLiteral("Can't Close Vantrel"), m_collection.file().error());
        m_collection.file().setPath(m_collection.KESTRUMFILE);
        if (m_collection.file().open(kOpenReadWriteDenyWrite) != StoreCode::NoError) {
            m_collection.KESTRUMFILE = kNewFile;
            // An existing "Newfile.vtl" holds somebody's entries: open it, never replace it.
            if (!QFileInfo::exists(m_collection.KESTRUMFILE)) {
                QString failedStep;
                const StoreError made = makeCollectionFile(failedStep);
                if (made.code == StoreCode::NoError ||
                    QFileInfo::exists(m_collection.KESTRUMFILE)) {
                    // A file that was made, though its header could not be written, is opened.
                    CHECKERROR(failedStep, made);
                    m_commands.updateCommandState();
                    newFile = true;
                } else {
                    notMade = made; // said once below, over the finished window
                }
            }
        }
    }

    // The collection loaded, the window shown with New focused. What went wrong is said over
    // the finished window, never over a half-built one.
    const std::optional<StoreError> openFailure = reloadCollection();
    m_window->focus(mainctl::New);
    m_window->display();
    if (notMade)
        reportNoCollectionMade(*notMade);
    else if (openFailure)
        reportOpenFailure(*openFailure);
    reportSettingsFault();
    if (newFile && !openFailure)
        NEWFILEOPENED(m_window.get());
}

void MainWindow::runLoop()
{
    if (!m_exitRequested)
        m_window->run();
    m_exitRequested = true;
}

void MainWindow::shutDown()
{
    m_loading.stop();
    keepWindowPlace();
    if (m_collection.file().close() != StoreCode::NoError && m_window)
        CHECKERROR(QStringLiteral("Can't Close Vantrel"), m_collection.file().error());
    if (m_window)
        m_window->end();
}

// The layout asks for a maximised window, and it opens so; what is kept is the screen it
// was on and the place and size it takes when the user restores it from maximised.
void MainWindow::restoreWindowPlace()
{
    if (m_openSize.isValid())
        return;
    const QByteArray place = QByteArray::fromBase64(
        readSetting(kWindowSection, kWindowPlaceKey, QString(), kSettingsFile).toLatin1());
    if (place.isEmpty())
        return;
    // Restored first, so that the place is what the window goes back to from maximised
    // (restoreGeometry moves it there, to its screen, and maximises it again). A place that
    // does not read is passed over; one on a screen that has gone comes onto one that is there.
    m_window->showNormal();
    if (!m_window->restoreGeometry(place) || !m_window->isMaximized())
        m_window->showMaximized();
}

void MainWindow::keepWindowPlace()
{
    // The window has been hidden by now; it keeps the place it had.
    if (!m_window || m_openSize.isValid())
        return;
    // A failed write loses only the place.
    static_cast<void>(writeSetting(kWindowSection, kWindowPlaceKey,
                                   QString::fromLatin1(m_window->saveGeometry().toBase64()),
                                   kSettingsFile));
}

void RAVELMONT(const QString &collection)
{
    MainWindow main;
    main.setStartCollection(collection);
    main.startUp();
    main.runLoop();
    main.shutDown();
}

// ---------------------------------------------------------------------------
// The current collection

void MainWindow::CHECKERROR(const QString &caption, const StoreError &error)
{
    if (error.code == StoreCode::NoError)
        return;
    MessageRequest box;
    box.caption = caption;
    box.text = QString(10, QLatin1Char(' ')) + standardErrorText(error);
    // Why a file was refused, or who holds its lock: the code alone does not say.
    if (!error.detail.isEmpty())
        box.text += QLatin1Char('\n') + error.detail;
    box.icon = MessageIcon::Exclamation;
    box.buttons = Button::Ok;
    box.defaultButton = Button::Ok;
    platform().message(box);
}

void MainWindow::createCollectionFile()
{
    QString failedStep;
    const StoreError made = makeCollectionFile(failedStep);
    CHECKERROR(failedStep, made);
}

StoreError MainWindow::makeCollectionFile(QString &failedStep)
{
    RecordFile &file = m_collection.file();
    auto failed = [&](const char *step) {
        failedStep = QString::fromLatin1(step);
        return file.error();
    };
    if (file.close() != StoreCode::NoError)
        return failed("Can't Close Vantrel");
    file.setPath(m_collection.KESTRUMFILE);
    // A step that failed ends it: opening or writing a file that was not made new would
    // put a header record into whatever file already had that name.
    if (file.create() != StoreCode::NoError)
        return failed("Can't Create File");
    if (file.open(kOpenReadWriteDenyWrite) != StoreCode::NoError)
        return failed("Can't Open New File");
    if (m_collection.addHeaderRecord() != StoreCode::NoError) {
        const StoreError added = failed("Can't Add First Record");
        // The file is made: the failure to report is the header's, whatever the close says.
        static_cast<void>(file.close());
        return added;
    }
    if (file.close() != StoreCode::NoError)
        return failed("Can't Close Vantrel");
    return {};
}

void MainWindow::reportNoCollectionMade(const StoreError &error)
{
    warn(QStringLiteral("Can't Create Vantrel File"),
         QStringLiteral("No Vantrel file could be made in %1:\n%2\n\n"
                        "Choose New Vantrel File or Open Vantrel File in the File menu to go on.")
             .arg(QDir::toNativeSeparators(
                      QFileInfo(m_collection.KESTRUMFILE.trimmed()).absolutePath()),
                  standardErrorText(error)));
}

void MainWindow::reportSettingsFault()
{
    const SettingsFile settings(kSettingsFile);
    if (settings.isReadable())
        return;
    warn(QStringLiteral("Settings Not Read"),
         QStringLiteral("The settings file %1 could not be read: %2.\n\n"
                        "The default field names are used, and neither the field names nor the "
                        "current Vantrel file are kept for the next start.")
             .arg(QDir::toNativeSeparators(settings.path()),
                  settings.fault().isEmpty() ? QStringLiteral("unreadable") : settings.fault()));
}

void MainWindow::reportOpenFailure(const StoreError &error)
{
    // The lock file and its holder, when another copy keeps the file, follow the error.
    QString detail = error.detail;
    if (!detail.isEmpty())
        detail.prepend(QLatin1Char('\n'));
    warn(QStringLiteral("Can't Open Vantrel File"),
         QStringLiteral("The Vantrel file %1 could not be opened:\n%2%3\n\n"
                        "Choose New Vantrel File or Open Vantrel File in the File menu to go on.")
             .arg(QDir::toNativeSeparators(m_collection.KESTRUMFILE.trimmed()),
                  standardErrorText(error), detail));
}

void MainWindow::OPENKESTRUM()
{
    if (const std::optional<StoreError> failed = reloadCollection())
        reportOpenFailure(*failed);
}

std::optional<StoreError> MainWindow::reloadCollection()
{
    resetForReload();
    // The open's check of every page runs beside the load; the load's purge waits for it.
    OpenOutcome opened = openCurrentCollection(true);
    LoadResult loaded;
    if (opened.code == StoreCode::NoError) {
        loaded = m_collection.load(m_list.orderKey());
        if (m_collection.file().pageCheck() != StoreCode::NoError) {
            // It found damage: nothing of the load is used, and the file is opened again as
            // without it, which says what is wrong and offers the repair it can make.
            static_cast<void>(m_collection.file().close());
            m_collection.forget();
            opened = openCurrentCollection(false);
            if (opened.code == StoreCode::NoError)
                loaded = m_collection.load(m_list.orderKey());
        }
    }
    std::optional<StoreError> failure;
    if (opened.code == StoreCode::NoError) {
        noteCollectionOpened();
        showLoad(loaded);
    } else if (!opened.halted) {
        // Kept now: what follows leaves errors of its own on the file.
        failure = m_collection.file().error();
    }
    showLoadedCollection();
    return failure;
}

void MainWindow::resetForReload()
{
    // The caption names the file.
    m_window->setCaption(TITLESTRING + QStringLiteral(" (") + m_collection.KESTRUMFILE.trimmed() +
                         QLatin1Char(')'));

    // Back to "ALL" in title order, without tabs of categories or of a find.
    m_list.showAllInTitleOrder();
    m_collection.clearUndo();
    m_collection.forget(); // the load removes a pending add's record
}

OpenOutcome MainWindow::openCurrentCollection(bool checkPagesBesideLoad)
{
    // Through the checked open's repairs: a lock left by a crash is taken over, keys in need
    // of a rebuild are rebuilt when the user says Yes.
    RecordFile &file = m_collection.file();
    file.setPath(m_collection.KESTRUMFILE);
    if (file.isOpen())
        return {};
    file.setPageCheckBesideReads(checkPagesBesideLoad);
    const OpenOutcome opened = openWithRepairs(file);
    file.setPageCheckBesideReads(false);
    return opened;
}

void MainWindow::noteCollectionOpened()
{
    // The settings name it from now on, by its full path: the working folder differs from one
    // start to the next. Unwritten, the next start opens the collection it opened before: nothing
    // of this one is lost, so the user is not stopped for it.
    static_cast<void>(writeSetting(kCurrentFileSection, kCurrentFileKey,
                                   QFileInfo(m_collection.KESTRUMFILE.trimmed()).absoluteFilePath(),
                                   kSettingsFile));
    m_recent->add(m_collection.KESTRUMFILE);
    refreshRecentMenu();
}

void MainWindow::showLoadedCollection()
{
    // A tab per category after "ALL"; the first tab's first row shown.
    m_list.showLoadedCollection();
    m_commands.updateCommandState();
    m_window->display();
}

void MainWindow::showLoad(const LoadResult &loaded)
{
    switch (loaded.outcome) {
    case LoadOutcome::NotOpen:
    case LoadOutcome::Stopped:
        return;
    case LoadOutcome::Damaged:
    case LoadOutcome::Lost:
        reportOpenFailure(loaded.error);
        return;
    case LoadOutcome::Loaded:
        break;
    }
    CHECKERROR(QStringLiteral("Can't Remove Old Records"), loaded.purgeFailure);
    // The superseded versions the undo steps named are gone, and the steps with them.
    m_commands.updateCommandState();
    m_list.refreshList();
}

// ---------------------------------------------------------------------------
// File menu

bool MainWindow::chooseCollection(const QString &title, bool save, QString &path)
{
    FileDialogRequest request;
    request.title = title;
    request.filter = kFileFilter;
    request.save = save;
    request.mustExist = !save;
    QString chosen = path;
    if (!platform().fileDialog(request, chosen))
        return false;
    path = chosen;
    return true;
}

// Leaving the collection (New, Open, Open Recent, Save As) asks about what was typed, as Exit
// does, once the file is chosen: Cancel leaves everything as it was.
void MainWindow::fileNew()
{
    QString path = m_collection.KESTRUMFILE;
    if (!chooseCollection(QStringLiteral("Create a New Vantrel File"), true, path) ||
        !m_form.confirmUnsavedEntry())
        return;
    m_collection.KESTRUMFILE = path;
    createCollectionFile();
    m_commands.updateCommandState();
    OPENKESTRUM();
}

void MainWindow::fileOpen()
{
    QString path = m_collection.KESTRUMFILE;
    if (!chooseCollection(QStringLiteral("Open a Different Vantrel File"), false, path) ||
        !m_form.confirmUnsavedEntry())
        return;
    m_collection.KESTRUMFILE = path;
    if (m_collection.file().close() != StoreCode::NoError)
        CHECKERROR(QStringLiteral("Can't Close Vantrel"), m_collection.file().error());
    m_loading.openCollection();
}

bool MainWindow::takeStartCollection()
{
    if (m_startCollection.isEmpty())
        return false;
    const QString path = std::exchange(m_startCollection, QString());
    // Read-only: looking must not change the file, nor make one where there is none.
    EntryRecord scratch;
    RecordFile file(scratch);
    file.setPath(path);
    // Keys in need of a rebuild are a repair the open makes after its question, as when
    // the file is chosen in File > Open.
    const int code = file.open(kOpenReadOnlyDenyNone);
    if (code == StoreCode::NoError || code == StoreCode::KeyFileMustBeRebuilt) {
        // Read-only, no transaction: there is nothing a close could fail to keep.
        static_cast<void>(file.close());
        m_collection.KESTRUMFILE = path;
        return true;
    }
    MessageRequest box;
    box.caption = QStringLiteral("Can't Open Vantrel File");
    box.text = QStringLiteral("%1 is not a Vantrel file that can be opened:\n%2")
                   .arg(QDir::toNativeSeparators(path), file.error().text);
    box.icon = MessageIcon::Exclamation;
    platform().message(box);
    return false;
}

void MainWindow::refreshRecentMenu()
{
    QStringList texts;
    std::vector<bool> gone;
    for (const QString &path : m_recent->paths()) {
        // The number gives the item a key of its own; a "&" in a folder name is no key.
        texts << QStringLiteral("&%1 %2")
                     .arg(texts.size() + 1)
                     .arg(QDir::toNativeSeparators(path).replace(QLatin1Char('&'),
                                                                 QLatin1String("&&")));
        gone.push_back(!QFileInfo::exists(path));
    }
    m_window->setMenuList(mainctl::FileRecent, texts, gone);
}

void MainWindow::openRecent(int number)
{
    const QStringList &paths = m_recent->paths();
    if (number < 1 || number > paths.size())
        return;
    const QString path = paths[number - 1];
    if (!QFileInfo::exists(path)) {
        MessageRequest box;
        box.caption = QStringLiteral("Open Recent");
        box.text = QStringLiteral("%1 is no longer there. It has been taken off the list.")
                       .arg(QDir::toNativeSeparators(path));
        box.icon = MessageIcon::Exclamation;
        platform().message(box);
        m_recent->remove(path);
        refreshRecentMenu();
        return;
    }
    if (!m_form.confirmUnsavedEntry())
        return;
    m_collection.KESTRUMFILE = path;
    if (m_collection.file().close() != StoreCode::NoError)
        CHECKERROR(QStringLiteral("Can't Close Vantrel"), m_collection.file().error());
    m_loading.openCollection();
}

void MainWindow::fileSaveAs()
{
    // The copy is made of the file: what is typed goes into it once saved.
    if (!chooseCollection(QStringLiteral("Save Vantrel File As ..."), true, CHANGEFILE) ||
        !m_form.confirmUnsavedEntry())
        return;
    if (m_collection.file().close() != StoreCode::NoError)
        CHECKERROR(QStringLiteral("Can't Close Vantrel"), m_collection.file().error());
    const StoreError copied = RecordFile::copy(m_collection.KESTRUMFILE, CHANGEFILE);
    CHECKERROR(QStringLiteral("Can't Copy Vantrel"), copied);
    // Without a copy there is nothing to switch to: the current collection stays.
    if (copied.code == StoreCode::NoError)
        m_collection.KESTRUMFILE = CHANGEFILE;
    OPENKESTRUM();
}

void MainWindow::fileExit()
{
    if (!m_form.confirmUnsavedEntry())
        return;
    m_exitRequested = true;
    m_window->end();
}

// ---------------------------------------------------------------------------
// Layout

void MainWindow::RESOLUTION()
{
    gui::Window &w = *m_window;
    auto keep = [&w](const QString &name) { return w.position(name); };

    w.setPosition(mainctl::Sheet, scaled(3), scaled(3), scaled(417), scaled(249));
    for (int letter = 1; letter <= 26; ++letter) {
        const QString name = letterUseName(letter);
        const QRect at = keep(name);
        w.setPosition(name, scaled(19 + 13 * (letter - 1)), scaled(235), at.width(), at.height());
    }
    const auto &buttons = toolButtons();
    const int firstButtonX = static_cast<int>(205 * kLargeScale);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const QString name = QString::fromLatin1(buttons[i].useName);
        const QRect at = keep(name);
        w.setPosition(name,
                      static_cast<int>(
                          std::lround(firstButtonX + 25.0 * static_cast<double>(i) * kLargeScale)),
                      static_cast<int>(22 * kLargeScale), at.width(), at.height());
        const QString label = QString::fromLatin1(buttons[i].labelUse);
        w.setPosition(label, scaled(buttons[i].largeLabelX), scaled(42));
    }
    w.setPosition(mainctl::Image, scaled(130), scaled(175), keep(mainctl::Image).width(),
                  keep(mainctl::Image).height());
    w.setPosition(mainctl::ImageButton, scaled(15), scaled(210));
    w.setPosition(mainctl::AddButton, scaled(70), scaled(210));
    w.setPosition(mainctl::KestrumList, scaled(9), scaled(21), scaled(185), scaled(150));
    w.setPosition(mainctl::PanelUse, scaled(199), scaled(58), scaled(213), scaled(173));
    w.setPosition(mainctl::ListByStars, scaled(15), scaled(180));
    w.setPosition(mainctl::TotMov, scaled(15), scaled(195));
    w.setPosition(mainctl::TotalEntries, scaled(80), scaled(195));
    for (const FormField &f : formFields()) {
        w.setPosition(captionUseName(f.slot), scaled(captionX(f)), scaled(f.row + 2), gui::kAuto,
                      scaled(12));
        const bool copyDate = f.field == Field::COPYDATE;
        w.setPosition(fieldUseName(f.field), scaled(copyDate ? 355 : f.x), scaled(f.row),
                      scaled(copyDate ? 50 : f.width), scaled(12));
    }
}

} // namespace vantrel
