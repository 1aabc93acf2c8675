/*
 * Tests a Window built from a WindowSpec: how controls are found by name, which events reach the
 * window procedure, how entries exchange values with bound variables, and which window holds the
 * keyboard. It also tests the message box, file dialog and filter texts of QtPlatform. WindowTest
 * opens the window of sampleSpec(), waits for its opening event and empties the Recorder, so that
 * a test sees only the events it causes. User actions are simulated through QTest or a button's
 * click(), while program changes go through the Window's own calls. Calls that block until a
 * dialog closes are driven by a QTimer started beforehand.
 */
#include "platform/gui/Window.h"

#include "platform/gui/BindingFormats.h"
#include "platform/gui/QtPlatform.h"
#include "support/ScriptedPlatform.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::gui;

namespace {

// Makes up each row's text from its number, so a test can offer 100000 rows without storing them.
class Rows : public ListSource {
public:
    explicit Rows(std::int64_t count) : m_count(count) {}
    std::int64_t rowCount() const override { return m_count; }
    QString rowText(std::int64_t row) const override
    {
        // Adding one makes row 0 read "Row 1", in line with selectRow() and selectedRow(), which
        // count from 1.
        return QStringLiteral("Row %1").arg(row + 1);
    }
    // Public so that a test can change the length of the list. The window is told of the change
    // through refreshList().
    std::int64_t m_count;
};

// The layout that most tests here share. Positions and sizes are in dialog units, which the window
// converts to pixels, and the tests repeat several of these numbers and names, so a change here
// has to be carried over to them.
WindowSpec sampleSpec()
{
    WindowSpec layout;
    layout.label = QStringLiteral("P1$SAMPLE");
    layout.caption = QStringLiteral("Sample");
    layout.width = 200;
    layout.height = 150;
    // Not modal, so that open() returns and the test can go on working with the window.
    layout.modal = false;
    layout.menus.push_back(MenuSpec{
        QStringLiteral("&File"),
        QStringLiteral("?FILE"),
        {MenuItemSpec{QStringLiteral("&New"), QStringLiteral("?NEWITEM"),
                      QKeySequence(Qt::CTRL | Qt::Key_N), QStringLiteral("Ctrl N")},
         MenuItemSpec::item(QStringLiteral("&Delete"), QStringLiteral("?DELITEM"),
                            QKeySequence(Qt::CTRL | Qt::Key_D)),
         MenuItemSpec::item(QStringLiteral("&Undo"), QStringLiteral("?UNDOITEM"),
                            QKeySequence(Qt::CTRL | Qt::Key_U)),
         MenuItemSpec::item(QStringLiteral("&All"), QStringLiteral("?ALLITEM"),
                            QKeySequence(Qt::CTRL | Qt::Key_A)),
         MenuItemSpec::item(QStringLiteral("&Marked"), QStringLiteral("?MARKITEM")).withCheck(),
         MenuItemSpec::separator(),
         MenuItemSpec::item(QStringLiteral("E&xit"), QStringLiteral("?EXIT"))}});
    // The tab and the options name the sheet and the group they belong to. The sheet starts with
    // one tab, so the first one added by a test is number 2, and ?ONE and ?TWO are options 1 and 2
    // of ?CHOICE.
    layout.controls = {
        Control::sheet(QStringLiteral("?SHEET"), 3, 3, 190, 140),
        Control::tab(QStringLiteral("?ALL"), QStringLiteral("?SHEET"), QStringLiteral("ALL")),
        Control::entry(QStringLiteral("?NAME"), 10, 20, 60, 12, Picture::text(10)),
        Control::entry(QStringLiteral("?PRICE"), 10, 36, 60, 12, Picture::currency()),
        Control::entry(QStringLiteral("?WHEN"), 10, 52, 60, 12, Picture::date()),
        Control::list(QStringLiteral("?ROWS"), 80, 20, 100, 80),
        Control::checkBox(QStringLiteral("?FLAG"), 10, 70, kAuto, kAuto, QStringLiteral("Flag")),
        Control::optionGroup(QStringLiteral("?CHOICE"), 0, 0, 0, 0),
        Control::option(QStringLiteral("?ONE"), QStringLiteral("?CHOICE"), 10, 90, 20, 12,
                        QStringLiteral("1")),
        Control::option(QStringLiteral("?TWO"), QStringLiteral("?CHOICE"), 30, 90, 20, 12,
                        QStringLiteral("2")),
        Control::button(QStringLiteral("?OK"), 10, 110, 40, 14, QStringLiteral("&OK"))
            .defaultButton(),
        Control::text(QStringLiteral("?COUNT"), 60, 110, kAuto, kAuto, QString())
            .shows(Picture::number(10)),
    };
    return layout;
}

// A small modal window with one button.
WindowSpec oneButtonModal(const char *label, const char *button, const char *text)
{
    WindowSpec layout;
    layout.label = QString::fromLatin1(label);
    layout.width = 80;
    layout.height = 40;
    layout.modal = true;
    layout.controls = {
        Control::button(QString::fromLatin1(button), 10, 10, 40, 14, QString::fromLatin1(text))};
    return layout;
}

// Keeps copies of the delivered events in order of arrival, so they can still be read after the
// handler has returned.
struct Recorder {
    std::vector<Event> events;
    std::vector<QString> names() const
    {
        std::vector<QString> out;
        for (const Event &e : events)
            out.push_back(e.control);
        return out;
    }
    // Kind and control must match in the same event; position and number of matches play no part.
    // Events of the window itself, such as OpenWindow, carry an empty control name and are looked
    // up with {}.
    bool saw(EventKind kind, const QString &control) const
    {
        for (const Event &e : events)
            if (e.kind == kind && e.control == control)
                return true;
        return false;
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<Window>(sampleSpec());
        window->setProcedure([this](const Event &e) {
            // Sized and GainFocus are left out of the record, so tests that expect no events are
            // not upset by them. The onEvent hook below still receives them.
            if (e.kind != EventKind::Sized && e.kind != EventKind::GainFocus)
                recorder.events.push_back(e);
            // Most tests set no hook, and calling an empty std::function throws.
            if (onEvent)
                onEvent(e);
        });
        window->open();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The opening event may arrive after open() has returned. Clearing the record without
        // waiting for it would let it turn up in the middle of a test.
        ASSERT_TRUE(QTest::qWaitFor([this] { return recorder.saw(EventKind::OpenWindow, {}); }));
        recorder.events.clear();
    }

    // Declared ahead of the window, so it is in place before the window is built and is destroyed
    // after it.
    ScriptedPlatform scripted;
    std::unique_ptr<Window> window;
    Recorder recorder;
    // Lets a test act from inside the window procedure, for example to post an event or refuse a
    // close.
    std::function<void(const Event &)> onEvent;
};

TEST_F(WindowTest, ControlsCarryTheirUseNamesAndDialogUnitPositions)
{
    for (const char *name : {"?SHEET", "?NAME", "?PRICE", "?ROWS", "?FLAG", "?ONE", "?OK"})
        EXPECT_NE(window->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    // Menu items are QAction objects and not widgets, so they need a search of their own.
    EXPECT_NE(window->findChild<QAction *>(QStringLiteral("?NEWITEM")), nullptr);

    const DialogUnits &units = window->units();
    QWidget *list = window->control(QStringLiteral("?ROWS"));
    EXPECT_EQ(list->x(), units.toPixelsX(80));
    EXPECT_EQ(list->width(), units.toPixelsX(100));
    EXPECT_EQ(list->height(), units.toPixelsY(80));
    // position() answers in dialog units, the same numbers the layout gave, while x() and width()
    // are pixels.
    EXPECT_EQ(window->position(QStringLiteral("?ROWS")), QRect(80, 20, 100, 80));

    window->setPosition(QStringLiteral("?ROWS"), 90, 25, 50, 40);
    EXPECT_EQ(list->x(), units.toPixelsX(90));
    EXPECT_EQ(list->height(), units.toPixelsY(40));
}

// A menu item's text has two parts divided by a tab: the label and the shortcut text. text()
// returns the label alone, and setText() replaces the label and keeps the rest, so "&New\tCtrl N"
// becomes "&Fresh\tCtrl N".
TEST_F(WindowTest, MenuItemShowsItsShortcutTextAndDeliversAccepted)
{
    QAction *item = window->menuItem(QStringLiteral("?NEWITEM"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("&New\tCtrl N"));
    EXPECT_EQ(window->text(QStringLiteral("?NEWITEM")), QStringLiteral("&New"));
    window->setText(QStringLiteral("?NEWITEM"), QStringLiteral("&Fresh"));
    EXPECT_EQ(item->text(), QStringLiteral("&Fresh\tCtrl N"));

    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(recorder.saw(EventKind::Accepted, QStringLiteral("?NEWITEM")));

    ASSERT_NE(window->menuItem(QStringLiteral("?MARKITEM")), nullptr);
    // Triggering an item made with withCheck() turns its mark on as well as delivering Accepted.
    window->menuItem(QStringLiteral("?MARKITEM"))->trigger();
    EXPECT_TRUE(window->isChecked(QStringLiteral("?MARKITEM")));
    EXPECT_TRUE(recorder.saw(EventKind::Accepted, QStringLiteral("?MARKITEM")));
    window->setChecked(QStringLiteral("?MARKITEM"), false);
    EXPECT_FALSE(window->isChecked(QStringLiteral("?MARKITEM")));

    // Ctrl+N has already been delivered once above, so the record is emptied before checking that
    // the disabled item stays silent.
    recorder.events.clear();
    window->setDisabled(QStringLiteral("?NEWITEM"), true);
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(recorder.events.empty());
}

// The window's menu shortcuts work while an entry has the focus, even where the
// entry has an editing key of its own on that combination: Ctrl+A selects all on every
// desktop, Ctrl+D and Ctrl+U delete text on some.
TEST_F(WindowTest, MenuShortcutsWinOverEntryKeys)
{
    QString name = QStringLiteral("abc");
    window->bind(QStringLiteral("?NAME"), bindText(name, 10));
    auto *edit = window->controlAs<QLineEdit>(QStringLiteral("?NAME"));
    edit->setFocus();
    // With the cursor at the start, an entry that took Ctrl+D as "delete the next character" would
    // lose its "a". At the end of the text there would be nothing to delete, and the check below
    // could not tell.
    edit->setCursorPosition(0);
    for (Qt::Key key : {Qt::Key_D, Qt::Key_U, Qt::Key_N, Qt::Key_A}) {
        recorder.events.clear();
        QTest::keyClick(edit, key, Qt::ControlModifier);
        ASSERT_FALSE(recorder.events.empty()) << key;
        EXPECT_EQ(recorder.events.back().kind, EventKind::Accepted);
    }
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
}

TEST_F(WindowTest, ProgramChangesDeliverNothingUserChangesDeliverEvents)
{
    Rows rows(5);
    window->setListSource(QStringLiteral("?ROWS"), &rows);
    window->selectRow(QStringLiteral("?ROWS"), 3);
    // An ampersand in a tab's text normally marks a shortcut letter in Qt. Here it belongs to the
    // name and has to be read back unchanged.
    window->addTab(QStringLiteral("?SHEET"), QStringLiteral("R&D"));
    window->selectTab(QStringLiteral("?SHEET"), 2);
    window->setChecked(QStringLiteral("?FLAG"), true);
    window->selectOption(QStringLiteral("?CHOICE"), 2);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(window->selectedRow(QStringLiteral("?ROWS")), 3);
    EXPECT_EQ(window->selectedTab(QStringLiteral("?SHEET")), 2);
    EXPECT_EQ(window->tabText(QStringLiteral("?SHEET"), 2), QStringLiteral("R&D"));
    EXPECT_EQ(window->selectedOption(QStringLiteral("?CHOICE")), 2);

    auto *view = window->controlAs<QAbstractItemView>(QStringLiteral("?ROWS"));
    // An item view receives its mouse clicks in the viewport, so the click is sent there. Model
    // row 0 is the window's row 1.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(0, 0)).center());
    EXPECT_TRUE(recorder.saw(EventKind::NewSelection, QStringLiteral("?ROWS")));
    EXPECT_EQ(window->selectedRow(QStringLiteral("?ROWS")), 1);

    auto *tabs = window->controlAs<QTabWidget>(QStringLiteral("?SHEET"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    EXPECT_TRUE(recorder.saw(EventKind::NewSelection, QStringLiteral("?SHEET")));
    EXPECT_EQ(window->selectedTab(QStringLiteral("?SHEET")), 1);

    std::uint8_t flag = 0;
    // The box was ticked by setChecked() above. Binding it to a variable holding 0 shows it
    // unticked, so the click turns it on and writes 1.
    window->bind(QStringLiteral("?FLAG"), bindFlag(flag));
    QTest::mouseClick(window->control(QStringLiteral("?FLAG")), Qt::LeftButton);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(recorder.saw(EventKind::Accepted, QStringLiteral("?FLAG")));

    std::int32_t choice = 0;
    window->bind(QStringLiteral("?CHOICE"), bindNumber(choice));
    // The variable receives the option's number within the group, and the event names the group
    // ?CHOICE, not the option that was clicked.
    QTest::mouseClick(window->control(QStringLiteral("?ONE")), Qt::LeftButton);
    EXPECT_EQ(choice, 1);
    EXPECT_TRUE(recorder.saw(EventKind::Accepted, QStringLiteral("?CHOICE")));
}

// post() queues an event instead of calling the procedure from within itself. Delivered at once,
// "exit" would come before "ok-end", since the handler notes its end after posting. The queue is
// worked off before click() returns, which is why the order can be checked without waiting.
TEST_F(WindowTest, PostedEventsRunAfterTheCurrentHandler)
{
    std::vector<QString> order;
    onEvent = [&](const Event &e) {
        if (e.control == QStringLiteral("?OK")) {
            window->post(EventKind::Accepted, QStringLiteral("?EXIT"));
            order.push_back(QStringLiteral("ok-end"));
        } else if (e.control == QStringLiteral("?EXIT")) {
            order.push_back(QStringLiteral("exit"));
        }
    };
    window->controlAs<QPushButton>(QStringLiteral("?OK"))->click();
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("ok-end"), QStringLiteral("exit")}));
}

// keepOpen() called while CloseWindow is being handled refuses that one close. It does not last:
// the second close(), during which it is not called, hides the window.
TEST_F(WindowTest, CloseWindowEndsTheLoopUnlessKeptOpen)
{
    bool keep = true;
    onEvent = [&](const Event &e) {
        if (e.kind == EventKind::CloseWindow && keep)
            window->keepOpen();
    };
    window->close();
    EXPECT_TRUE(recorder.saw(EventKind::CloseWindow, {}));
    EXPECT_TRUE(window->isVisible());
    keep = false;
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowTest, EntriesRefuseWhatTheirVariableCannotHold)
{
    QString name;
    window->bind(QStringLiteral("?NAME"), bindText(name, 10));
    auto *edit = window->controlAs<QLineEdit>(QStringLiteral("?NAME"));
    edit->setFocus();
    // Twelve letters are typed against a limit of ten, so "k" and "l" are dropped.
    QTest::keyClicks(edit, QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(edit->text(), QStringLiteral("abcdefghij"));
    // A character Windows-1252 has no byte for is refused with a beep.
    edit->selectAll();
    QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(QChar(0x0416)),
                        Qt::NoModifier);
    // The refused character must not have replaced the selected text either. Because that text is
    // still selected, the accepted letter below replaces all ten characters.
    EXPECT_EQ(edit->text(), QStringLiteral("abcdefghij"));
    EXPECT_FALSE(scripted.sounds.empty());
    QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QStringLiteral("\u00e9"),
                        Qt::NoModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("\u00e9"));

    // Leaving the entry writes the variable and delivers Accepted.
    window->control(QStringLiteral("?PRICE"))->setFocus();
    EXPECT_EQ(name, QStringLiteral("\u00e9"));
    EXPECT_TRUE(recorder.saw(EventKind::Accepted, QStringLiteral("?NAME")));
    EXPECT_TRUE(recorder.saw(EventKind::Selected, QStringLiteral("?PRICE")));
}

// Bound values are kept in a plain form and the picture does the conversion: 123456 is an amount
// in hundredths, shown as $1,234.56, and the date is a day number held as text, where "72687"
// shows as 1/01/2000.
TEST_F(WindowTest, PicturesFormatAndParseCurrencyAndDates)
{
    std::int64_t price = 123456;
    QString when = QStringLiteral("72687");
    window->bind(QStringLiteral("?PRICE"), bindNumber(price));
    window->bind(QStringLiteral("?WHEN"), bindText(when));
    EXPECT_EQ(window->text(QStringLiteral("?PRICE")), QStringLiteral("$1,234.56"));
    EXPECT_EQ(window->text(QStringLiteral("?WHEN")), QStringLiteral("1/01/2000"));

    auto *priceEdit = window->controlAs<QLineEdit>(QStringLiteral("?PRICE"));
    priceEdit->setFocus();
    priceEdit->selectAll();
    // The currency sign and the comma are accepted, and a single decimal counts as tenths, so ".5"
    // becomes 50 hundredths and the stored value is 200050.
    QTest::keyClicks(priceEdit, QStringLiteral("$2,000.5"));
    // A command takes what was typed before it runs.
    window->controlAs<QPushButton>(QStringLiteral("?OK"))->click();
    // click() does not move the focus, so the value cannot have been stored by leaving the entry:
    // the command itself has to take it.
    EXPECT_EQ(price, 200050);
    EXPECT_EQ(priceEdit->text(), QStringLiteral("$2,000.50"));

    auto *whenEdit = window->controlAs<QLineEdit>(QStringLiteral("?WHEN"));
    whenEdit->setFocus();
    whenEdit->selectAll();
    // February has no 30th day. The entry is rejected, the variable keeps its day number and the
    // old date is shown again.
    QTest::keyClicks(whenEdit, QStringLiteral("2/30/2001"));
    window->controlAs<QPushButton>(QStringLiteral("?OK"))->click();
    EXPECT_EQ(when, QStringLiteral("72687"));
    EXPECT_TRUE(recorder.saw(EventKind::Rejected, QStringLiteral("?WHEN")));
    EXPECT_EQ(whenEdit->text(), QStringLiteral("1/01/2000"));

    EXPECT_EQ(parsePicture(Picture::date(), QStringLiteral("1/1/2000")), QStringLiteral("72687"));
    // An empty date is a valid value and gives an empty string. Text that does not fit its
    // picture, such as three decimals in an amount, gives nullopt instead.
    EXPECT_EQ(parsePicture(Picture::date(), QString()), QString());
    EXPECT_EQ(parsePicture(Picture::currency(), QStringLiteral("1.234")), std::nullopt);
}

TEST_F(WindowTest, EnterPressesTheDefaultButton)
{
    window->control(QStringLiteral("?NAME"))->setFocus();
    QTest::keyClick(window->control(QStringLiteral("?NAME")), Qt::Key_Return);
    EXPECT_TRUE(recorder.saw(EventKind::Accepted, QStringLiteral("?OK")));
}

TEST_F(WindowTest, AlertedKeysOfAListArriveAsAlertKey)
{
    Rows rows(3);
    window->setListSource(QStringLiteral("?ROWS"), &rows);
    window->alertKey(QStringLiteral("?ROWS"), Qt::Key_Insert);
    QWidget *list = window->control(QStringLiteral("?ROWS"));
    list->setFocus();
    // Moving the focus to the list can deliver events of its own, which must not be taken for the
    // key.
    recorder.events.clear();
    QTest::keyClick(list, Qt::Key_Insert);
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.back().kind, EventKind::AlertKey);
    EXPECT_EQ(recorder.events.back().key, Qt::Key_Insert);
}

// A refresh keeps the selected row number as long as that row exists. Row 99999 is gone when the
// list shrinks to 50000, so the selection becomes 0, meaning none, while row 10 survives the cut
// to 20. Neither refresh delivers an event, even when the selection is lost.
TEST_F(WindowTest, ListOfManyRowsSelectsAndKeepsTheRowNumberOnRefresh)
{
    Rows rows(100000);
    window->setListSource(QStringLiteral("?ROWS"), &rows);
    window->selectRow(QStringLiteral("?ROWS"), 99999);
    EXPECT_EQ(window->selectedRow(QStringLiteral("?ROWS")), 99999);
    rows.m_count = 50000;
    window->refreshList(QStringLiteral("?ROWS"));
    EXPECT_EQ(window->selectedRow(QStringLiteral("?ROWS")), 0);
    window->selectRow(QStringLiteral("?ROWS"), 10);
    rows.m_count = 20;
    window->refreshList(QStringLiteral("?ROWS"));
    EXPECT_EQ(window->selectedRow(QStringLiteral("?ROWS")), 10);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(WindowTest, ListKeysMoveByRowsAndTabLeavesTheList)
{
    Rows rows(50);
    window->setListSource(QStringLiteral("?ROWS"), &rows);
    QWidget *list = window->control(QStringLiteral("?ROWS"));
    list->setFocus();
    window->selectRow(QStringLiteral("?ROWS"), 10);
    const struct {
        Qt::Key key;
        std::int64_t row;
    } moves[] = {{Qt::Key_End, 50}, {Qt::Key_Up, 49}, {Qt::Key_Home, 1}, {Qt::Key_Down, 2}};
    for (const auto &move : moves) {
        recorder.events.clear();
        QTest::keyClick(list, move.key);
        EXPECT_EQ(window->selectedRow(QStringLiteral("?ROWS")), move.row) << move.key;
        EXPECT_TRUE(recorder.saw(EventKind::NewSelection, QStringLiteral("?ROWS"))) << move.key;
    }
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_NE(window->focusedControl(), QStringLiteral("?ROWS"));
}

// An entry that keeps the focus while the program shows its variable afresh is
// entered anew as soon as the user types into it again.
TEST_F(WindowTest, TypingIntoAnEntryShownAfreshReportsItSelectedAgain)
{
    QString name = QStringLiteral("abc");
    window->bind(QStringLiteral("?NAME"), bindText(name, 10));
    auto *edit = window->controlAs<QLineEdit>(QStringLiteral("?NAME"));
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return recorder.saw(EventKind::Selected, QStringLiteral("?NAME")); }));
    const auto selections = [this] {
        return std::count_if(recorder.events.begin(), recorder.events.end(), [](const Event &e) {
            return e.kind == EventKind::Selected && e.control == QStringLiteral("?NAME");
        });
    };
    // Moves the cursor behind "abc" and drops any selection, so that the typed "d" adds to the
    // text.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("d"));
    EXPECT_EQ(selections(), 1);

    // Stores the typed text in the variable first. Without this, display() would have the old
    // "abc" to show instead of the same text as before.
    window->update(QStringLiteral("?NAME"));
    ASSERT_EQ(name, QStringLiteral("abcd"));
    window->display();
    EXPECT_EQ(edit->cursorPosition(), 4) << "the text is the same: the cursor stays";
    // Two letters add only one report: the first enters the entry anew, the second finds it
    // already entered.
    QTest::keyClicks(edit, QStringLiteral("ef"));
    EXPECT_EQ(selections(), 2);
    EXPECT_EQ(edit->text(), QStringLiteral("abcdef"));

    // Shown afresh while another control has the focus: its own focus reports it.
    window->control(QStringLiteral("?PRICE"))->setFocus();
    window->display();
    // The key is sent straight to the entry although ?PRICE has the focus. The count stays at 2,
    // so display() prepares a new report only for the entry that holds the focus.
    QTest::keyClicks(edit, QStringLiteral("g"));
    EXPECT_EQ(selections(), 2);
}

// A window that opens takes the keyboard, as a window manager would give it: what the
// user types next goes to its controls, and a control given the focus reports Selected.
TEST_F(WindowTest, AnOpenedWindowTakesTheKeyboard)
{
    Window other(sampleSpec());
    std::vector<Event> seen;
    other.setProcedure([&seen](const Event &e) { seen.push_back(e); });
    // Unlike SetUp(), this does not call activateWindow(), so open() has to bring the window to
    // the front by itself.
    other.open();
    EXPECT_TRUE(QTest::qWaitFor([&other] { return QApplication::activeWindow() == &other; }));
    other.focus(QStringLiteral("?NAME"));
    EXPECT_TRUE(QTest::qWaitFor([&seen] {
        return std::any_of(seen.begin(), seen.end(), [](const Event &e) {
            return e.kind == EventKind::Selected && e.control == QStringLiteral("?NAME");
        });
    }));
}

// A modal window that closes in its first event (a printout that finds nothing closes its
// progress window so) never takes the keyboard: asked for before the window is on the screen, its
// activation would come after it had closed, and leave the window under it without the keyboard,
// its Alt keys typing letters into the field instead of opening the menus.
TEST_F(WindowTest, AModalWindowThatClosesAtOnceNeverTakesTheKeyboard)
{
    const WindowSpec brief = oneButtonModal("P1$BRIEF", "?CANCEL", "Cancel");
    auto *name = window->controlAs<QLineEdit>(QStringLiteral("?NAME"));
    name->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }));

    QStringList keyboardWent; // the windows that took the keyboard, in order
    // The connection is kept so it can be cut before the test ends: the application object
    // outlives the test, and the handler writes to a local list.
    const QMetaObject::Connection watch =
        QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget *, QWidget *now) {
            // The new focus widget is null when nothing holds the focus. A window is recognised by
            // its object name, which is the label from its layout.
            if (now)
                keyboardWent << now->window()->objectName();
        });
    for (int run = 0; run < 3; ++run) {
        Window progress(brief, window.get());
        progress.setProcedure([&progress](const Event &e) {
            if (e.kind == EventKind::OpenWindow)
                progress.post(EventKind::CloseWindow);
        });
        progress.run();
        QTest::qWait(50); // what the desktop still sends about it comes meanwhile
    }
    QTest::qWait(50);
    QObject::disconnect(watch);
    EXPECT_FALSE(keyboardWent.contains(QStringLiteral("P1$BRIEF")))
        << keyboardWent.join(u' ').toStdString();
    EXPECT_EQ(QApplication::activeWindow(), window.get());

    // The menus still open by their Alt keys; the letter does not reach the field.
    QTest::keyClick(name, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
    // An open popup keeps taking keyboard and mouse input, so it is closed before the test goes
    // on.
    if (QWidget *menu = QApplication::activePopupWidget())
        menu->close();
    EXPECT_EQ(name->text(), QString());
}

// Closing a modal window gives the keyboard back to the window it was opened over, so the
// next click there is a new selection: no window manager needs to hand the focus back.
TEST_F(WindowTest, AModalWindowGivesTheKeyboardBackWhenItCloses)
{
    const WindowSpec notice = oneButtonModal("P1$NOTICE", "?OK", "OK");
    Window modal(notice, window.get());
    modal.setProcedure([&modal](const Event &e) {
        if (e.kind == EventKind::Accepted)
            modal.end();
    });
    // run() does not return until the window ends, so the click has to come from a timer that
    // fires inside its event loop.
    QTimer presser;
    presser.setInterval(10);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (QApplication::activeWindow() != &modal)
            return;
        // Stopped before the click, so that a loop running during the click cannot make the timer
        // press a second time.
        presser.stop();
        QTest::mouseClick(modal.control(QStringLiteral("?OK")), Qt::LeftButton);
    });
    presser.start();
    modal.run();
    // The system may confirm the change of active window a little later, so the test waits instead
    // of checking once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
}

TEST_F(WindowTest, AMessageBoxGivesTheKeyboardBackWhenItCloses)
{
    // A real QtPlatform is used beside the scripted one of the fixture, since an actual box has to
    // take the keyboard and give it back.
    vantrel::gui::QtPlatform desktop;
    QTimer presser;
    presser.setInterval(10);
    QObject::connect(&presser, &QTimer::timeout, [&presser] {
        // Being modal is not enough: the key is sent once the box is also the active window.
        // Return then presses the default button, which ends message() with Button::Ok.
        if (QWidget *box = QApplication::activeModalWidget(); box && box->isActiveWindow()) {
            presser.stop();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    presser.start();
    MessageRequest request;
    request.caption = QStringLiteral("Note");
    request.text = QStringLiteral("Something happened");
    request.buttons = Button::Ok;
    request.defaultButton = Button::Ok;
    EXPECT_EQ(desktop.message(request), Button::Ok);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
}

TEST_F(WindowTest, FixedTextShowsItsVariable)
{
    std::int32_t count = 0;
    window->bind(QStringLiteral("?COUNT"), bindNumber(count));
    EXPECT_EQ(window->text(QStringLiteral("?COUNT")), QStringLiteral("0"));
    count = 1234;
    // The control reads its variable again here. The number picture shows 1234 without a thousands
    // separator.
    window->display();
    EXPECT_EQ(window->text(QStringLiteral("?COUNT")), QStringLiteral("1234"));
}

} // namespace

// Every call that addresses a control or menu item by name reports a name the window lacks
// (here in place of the test harness's own handler, which would fail the test); asking
// whether a name is there does not.
TEST_F(WindowTest, AMistypedNameIsReportedByEveryCallThatAddressesIt)
{
    std::vector<QString> reported;
    // The handler is shared by all windows, and setting one returns the one before it. This one
    // refers to a local vector, so the harness's own must be put back before the test returns.
    const UnknownControlHandler harness = setUnknownControlHandler(
        [&reported](const QString &useName) { reported.push_back(useName); });
    const QString typo = QStringLiteral("?NAEM");
    QString variable;
    // Each row pairs a call's name, used in failure messages, with the call made on a name the
    // window lacks. A new call that addresses a control by name belongs in this table.
    const std::vector<std::pair<const char *, std::function<void()>>> calls = {
        {"setText", [&] { window->setText(typo, QStringLiteral("x")); }},
        {"text", [&] { window->text(typo); }},
        {"setDisabled", [&] { window->setDisabled(typo, true); }},
        {"isDisabled", [&] { window->isDisabled(typo); }},
        {"setHidden", [&] { window->setHidden(typo, true); }},
        {"focus", [&] { window->focus(typo); }},
        {"bind", [&] { window->bind(typo, bindText(variable)); }},
        {"display", [&] { window->display(typo); }},
        {"selectRow", [&] { window->selectRow(typo, 1); }},
        {"selectTab", [&] { window->selectTab(typo, 1); }},
        {"selectOption", [&] { window->selectOption(typo, 1); }},
        {"setChecked", [&] { window->setChecked(typo, true); }},
        {"setPosition", [&] { window->setPosition(typo, 1, 1); }},
        {"control", [&] { window->control(typo); }},
        {"setMenuList", [&] { window->setMenuList(typo, {QStringLiteral("a")}); }},
    };
    for (const auto &[call, act] : calls) {
        reported.clear();
        act();
        // The name must be reported exactly once per call, so a call that looks it up twice fails
        // here as well. EXPECT is used and not ASSERT, since an early return would skip restoring
        // the handler.
        EXPECT_EQ(reported, std::vector<QString>{typo}) << call;
    }
    reported.clear();
    EXPECT_FALSE(window->has(typo));
    // The name belongs to a control, so the answer is null but nothing is reported as unknown.
    EXPECT_EQ(window->menuItem(QStringLiteral("?NAME")), nullptr); // a control, not an item
    window->setText(QStringLiteral("?NEWITEM"), QStringLiteral("&Fresh"));
    window->setDisabled(QStringLiteral("?NAME"), false);
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(recorder.events.empty());
    setUnknownControlHandler(harness);
}

// The program's filter text alternates descriptions and patterns, divided by bars. Each pair
// becomes one Qt filter, pairs are joined by ";;", and several patterns within a pair, divided by
// semicolons, are separated by spaces in the brackets.
TEST(QtPlatformTest, BarSeparatedFiltersBecomeQtFilters)
{
    EXPECT_EQ(vantrel::gui::qtFileFilter(QStringLiteral("Vantrel|*.vtl|ALL|*.*")),
              QStringLiteral("Vantrel (*.vtl);;ALL (*.*)"));
    EXPECT_EQ(vantrel::gui::qtFileFilter(QStringLiteral("JPEG|*.jpg;*.jpeg")),
              QStringLiteral("JPEG (*.jpg *.jpeg)"));
}

// A suffix is given only when the file type names a single definite extension: "*.*" and a type
// with two patterns both give an empty string.
TEST(QtPlatformTest, ASaveDialogAddsTheExtensionOfTheChosenFileType)
{
    using vantrel::gui::defaultSuffix;
    EXPECT_EQ(defaultSuffix(QStringLiteral("Vantrel (*.vtl)")), QStringLiteral("vtl"));
    EXPECT_EQ(defaultSuffix(QStringLiteral("ALL (*.*)")), QString());
    EXPECT_EQ(defaultSuffix(QStringLiteral("JPEG (*.jpg *.jpeg)")), QString());

    vantrel::gui::QtPlatform desktop;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The user types a name without an extension and presses Save.
    QTimer typer;
    typer.setInterval(10);
    QObject::connect(&typer, &QTimer::timeout, [&typer] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // The name field is found by the object name it has inside Qt's own file dialog. As long
        // as that dialog is not up, the search gives null and the timer tries again.
        auto *name =
            dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return;
        typer.stop();
        name->setText(QStringLiteral("Mine"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    typer.start();
    vantrel::FileDialogRequest request;
    request.title = QStringLiteral("Save Vantrel File As ...");
    request.filter = QStringLiteral("Vantrel|*.vtl|ALL|*.*");
    request.save = true;
    // The path goes in as the suggested file and comes back as the chosen one. "Mine" gets its
    // ending from the first filter, so the result is "Mine.vtl".
    QString path = dir.filePath(QStringLiteral("Current.vtl"));
    ASSERT_TRUE(desktop.fileDialog(request, path));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Mine.vtl"));
}

namespace {

// Closing a window takes the focus out of the entry being typed into; the window's
// controls are gone by then, so nothing may reach them or the window procedure.
TEST(WindowLifetimeTest, DestroyingAWindowWhileAnEntryIsTypedIntoDeliversNothing)
{
    ScriptedPlatform scripted;
    QString name = QStringLiteral("abc");
    // Shared with the window procedure, so the list stays valid for as long as either the test or
    // the window can use it.
    auto events = std::make_shared<std::vector<Event>>();
    {
        Window window(sampleSpec());
        window.setProcedure([events](const Event &e) { events->push_back(e); });
        window.bind(QStringLiteral("?NAME"), bindText(name, 10));
        window.open();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        auto *edit = window.controlAs<QLineEdit>(QStringLiteral("?NAME"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("xyz"));
        QCoreApplication::processEvents();
        // Events from opening and typing are dropped, so whatever is in the list afterwards was
        // delivered during destruction.
        events->clear();
    }
    EXPECT_TRUE(events->empty());
    // The typed "xyz" is discarded: it would be stored on leaving the entry or giving a command,
    // and being destroyed counts as neither.
    EXPECT_EQ(name, QStringLiteral("abc"));
}

} // namespace
