/*
 * Runs a real main window in a temporary folder and drives it with simulated clicks. `SetUp` makes
 * that folder current and starts a timer that deals with modal windows, which would otherwise
 * block the call that opened them. A test then prepares collections and settings, calls `start()`,
 * and acts through `trigger()` and the click helpers, which process pending events before
 * returning. `TearDown` stops the timer before it shuts the window down.
 */
#include "MainWindowFixture.h"

#include "data/record/Cp1252.h"
#include "data/record/StandardDate.h"
#include "platform/store/SettingsFile.h"
#include "support/CollectionFiles.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace vantrel;

namespace {

// Text with a character outside code page 1252 turns into an empty string rather than failing the
// test.
std::string bytes(const QString &text)
{
    return cp1252::fromQString(text).value_or(std::string());
}

} // namespace

void MainWindowFixture::SetUp()
{
    QDir::setCurrent(folder.path());
    m_closer.setInterval(10);
    // The timer also fires inside the event loop of a modal window, which is how a test gets past
    // a dialog while its own call is still waiting for it.
    QObject::connect(&m_closer, &QTimer::timeout, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && m_onModal && modal->isVisible()) {
            // The handler is moved out and cleared before it runs. It may open another modal
            // window or call `whenModal()` again, and clearing it afterwards would run it twice or
            // lose the new one.
            const auto act = std::move(m_onModal);
            m_onModal = nullptr;
            modalsShown << modal->objectName();
            act(modal);
            return;
        }
        if (!m_autoClose)
            return;
        if (modal) {
            modalsShown << modal->objectName();
            modal->close();
        }
    });
    m_closer.start();
}

void MainWindowFixture::TearDown()
{
    m_closer.stop();
    // A test may already have released the window itself, so `main` can be null here.
    if (main) {
        main->shutDown();
        main.reset();
    }
}

QString MainWindowFixture::makeCollection(const QString &name,
                                          const std::vector<TestEntry> &entries, bool header,
                                          const QString &headerTitle)
{
    const QString path = folder.file(name);
    std::vector<EntryRecord> records;
    // The header is the first record in the file and is built apart from the entries, with a
    // creation date of today. A collection with one entry thus holds two records.
    if (header) {
        EntryRecord record;
        record.setText(Field::TITLE, bytes(headerTitle));
        record.setLong(Field::CREATEDDATE, today());
        records.push_back(record);
    }
    for (const TestEntry &entry : entries) {
        vantrel::testing::Entry e{bytes(entry.title), bytes(entry.supplier), bytes(entry.category)};
        e.deleted = entry.deleted;
        records.push_back(vantrel::testing::makeRecord(e));
    }
    vantrel::testing::writeRecords(path, records);
    return path;
}

// `file` reads into `record`, so each successful `next()` replaces its contents and the values
// must be copied out before the following one. A file that cannot be opened gives an empty result,
// the same as one without records.
std::vector<std::pair<QString, int>> MainWindowFixture::records(const QString &path)
{
    std::vector<std::pair<QString, int>> out;
    EntryRecord record;
    RecordFile file(record);
    file.setPath(path);
    if (file.open(kOpenReadOnlyDenyNone) != 0)
        return out;
    EXPECT_EQ(file.setFileOrder(), 0);
    while (file.next() == 0)
        out.emplace_back(cp1252::toQString(record.text(Field::TITLE)),
                         record.byteValue(Field::DELETED));
    EXPECT_EQ(file.close(), 0);
    return out;
}

void MainWindowFixture::setSetting(const QString &section, const QString &key, const QString &value)
{
    ASSERT_TRUE(writeSetting(section, key, value, QStringLiteral("Vantrel.ini")));
}

QString MainWindowFixture::setting(const QString &section, const QString &key)
{
    // The marker text tells a key that is absent from one that is present but empty.
    return readSetting(section, key, QStringLiteral("<missing>"), QStringLiteral("Vantrel.ini"));
}

void MainWindowFixture::start(const QSize &openSize)
{
    main = std::make_unique<MainWindow>();
    // The splash and size options are set before `startUp()`, which opens the window.
    main->setSplashWait(false);
    if (openSize.isValid())
        main->setOpenSize(openSize);
    main->startUp();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QCoreApplication::processEvents();
}

// Menu items are looked up before buttons. A disabled target fails the test instead of being
// silently ignored, as a click on a disabled button would be.
void MainWindowFixture::trigger(const QString &useName)
{
    if (QAction *item = window().menuItem(useName)) {
        ASSERT_TRUE(item->isEnabled()) << qPrintable(useName);
        item->trigger();
    } else if (auto *button = window().controlAs<QAbstractButton>(useName)) {
        ASSERT_TRUE(button->isEnabled()) << qPrintable(useName);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        FAIL() << "no menu item or button " << qPrintable(useName);
    }
    QCoreApplication::processEvents();
}

void MainWindowFixture::whenModal(std::function<void(QWidget *)> act)
{
    // Holds one handler for one window: a second call before a modal window opens replaces the
    // first.
    m_onModal = std::move(act);
}

void MainWindowFixture::clickRow(int row)
{
    auto *view = window().controlAs<QAbstractItemView>(QStringLiteral("?KESTRUMLIST"));
    ASSERT_NE(view, nullptr);
    // Rows count from 1 as in the list control, while the model counts from 0. Scrolling comes
    // first so that the row's rectangle lies inside the viewport when it is clicked.
    const QModelIndex index = view->model()->index(row - 1, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QCoreApplication::processEvents();
}

void MainWindowFixture::clickTab(int position)
{
    auto *sheet = window().controlAs<QTabWidget>(QStringLiteral("?SHEET"));
    ASSERT_NE(sheet, nullptr);
    QTabBar *bar = sheet->tabBar();
    ASSERT_LE(position, bar->count());
    // A tab scrolled out of sight is chosen as the keyboard would choose it.
    if (bar->rect().contains(bar->tabRect(position - 1).center()))
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(position - 1).center());
    else
        bar->setCurrentIndex(position - 1);
    QCoreApplication::processEvents();
}

void MainWindowFixture::clickLetter(int letter)
{
    // Letters count from 1, so 3 gives "?C". Letter 11 would give "?K", but that control is named
    // "?KA".
    const QString name =
        letter == 11 ? QStringLiteral("?KA") : QStringLiteral("?") + QChar(u'A' + letter - 1);
    QTest::mouseClick(window().control(name), Qt::LeftButton);
    QCoreApplication::processEvents();
}

void MainWindowFixture::clickCheck(const QString &useName)
{
    QTest::mouseClick(window().control(useName), Qt::LeftButton);
    QCoreApplication::processEvents();
}

QStringList MainWindowFixture::rows()
{
    QStringList out;
    auto *view = window().controlAs<QAbstractItemView>(QStringLiteral("?KESTRUMLIST"));
    for (int row = 0; row < view->model()->rowCount(); ++row)
        out << view->model()->index(row, 0).data().toString();
    return out;
}

QStringList MainWindowFixture::tabs()
{
    QStringList out;
    for (int position = 1; position <= window().tabCount(QStringLiteral("?SHEET")); ++position)
        out << window().tabText(QStringLiteral("?SHEET"), position);
    return out;
}

QString MainWindowFixture::text(const QString &useName)
{
    return window().text(useName);
}
