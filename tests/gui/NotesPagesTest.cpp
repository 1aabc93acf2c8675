#include "EditingFixture.h"

#include <QClipboard>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// How a test leaves a page: by a click on OK, by its close box, or by the keys it typed.
enum class Leave { ByOk, ByCloseBox, ByKeys };

class NotesPagesTest : public MainWindowTest {
protected:
    // Opens the page by its button, types `keys` at the end of its text, then closes it by OK
    // (or the close box; or leaves that to the keys, and closes it only if they did not, noting
    // that in m_stayedOpen). Returns what the page showed when it opened.
    QString usePage(const QString &button, const QString &box,
                    const std::function<void(QPlainTextEdit *)> &keys, Leave leave = Leave::ByOk)
    {
        QString shownAtOpen;
        m_stayedOpen = false;
        setAutoCloseModals(false);
        whenModal([&](QWidget *modal) {
            auto *page = qobject_cast<gui::Window *>(modal);
            ASSERT_NE(page, nullptr);
            m_caption = page->windowTitle();
            m_heading = page->controlAs<QLabel>(QStringLiteral("?MOV:TITLEKEY"))->text();
            auto *edit = page->controlAs<QPlainTextEdit>(box);
            ASSERT_NE(edit, nullptr);
            shownAtOpen = edit->toPlainText();
            edit->moveCursor(QTextCursor::End);
            keys(edit);
            if (leave == Leave::ByOk) {
                QTest::mouseClick(page->controlAs<QPushButton>(QStringLiteral("?OK")),
                                  Qt::LeftButton);
            } else if (leave == Leave::ByCloseBox) {
                page->close();
            } else {
                settle();
                m_stayedOpen = page->isVisible();
                if (m_stayedOpen)
                    page->close();
            }
        });
        press(button);
        setAutoCloseModals(true);
        return shownAtOpen;
    }

    QString m_caption;
    QString m_heading;
    bool m_stayedOpen = false;
};

// A long text as a failure message shows it: its length and how it ends.
std::string shortly(std::string_view text)
{
    const std::size_t tail = std::min<std::size_t>(text.size(), 12);
    return std::to_string(text.size()) + " characters ending \"" +
           std::string(text.substr(text.size() - tail)) + "\"";
}

void typeLines(QPlainTextEdit *edit)
{
    QTest::keyClicks(edit, QStringLiteral("needs 4 MB"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("and a CD drive"));
}

} // namespace

// What was typed is kept and saved whether the page is left by OK or by its close box.
class NotesPageClosed : public NotesPagesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NotesPageClosed, KeepsLineBreaksAndTheEntryIsSavedAfterwards)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    const std::size_t before = records().size();
    EXPECT_EQ(usePage(QStringLiteral("?SONGSWINDOW"), QStringLiteral("?MOV:SONGS"), typeLines,
                      GetParam() ? Leave::ByOk : Leave::ByCloseBox),
              QString());
    EXPECT_EQ(m_caption, "Vantrel System Requirements Page");
    EXPECT_EQ(m_heading, "Word (Acme)");
    ASSERT_EQ(records().size(), before + 1) << "saved as a new version";
    EXPECT_EQ(std::string(records().back().text(Field::SONGS)), "needs 4 MB\r\nand a CD drive");

    clickRow("Chess (Bits)");
    clickRow("Word (Acme)");
    EXPECT_EQ(usePage(QStringLiteral("?SONGSWINDOW"), QStringLiteral("?MOV:SONGS"),
                      [](QPlainTextEdit *) {}),
              "needs 4 MB\nand a CD drive");
}

INSTANTIATE_TEST_SUITE_P(ByOkOrCloseBox, NotesPageClosed, ::testing::Bool());

struct PageCase {
    const char *button;
    const char *box;
    Field field;
    std::size_t length;
    const char *caption;
};

class NotesPageLimit : public NotesPagesTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(NotesPageLimit, InputStopsAtTheFieldsLength)
{
    const PageCase &p = GetParam();
    Entry almostFull{"Word", "Acme", "Office"};
    (p.field == Field::CONTENTS ? almostFull.contents : almostFull.songs) =
        std::string(p.length - 2, 'x');
    open({almostFull});
    clickRow("Word (Acme)");
    usePage(QString::fromLatin1(p.button), QString::fromLatin1(p.box),
            [](QPlainTextEdit *edit) { QTest::keyClicks(edit, QStringLiteral("abcd")); });
    EXPECT_EQ(m_caption, p.caption);
    EXPECT_EQ(std::string(records().back().text(p.field)), std::string(p.length - 2, 'x') + "ab");
}

INSTANTIATE_TEST_SUITE_P(Pages, NotesPageLimit,
                         ::testing::Values(PageCase{"?COMMENT", "?MOV:CONTENTS", Field::CONTENTS,
                                                    3000, "Vantrel Notes Page"},
                                           PageCase{"?SONGSWINDOW", "?MOV:SONGS", Field::SONGS,
                                                    5000, "Vantrel System Requirements Page"}));

TEST_F(NotesPagesTest, AnEmptyCollectionShowsTheAddHintInstead)
{
    open({});
    for (const char *button : {"?COMMENT", "?SONGSWINDOW"})
        press(QString::fromLatin1(button));
    EXPECT_EQ(modalsShown,
              (QStringList{QStringLiteral("P1$PRESSADD"), QStringLiteral("P1$PRESSADD")}));
    EXPECT_EQ(records().size(), 1u);
}

// Tab leaves the text box for OK; there Enter (either Enter key) presses OK as Space does, and
// what was typed is kept.
TEST_F(NotesPagesTest, EnterOnTheFocusedOkButtonClosesThePage)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        open(threeEntries());
        clickRow("Word (Acme)");
        QString focusAtKey;
        usePage(
            QStringLiteral("?COMMENT"), QStringLiteral("?MOV:CONTENTS"),
            [&](QPlainTextEdit *edit) {
                QTest::keyClicks(edit, QStringLiteral("boxed"));
                QTest::keyClick(edit, Qt::Key_Tab);
                settle();
                QWidget *focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                focusAtKey = focus->objectName();
                QTest::keyClick(focus, key);
            },
            Leave::ByKeys);
        EXPECT_EQ(focusAtKey, "?OK");
        EXPECT_FALSE(m_stayedOpen);
        EXPECT_EQ(std::string(records().back().text(Field::CONTENTS)), "boxed");
        main->shutDown();
        main.reset();
    }
}

// A paste brings in what fits, up to the field's length, as typing it would; a line break
// counts two characters, as the field keeps it. Text the field cannot hold at all (outside
// Windows-1252) is refused whole, as an entry refuses it. Either refusal beeps.
TEST_F(NotesPagesTest, APasteTakesWhatFitsUpToTheLimit)
{
    struct Case {
        const char *name;
        std::string before; // the field's text when the page opens
        int selectFrom;     // characters of the box selected from here to the end; -1: none
        QString pasted;
        std::string after; // what the field holds afterwards
        bool beeps;
    };
    const std::string full(3000, 'x');
    const Case cases[] = {
        {"3,100 characters into an empty page",
         {},
         -1,
         QString(3100, u'p'),
         std::string(3000, 'p'),
         true},
        {"the rest of a page", std::string(2990, 'x'), -1, QString(20, u'p'),
         std::string(2990, 'x') + std::string(10, 'p'), true},
        {"exactly what is left", std::string(2990, 'x'), -1, QString(10, u'p'),
         std::string(2990, 'x') + std::string(10, 'p'), false},
        {"over a selection, which makes room", full, 2995, QString(8, u'p'),
         std::string(2995, 'x') + std::string(5, 'p'), true},
        {"a line break that has room for one of its two characters", std::string(2998, 'x'), -1,
         QStringLiteral("a\r\nb"), std::string(2998, 'x') + "a", true},
        {"a line break that fits", std::string(2996, 'x'), -1, QStringLiteral("a\nb"),
         std::string(2996, 'x') + "a\r\nb", false},
        {"into a full page", full, -1, QStringLiteral("more"), full, true},
        {"a character the field cannot hold", {}, -1, QStringLiteral("caf\u00e9 \u2603"), {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Entry entry{"Word", "Acme", "Office"};
        entry.contents = c.before;
        open({entry});
        clickRow("Word (Acme)");
        scripted.sounds.clear();
        usePage(QStringLiteral("?COMMENT"), QStringLiteral("?MOV:CONTENTS"),
                [&](QPlainTextEdit *edit) {
                    if (c.selectFrom >= 0) {
                        QTextCursor cursor = edit->textCursor();
                        cursor.setPosition(c.selectFrom);
                        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
                        edit->setTextCursor(cursor);
                    }
                    QApplication::clipboard()->setText(c.pasted);
                    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                });
        const std::string kept(records().back().text(Field::CONTENTS));
        EXPECT_TRUE(kept == c.after) << shortly(kept) << " instead of " << shortly(c.after);
        EXPECT_EQ(!scripted.sounds.empty(), c.beeps);
        main->shutDown();
        main.reset();
    }
}

// A key refused at the limit leaves the box's undo history as it was: Ctrl+Z still takes back
// what was typed before it.
TEST_F(NotesPagesTest, ARefusedKeyKeepsTheUndoHistory)
{
    Entry almostFull{"Word", "Acme", "Office"};
    almostFull.contents = std::string(2997, 'x');
    open({almostFull});
    clickRow("Word (Acme)");
    scripted.sounds.clear();
    QString afterTyping;
    usePage(QStringLiteral("?COMMENT"), QStringLiteral("?MOV:CONTENTS"), [&](QPlainTextEdit *edit) {
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::keyClick(edit, Qt::Key_D);      // one past the limit
        QTest::keyClick(edit, Qt::Key_Return); // a line break does not fit either
        afterTyping = edit->toPlainText().right(3);
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    });
    EXPECT_EQ(afterTyping, "abc");
    EXPECT_EQ(scripted.sounds.size(), 2u);
    const std::string kept(records().back().text(Field::CONTENTS));
    EXPECT_TRUE(kept == std::string(2997, 'x')) << shortly(kept);
}

// F1 asks for the guide wherever the user is: in the main window (the Help menu's first item)
// and on a notes page over it, which stays open with its text as it was.
TEST_F(NotesPagesTest, F1AsksForTheGuideInTheMainWindowAndOnAPage)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    QWidget *list = window().control(QStringLiteral("?KESTRUMLIST"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F1);
    EXPECT_EQ(scripted.helpShown, std::vector<HelpRequest>{HelpRequest::Contents});
    EXPECT_TRUE(window().menuItem(QStringLiteral("?HELPCONTENTS"))->text().endsWith("\tF1"));

    bool stayedOpen = false;
    usePage(QStringLiteral("?COMMENT"), QStringLiteral("?MOV:CONTENTS"), [&](QPlainTextEdit *edit) {
        QTest::keyClicks(edit, QStringLiteral("ab"));
        QTest::keyClick(edit, Qt::Key_F1);
        settle();
        stayedOpen = edit->window()->isVisible();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(scripted.helpShown,
              (std::vector<HelpRequest>{HelpRequest::Contents, HelpRequest::Contents}));
    EXPECT_EQ(std::string(records().back().text(Field::CONTENTS)), "ab");
}
