#include "EditingFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace vantrel;
using namespace vantrel::testing;

namespace {

class NotesPagesTest : public MainWindowTest {
protected:
    // Opens the page by its button, types `keys` at the end of its text, then closes it by OK
    // (or the close box). Returns what the page showed when it opened.
    QString usePage(const QString &button, const QString &box,
                    const std::function<void(QPlainTextEdit *)> &keys, bool byOk = true)
    {
        QString shownAtOpen;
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
            if (byOk)
                QTest::mouseClick(page->controlAs<QPushButton>(QStringLiteral("?OK")),
                                  Qt::LeftButton);
            else
                page->close();
        });
        press(button);
        setAutoCloseModals(true);
        return shownAtOpen;
    }

    QString m_caption;
    QString m_heading;
};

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
                      GetParam()),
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

INSTANTIATE_TEST_SUITE_P(
    Pages, NotesPageLimit,
    ::testing::Values(
        PageCase{"?COMMENT", "?MOV:CONTENTS", Field::CONTENTS, 3000, "Vantrel Notes Page"},
        PageCase{"?SONGSWINDOW", "?MOV:SONGS", Field::SONGS, 5000,
                 "Vantrel System Requirements Page"}));

TEST_F(NotesPagesTest, AnEmptyCollectionShowsTheAddHintInstead)
{
    open({});
    for (const char *button : {"?COMMENT", "?SONGSWINDOW"})
        press(QString::fromLatin1(button));
    EXPECT_EQ(modalsShown,
              (QStringList{QStringLiteral("P1$PRESSADD"), QStringLiteral("P1$PRESSADD")}));
    EXPECT_EQ(records().size(), 1u);
}
