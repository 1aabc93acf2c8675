/*
 * Opens the program's small windows (find dialog, notices, about box, picture viewer and splash)
 * and works them with keys and clicks as a user would. The calls that show them block until the
 * window closes, so the tests first arrange what is to happen, mostly with whenOpen, and then make
 * the call. A watch or guard timer closes a window that stays open and sets leftOpen, which turns
 * a hang into a failed check. Results come from returned values, from variables filled by the
 * lambdas, and from the scripted platform's list of opened addresses.
 */
#include "dialogs/AboutBox.h"
#include "dialogs/FindDialog.h"
#include "dialogs/GraphicViewer.h"
#include "dialogs/Notices.h"
#include "dialogs/SplashWindow.h"
#include "support/ScriptedPlatform.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace vantrel;

namespace {

// Runs `action` on the modal window once it is on the screen and has the keyboard, as
// a user first meets it: a window is modal from the moment it is shown, but is exposed
// and made active by the window system only later, and a click or key sent to it before
// then reaches a window the user could not yet have touched. A window that is still open
// after five seconds is closed, so a faulty test fails instead of hanging.
void whenOpen(std::function<void(QWidget *)> action)
{
    // Both objects live on the heap because this function returns at once, while the polling goes
    // on in the event loop of the window shown later. Whichever branch ends the polling frees
    // them.
    auto *poll = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, action] {
        QWidget *window = QApplication::activeModalWidget();
        // The order matters: a widget has no window handle until its native window is made, so the
        // handle is tested before it is asked whether it is exposed.
        if (window && window->windowHandle() && window->windowHandle()->isExposed() &&
            QApplication::activeWindow() == window) {
            // Polling stops before the action runs, because the action may spin the event loop
            // itself, and another tick would then start it again and use the freed clock. The
            // timer gets deleteLater since it is still delivering this signal.
            poll->stop();
            poll->deleteLater();
            delete clock;
            action(window);
            return;
        }
        // With no active modal window after five seconds the wait ends and a failure is recorded.
        // A window that did open but does not close is left to closeIfStillOpenLater.
        if (clock->elapsed() > 5000) {
            poll->stop();
            poll->deleteLater();
            delete clock;
            ADD_FAILURE() << "no modal window came up active";
        }
    });
    poll->start(5);
}

// Closes whatever modal window is still open five seconds from now, unless the watch it
// gives back has gone by then: a watch set for one window must not close the next one.
[[nodiscard]] std::unique_ptr<QObject> closeIfStillOpenLater(bool *leftOpen)
{
    // The object is the timer's context, so Qt drops the pending call when it is destroyed.
    // Callers must hold on to it, and must declare leftOpen before it, so that the flag outlives
    // the watch that writes to it.
    auto watch = std::make_unique<QObject>();
    QTimer::singleShot(5000, watch.get(), [leftOpen] {
        if (auto *window = QApplication::activeModalWidget()) {
            *leftOpen = true;
            window->close();
        }
    });
    return watch;
}

// The fixed texts of a window from top to bottom.
std::vector<QString> textsTopToBottom(QWidget *window)
{
    std::vector<QLabel *> labels;
    // Labels without text, such as those that hold a picture, are left out.
    for (QLabel *label : window->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            labels.push_back(label);
    // Stable, so labels at the same height keep the order in which findChildren gave them and the
    // result does not vary between runs.
    std::stable_sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *b) {
        return a->geometry().top() < b->geometry().top();
    });
    std::vector<QString> texts;
    for (QLabel *label : labels)
        texts.push_back(label->text());
    return texts;
}

// A missing child is reported under its name, but the test is not stopped and null comes back.
template <typename T> T *child(QWidget *window, const char *useName)
{
    T *found = window->findChild<T *>(QString::fromLatin1(useName));
    EXPECT_NE(found, nullptr) << useName;
    return found;
}

void pressEnter(QWidget *window)
{
    // Sends the key where a real one would arrive: to the widget with the focus, or to the window
    // itself if none has it.
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key_Return);
}

} // namespace

// ---- Find dialog ----

class DialogsFind : public ::testing::Test {
protected:
    // Holds the last search between two calls of ask() within a test. gtest builds a new fixture
    // for each test, so nothing carries over from one to the next.
    FindState m_state;

    // Opens the dialog, lets `answer` work on it and returns what it left.
    FindRequest ask(std::function<void(QWidget *, QLineEdit *, QCheckBox *)> answer)
    {
        // Must come before GETFINDSTRING, which does not return until the dialog is closed. The
        // two fields are looked up without a check, so either pointer may be null.
        whenOpen([answer](QWidget *window) {
            answer(window, window->findChild<QLineEdit *>("?FINDSTRING"),
                   window->findChild<QCheckBox *>("?IGNORECASE"));
        });
        bool leftOpen = false;
        const auto watch = closeIfStillOpenLater(&leftOpen);
        const FindRequest result = GETFINDSTRING(m_state);
        EXPECT_FALSE(leftOpen) << "the dialog did not close";
        return result;
    }
};

TEST_F(DialogsFind, ShowsItsLayoutTexts)
{
    ask([](QWidget *window, QLineEdit *entry, QCheckBox *box) {
        EXPECT_EQ(window->objectName(), "P1$FIND");
        EXPECT_EQ(window->windowTitle(), "Find Matching Entries");
        // The ampersand marks the letter that serves as the keyboard shortcut and is part of the
        // label's text.
        EXPECT_EQ(textsTopToBottom(window), std::vector<QString>{"&Find what:"});
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "&Ignore Upper/Lower Case");
        EXPECT_EQ(child<QPushButton>(window, "?OK")->text(), "&OK");
        EXPECT_EQ(child<QPushButton>(window, "?CANCEL")->text(), "&Cancel");
        EXPECT_TRUE(child<QPushButton>(window, "?OK")->isDefault());
        EXPECT_FALSE(window->windowIcon().isNull());
        child<QPushButton>(window, "?CANCEL")->click();
    });
}

TEST_F(DialogsFind, OkKeepsWhatWasEnteredWithAndWithoutIgnoreCase)
{
    for (bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "ignore case" : "match case");
        // Without this the second pass would open with "Office" from the first. In a cleared state
        // the box is off, so a single click turns it on.
        m_state = {};
        const FindRequest result = ask([tick](QWidget *window, QLineEdit *entry, QCheckBox *box) {
            QTest::keyClicks(entry, "Office");
            if (tick)
                box->click();
            child<QPushButton>(window, "?OK")->click();
        });
        EXPECT_EQ(result.text, "Office");
        EXPECT_EQ(result.ignoreCase, tick);
        // The variable is kept at a fixed width, filled up with blanks, while the request carries
        // the text without them.
        EXPECT_EQ(m_state.FINDSTRING, QString("Office").leftJustified(kFindStringWidth, ' '));
        EXPECT_EQ(m_state.IGNORECASE, tick ? 1 : 0);
    }
}

TEST_F(DialogsFind, EnterPressesOk)
{
    const FindRequest result = ask([](QWidget *, QLineEdit *entry, QCheckBox *) {
        QTest::keyClicks(entry, "paint");
        QTest::keyClick(entry, Qt::Key_Return);
    });
    EXPECT_EQ(result.text, "paint");
}

TEST_F(DialogsFind, CancelAndEscapeBlankTheTextButKeepTheCaseOption)
{
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "cancel");
        m_state.FINDSTRING = QString("before").leftJustified(kFindStringWidth, ' ');
        // Set back on each pass, so that one click on the box takes the option from 0 to 1 both
        // times.
        m_state.IGNORECASE = 0;
        const FindRequest result = ask([escape](QWidget *window, QLineEdit *entry, QCheckBox *box) {
            QTest::keyClicks(entry, " typed");
            box->click();
            if (escape)
                QTest::keyClick(entry, Qt::Key_Escape);
            else
                child<QPushButton>(window, "?CANCEL")->click();
        });
        // The two parts of the state go different ways: "before typed" is thrown away, while the
        // click on the box counts even though the dialog was cancelled.
        EXPECT_TRUE(result.isBlank());
        EXPECT_EQ(m_state.FINDSTRING, QString(kFindStringWidth, ' '));
        EXPECT_EQ(m_state.IGNORECASE, 1);
        EXPECT_TRUE(result.ignoreCase);
    }
}

TEST_F(DialogsFind, OkWithAnEmptyEntryIsBlank)
{
    m_state.FINDSTRING = QString("old").leftJustified(kFindStringWidth, ' ');
    const FindRequest result = ask([](QWidget *window, QLineEdit *entry, QCheckBox *) {
        QTest::keyClick(entry, Qt::Key_Backspace); // the shown text starts selected
        child<QPushButton>(window, "?OK")->click();
    });
    EXPECT_TRUE(result.isBlank());
    // Blanks also replace "old", so the earlier search does not come back the next time.
    EXPECT_EQ(m_state.FINDSTRING, QString(kFindStringWidth, ' '));
}

TEST_F(DialogsFind, AtMostTwentyCharactersCanBeTyped)
{
    const FindRequest result = ask([](QWidget *window, QLineEdit *entry, QCheckBox *) {
        // Of the 26 letters sent, the last six, u to z, are refused by the entry.
        QTest::keyClicks(entry, "abcdefghijklmnopqrstuvwxyz");
        child<QPushButton>(window, "?OK")->click();
    });
    EXPECT_EQ(result.text, "abcdefghijklmnopqrst");
    EXPECT_EQ(m_state.FINDSTRING, QString("abcdefghijklmnopqrst          "));
}

TEST_F(DialogsFind, RefusesCharactersACollectionCannotHold)
{
    const FindRequest result = ask([](QWidget *window, QLineEdit *entry, QCheckBox *) {
        // The characters travel as the event's text with no key code of their own. The Ω is
        // dropped while é is taken, and the closing s shows that typing goes on normally after a
        // refusal.
        for (const QString &typed :
             {QStringLiteral(u"caf\u00e9"), QStringLiteral(u"\u03a9"), QStringLiteral(u"s")})
            for (QChar c : typed)
                QTest::sendKeyEvent(QTest::Click, entry, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        child<QPushButton>(window, "?OK")->click();
    });
    EXPECT_EQ(result.text, QStringLiteral(u"caf\u00e9s"));
}

TEST_F(DialogsFind, ReopensOnThePreviousSearchAsTheCallerLeftIt)
{
    ask([](QWidget *window, QLineEdit *entry, QCheckBox *box) {
        QTest::keyClicks(entry, "word");
        box->click();
        child<QPushButton>(window, "?OK")->click();
    });
    m_state.FINDSTRING = m_state.FINDSTRING.toUpper(); // the search may change it
    ask([](QWidget *window, QLineEdit *entry, QCheckBox *box) {
        // The text comes back without its padding and in the capitals given to it in between, so
        // the dialog reads the state afresh each time it opens.
        EXPECT_EQ(entry->text(), "WORD");
        EXPECT_TRUE(box->isChecked());
        child<QPushButton>(window, "?OK")->click();
    });
    EXPECT_EQ(m_state.request().text, "WORD");
    EXPECT_TRUE(m_state.request().ignoreCase);
}

TEST_F(DialogsFind, CloseBoxLeavesTheVariablesAsTheyStand)
{
    m_state.FINDSTRING = QString("kept").leftJustified(kFindStringWidth, ' ');
    // The close box differs from Cancel: the text is not blanked. Nothing is typed here, so "kept"
    // stays, but the click on the box has already reached the variable.
    FindRequest result = ask([](QWidget *window, QLineEdit *, QCheckBox *box) {
        box->click();
        window->close();
    });
    EXPECT_EQ(result.text, "kept");
    EXPECT_TRUE(result.ignoreCase);

    // Typed text counts as well without OK. It replaces "kept" because the entry opens with its
    // text selected.
    result = ask([](QWidget *window, QLineEdit *entry, QCheckBox *) {
        QTest::keyClicks(entry, "typed");
        window->close();
    });
    EXPECT_EQ(result.text, "typed");
}

TEST_F(DialogsFind, TypingReplacesThePreviousSearch)
{
    m_state.FINDSTRING = QString("old").leftJustified(kFindStringWidth, ' ');
    const FindRequest result = ask([](QWidget *window, QLineEdit *entry, QCheckBox *) {
        // The first key overwrites the selected "old". Had the text merely been placed in the
        // entry, the result would hold both words.
        QTest::keyClicks(entry, "new");
        child<QPushButton>(window, "?OK")->click();
    });
    EXPECT_EQ(result.text, "new");
}

// ---- Notices ----

TEST(DialogsNotices, NewFileNoticeShowsItsTextsAndClosesOnEnter)
{
    std::vector<QString> texts;
    QString title;
    whenOpen([&](QWidget *window) {
        title = window->windowTitle();
        texts = textsTopToBottom(window);
        EXPECT_EQ(child<QPushButton>(window, "?OK")->text(), "&OK");
        EXPECT_TRUE(child<QPushButton>(window, "?OK")->isDefault());
        // The focus is not set by the test, so this shows that Enter works on the window just as
        // it comes up.
        pressEnter(window);
    });
    bool leftOpen = false;
    const auto watch = closeIfStillOpenLater(&leftOpen);
    NEWFILEOPENED();
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(title, "New File Opened");
    // There is one entry for each label, so a line break moved in the window changes the list. The
    // comparison is exact and includes the two blanks after 'NewFile.vtl'.
    const std::vector<QString> expected{
        "First Time User",
        "A New Vantrel File was opened using the",
        "name 'NewFile.vtl'.  ",
        "If you would like to rename this file, use the",
        "File Menu command 'Save Vantrel File As..'",
        "and give the file a different name.",
        "If you would like to open an existing file, use the",
        "File Menu command 'Open Vantrel File'.",
        "When you open this program in the future, it will",
        "automatically open the last Vantrel file you",
        "used.",
    };
    EXPECT_EQ(texts, expected);
}

TEST(DialogsNotices, PressAddNoticeShowsItsTextAndClosesOnEnter)
{
    std::vector<QString> texts;
    QString title;
    whenOpen([&](QWidget *window) {
        title = window->windowTitle();
        texts = textsTopToBottom(window);
        pressEnter(window);
    });
    bool leftOpen = false;
    const auto watch = closeIfStillOpenLater(&leftOpen);
    PRESSADD();
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(title, "How to Add Software Entries");
    EXPECT_EQ(texts, std::vector<QString>{"Please press ADD to enter new software."});
}

TEST(DialogsNotices, TextsFitInsideTheirWindows)
{
    for (auto show : {&NEWFILEOPENED, &PRESSADD}) {
        whenOpen([](QWidget *window) {
            for (QLabel *label : window->findChildren<QLabel *>()) {
                SCOPED_TRACE(label->text().toStdString());
                // The first check catches a label that runs past the window's right edge, the
                // second one that is too narrow for its own text and would cut it off.
                EXPECT_LE(label->geometry().right(), window->width());
                EXPECT_GE(label->width(), label->sizeHint().width());
            }
            window->close();
        });
        // A pointer to a function carries no default arguments, so the argument that the direct
        // calls above leave out has to be given here.
        show(nullptr);
    }
}

// ---- About box ----

TEST(DialogsAbout, ShowsProductAndMakerAndOpensTheSiteEachTimeTheLinkIsPressed)
{
    // Must exist before the box opens, so that the link's address lands in urlsOpened.
    ScriptedPlatform scripted;
    std::vector<QString> texts;
    bool stillOpenAfterLinks = false;
    whenOpen([&](QWidget *window) {
        EXPECT_EQ(window->windowTitle(), "About Vantrel");
        texts = textsTopToBottom(window);
        EXPECT_EQ(child<QLabel>(window, "?STRING12")->text(), "Vantrel v5.1");
        EXPECT_EQ(child<QLabel>(window, "?STRING14")->text(), "Written by:");
        const auto labels = window->findChildren<QLabel *>();
        // At least one label must hold a picture. textsTopToBottom() passes over such labels, so
        // they are looked for separately.
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [](QLabel *label) { return !label->pixmap().isNull(); }));
        QPushButton *link = child<QPushButton>(window, "?LINK");
        EXPECT_EQ(link->text(), kMakerSiteText);
        EXPECT_EQ(link->focusPolicy() & Qt::TabFocus, 0);
        link->click();
        link->click();
        // Noted before OK is pressed: pressing the link must leave the box open.
        stillOpenAfterLinks = window->isVisible();
        child<QPushButton>(window, "?OK")->click();
    });
    bool leftOpen = false;
    const auto watch = closeIfStillOpenLater(&leftOpen);
    ABOUTKESTRUM();
    EXPECT_FALSE(leftOpen);
    EXPECT_TRUE(stillOpenAfterLinks);
    // Two presses give two entries, so the link still works after its first use.
    EXPECT_EQ(scripted.urlsOpened, (std::vector<QString>{kMakerSiteUrl, kMakerSiteUrl}));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Brimwell Software"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), kCopyright), texts.end());
}

// Enter presses the button with the focus, else the default one. The link is no tab stop and
// takes no focus from a click, so after it the keyboard is still on OK.
TEST(DialogsAbout, EnterClosesTheBoxAfterTheLinkAndOnTheFocusedOk)
{
    ScriptedPlatform scripted;
    struct Case {
        const char *name;
        bool clickLinkFirst;
        Qt::Key key;
    };
    for (const Case &c : {Case{"link clicked, Enter", true, Qt::Key_Return},
                          Case{"link clicked, keypad Enter", true, Qt::Key_Enter},
                          Case{"Enter at once", false, Qt::Key_Return}}) {
        SCOPED_TRACE(c.name);
        // The platform is shared by the three cases, so an address opened in one would be counted
        // in the next.
        scripted.urlsOpened.clear();
        QString focusAtKey;
        whenOpen([&](QWidget *window) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            // A mouse click sent through QTest can move the focus if the button accepts it,
            // whereas calling click() would not. That makes it the right way to test that the
            // focus stays on OK.
            if (c.clickLinkFirst)
                QTest::mouseClick(child<QPushButton>(window, "?LINK"), Qt::LeftButton);
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            // The name is copied now because the box is closed by the time it is compared.
            focusAtKey = focus->objectName();
            QTest::keyClick(focus, c.key);
        });
        bool leftOpen = false;
        QTimer guard; // gone with the case, so it never fires into a later one
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&leftOpen] {
            if (QWidget *window = QApplication::activeModalWidget()) {
                leftOpen = true;
                window->close();
            }
        });
        // Started ahead of the blocking call; it fires from the event loop that the box runs.
        guard.start(5000);
        ABOUTKESTRUM();
        EXPECT_FALSE(leftOpen);
        EXPECT_EQ(focusAtKey, "?OK");
        EXPECT_EQ(scripted.urlsOpened.size(), c.clickLinkFirst ? 1u : 0u);
    }
}

// ---- Picture viewer ----

// As the guide says: OK, Enter or Escape closes the viewer.
TEST(DialogsViewer, EnterAndEscapeCloseIt)
{
    ScriptedPlatform scripted;
    // Key_Return is the main Enter key and Key_Enter the one on the keypad. Qt reports them as
    // different keys, so both are tried.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        whenOpen([key](QWidget *window) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            QWidget *focus = QApplication::focusWidget();
            // If nothing has the focus, this ends the lambda with the viewer still open. The guard
            // then closes it and the test goes on to fail instead of waiting.
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, key);
        });
        bool leftOpen = false;
        QTimer guard; // gone with the case, so it never fires into a later one
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&leftOpen] {
            if (QWidget *window = QApplication::activeModalWidget()) {
                leftOpen = true;
                window->close();
            }
        });
        guard.start(5000);
        VIEWGRAPHIC(QString());
        EXPECT_FALSE(leftOpen);
    }
}

// ---- Splash ----

TEST(DialogsSplash, StaysFiveSecondsUnlessTold)
{
    SplashWindow splash;
    // 500 goes with the five seconds of the test's name, which makes the unit a hundredth of a
    // second.
    EXPECT_EQ(splash.duration(), 500);
    EXPECT_EQ(splash.objectName(), "P1$WINDOW");
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    // The name is spread over two labels and has to be put together before it is compared.
    EXPECT_EQ(splash.findChild<QLabel *>("?STRING4")->text() +
                  splash.findChild<QLabel *>("?STRING5")->text(),
              "Vantrel");
    EXPECT_EQ(splash.findChild<QLabel *>("?STRING3")->text(), "Version 5.1");
    EXPECT_EQ(splash.findChild<QLabel *>("?STRING1")->text(), kCopyright);
}

TEST(DialogsSplash, ClosesByItselfWhenItsTimeIsUp)
{
    SplashWindow splash;
    splash.setDuration(5);
    QElapsedTimer clock;
    clock.start();
    bool leftOpen = false;
    const auto watch = closeIfStillOpenLater(&leftOpen);
    // No whenOpen here: nobody touches the splash, so it has to end through its own timer.
    splash.run();
    EXPECT_FALSE(leftOpen);
}

TEST(DialogsSplash, WithoutTheFullWaitClosesAsSoonAsShown)
{
    bool leftOpen = false;
    const auto watch = closeIfStillOpenLater(&leftOpen);
    // With false the splash goes away without a click, a key or a shortened duration.
    KESTRUMSPLASH(nullptr, false);
    EXPECT_FALSE(leftOpen);
}

TEST(DialogsSplash, ClosesAtOnceOnAClickOrAKey)
{
    // A real click goes to whatever lies under the pointer: a panel, a text or the window.
    auto underCentre = [](QWidget *w) {
        // childAt gives null where the bare window lies under the point, and the click then goes
        // to the window itself.
        QWidget *target = w->childAt(w->rect().center());
        return target ? target : w;
    };
    // Each way is a name for the trace and a function that acts on the splash. The clicks use
    // point (1, 1) of the widget that was hit, not of the window.
    const std::vector<std::pair<const char *, std::function<void(QWidget *)>>> ways{
        {"left click",
         [&](QWidget *w) { QTest::mouseClick(underCentre(w), Qt::LeftButton, {}, QPoint(1, 1)); }},
        {"right click",
         [&](QWidget *w) { QTest::mouseClick(underCentre(w), Qt::RightButton, {}, QPoint(1, 1)); }},
        {"double click",
         [&](QWidget *w) {
             QWidget *target = underCentre(w);
             const QPointF at(1, 1);
             // Built by hand so that the double click arrives alone. QTest::mouseDClick sends an
             // ordinary press first, and that would already close the splash, as the left click
             // case shows.
             QMouseEvent event(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(target, &event);
         }},
        {"click on a text",
         [](QWidget *w) { QTest::mouseClick(w->findChild<QLabel *>("?STRING4"), Qt::LeftButton); }},
        {"key", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Space); }},
    };
    for (const auto &[name, act] : ways) {
        SCOPED_TRACE(name);
        bool wasOpen = false;
        // act is copied under its own name because a structured binding cannot be captured
        // directly before C++20.
        whenOpen([&wasOpen, act = act](QWidget *window) {
            // Proves that the splash was really up when the action came, and had not closed before
            // it.
            wasOpen = window->isVisible();
            act(window);
        });
        bool leftOpen = false;
        const auto watch = closeIfStillOpenLater(&leftOpen);
        // With the full wait asked for, the splash would stay up for its whole duration, so
        // closing early is the work of the click or key.
        KESTRUMSPLASH(nullptr, true);
        EXPECT_TRUE(wasOpen);
        EXPECT_FALSE(leftOpen);
    }
}
