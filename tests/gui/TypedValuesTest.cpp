// Dates and amounts typed into the form: what the fields read, and what becomes of text a
// field cannot read. Such text is never dropped without a word: the field says what it takes,
// the form keeps the text until it is mended or taken back, and nothing is saved over it.

#include "EditingFixture.h"
#include "data/record/DisplayFormats.h"
#include "data/record/StandardDate.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

const QString kFileExit = QStringLiteral("?FILEEXIT");

class TypedValuesTest : public MainWindowTest {
protected:
    // Clicks into `field` and types `text` over what it shows, key by key (characters past
    // ASCII as the keyboard sends them).
    void typeKeys(Field field, const QString &text)
    {
        focusField(field);
        QLineEdit *e = edit(field);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
        settle();
    }

    // Leaves the field by Tab, as the user does after typing.
    void tabOut(Field field)
    {
        QTest::keyClick(edit(field), Qt::Key_Tab);
        settle();
    }

    // Ctrl+Z in the field until it shows `text` again (a few presses at most).
    void takeBackInField(Field field, const QString &text)
    {
        for (int i = 0; i < 10 && edit(field)->text() != text; ++i) {
            edit(field)->setFocus();
            QTest::keyClick(edit(field), Qt::Key_Z, Qt::ControlModifier);
            settle();
        }
        ASSERT_EQ(edit(field)->text(), text);
    }

    // The messages shown since `from`.
    std::vector<MessageRequest> messagesSince(std::size_t from)
    {
        return {scripted.messages.begin() + static_cast<std::ptrdiff_t>(from),
                scripted.messages.end()};
    }
};

struct Unreadable {
    Field field;
    const char16_t *typed;
    const char *caption; // the field's default caption, which the message names
    const char *example; // a form the message offers
};

void PrintTo(const Unreadable &u, std::ostream *out)
{
    *out << fieldInfo(u.field).name << " \"" << QString::fromUtf16(u.typed).toStdString() << '"';
}

class UnreadableTest : public TypedValuesTest, public ::testing::WithParamInterface<Unreadable> {
protected:
    QString typed() const { return QString::fromUtf16(GetParam().typed); }
    Field field() const { return GetParam().field; }

    // One message, naming the field, quoting what was typed and saying what the field takes.
    void expectOneNotice(std::size_t from)
    {
        const std::vector<MessageRequest> shown = messagesSince(from);
        ASSERT_EQ(shown.size(), 1u);
        const QString text = shown[0].text;
        EXPECT_TRUE(text.contains(QString::fromLatin1(GetParam().caption))) << text.toStdString();
        EXPECT_TRUE(text.contains(typed())) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(GetParam().example))) << text.toStdString();
    }
};

// Tab is refused with a word; the form keeps the text; no way of leaving the entry saves
// over it, and Exit answered Yes does not end the run without it.
TEST_P(UnreadableTest, IsToldKeptAndNeverSavedOver)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    const std::vector<EntryRecord> before = records();
    typeKeys(field(), typed());
    tabOut(field());
    expectOneNotice(0);
    EXPECT_EQ(edit(field())->text(), typed());
    EXPECT_EQ(window().focusedControl(), QStringLiteral("?MOV:") + fieldInfo(field()).name)
        << "the next keys go to the field to mend";

    // Another row, Save, Exit answered Yes: each is refused with the same word.
    std::size_t seen = scripted.messages.size();
    clickRow("Chess (Bits)");
    expectOneNotice(seen);
    EXPECT_EQ(selectedText(), "Word (Acme)");
    EXPECT_EQ(shown(Field::TITLE), "Word");

    seen = scripted.messages.size();
    press(kSave);
    expectOneNotice(seen);

    seen = scripted.messages.size();
    scripted.answerMessage(Button::Yes);
    press(kFileExit);
    EXPECT_FALSE(main->exitRequested());
    const std::vector<MessageRequest> atExit = messagesSince(seen);
    ASSERT_EQ(atExit.size(), 2u);
    EXPECT_EQ(atExit[0].caption, QStringLiteral("Update Cancelled"));
    EXPECT_TRUE(atExit[1].text.contains(typed()));

    EXPECT_EQ(edit(field())->text(), typed());
    const std::vector<EntryRecord> after = records();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i] == before[i]) << "record " << i;
    EXPECT_TRUE(main->collection().undoList().empty());
}

// Typed straight before a command, without leaving the field first: the same.
TEST_P(UnreadableTest, TypedJustBeforeARowClickIsToldOnce)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    typeKeys(field(), typed());
    clickRow("Paint (Acme)");
    expectOneNotice(0);
    EXPECT_EQ(selectedText(), "Word (Acme)");
    EXPECT_EQ(edit(field())->text(), typed());
    EXPECT_EQ(titlesOf(records(), 1).size(), 0u) << "nothing saved";
}

// Taken back in the field (Ctrl+Z), the text is gone and the entry can be left again.
TEST_P(UnreadableTest, TakenBackInTheFieldTheEntryIsLeftAsUsual)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    typeKeys(field(), typed());
    tabOut(field());
    takeBackInField(field(), QString());
    const std::size_t seen = scripted.messages.size();
    clickRow("Chess (Bits)");
    EXPECT_EQ(scripted.messages.size(), seen);
    EXPECT_EQ(shown(Field::TITLE), "Chess");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, UnreadableTest,
    ::testing::Values(Unreadable{Field::COPYDATE, u"15.03.2024", "Install Date", "2024-03-15"},
                      Unreadable{Field::LENDDATE, u"15.03.2024", "Buy Date", "3/15/2024"},
                      Unreadable{Field::COPYDATE, u"2/30/2024", "Install Date", "3/15/2024"},
                      Unreadable{Field::VALUE, u"12,50", "Value", "1,234.56"},
                      Unreadable{Field::BUYPRICE, u"\u20ac19.99", "Buy Price", "1,234.56"},
                      Unreadable{Field::BUYPRICE, u"19.999", "Buy Price", "$19.99"}));

// Exit answered No gives the text up: the run ends without another word.
TEST_F(TypedValuesTest, ExitAnsweredNoEndsTheRunWithoutAWordMore)
{
    open(threeEntries());
    clickRow("Word (Acme)");
    typeKeys(Field::COPYDATE, QStringLiteral("15.03.2024"));
    scripted.answerMessage(Button::No);
    press(kFileExit);
    settle();
    EXPECT_TRUE(main->exitRequested());
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(scripted.messages[0].caption, QStringLiteral("Update Cancelled"));
    EXPECT_EQ(titlesOf(records(), 1).size(), 0u);
}

// The fields read the forms they offer, and show them as ever.
TEST_F(TypedValuesTest, ReadsTheOfferedFormsAndShowsThemAsEver)
{
    struct Readable {
        Field field;
        const char *typed;
        const char *shown;
        std::int64_t stored; // day number, or hundredths
    };
    const Readable cases[] = {
        {Field::COPYDATE, "2024-03-15", "3/15/2024", standardDate(QDate(2024, 3, 15))},
        {Field::LENDDATE, "2024/3/5", "3/05/2024", standardDate(QDate(2024, 3, 5))},
        {Field::LENDDATE, "3/15/2024", "3/15/2024", standardDate(QDate(2024, 3, 15))},
        {Field::VALUE, "1,250", "$1,250.00", 125000},
        {Field::BUYPRICE, "$19.99", "$19.99", 1999},
        {Field::VALUE, "12.5", "$12.50", 1250},
    };
    open(threeEntries());
    for (const Readable &c : cases) {
        SCOPED_TRACE(c.typed);
        clickRow("Word (Acme)");
        typeKeys(c.field, QString::fromLatin1(c.typed));
        tabOut(c.field);
        EXPECT_EQ(shown(c.field), c.shown);
        press(kSave);
        EXPECT_TRUE(scripted.messages.empty());
        const EntryRecord saved = records().back();
        ASSERT_EQ(saved.text(Field::TITLE), "Word");
        if (fieldInfo(c.field).type == FieldType::Text)
            EXPECT_EQ(picture::dayFromField(saved.text(c.field)), c.stored);
        else
            EXPECT_EQ(saved.decimal(c.field), c.stored);
        EXPECT_EQ(shown(c.field), c.shown);
    }
}

} // namespace
