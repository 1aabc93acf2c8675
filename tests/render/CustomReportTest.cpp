/*
 * Runs the custom report over a small made-up collection and checks what lands on the pages. A
 * test adds its entries, then print() puts the caption and bounds into the shared options, builds
 * a report member from them and runs it; titles() reads the result back from the pages made. The
 * value lists offered for a bound are checked separately through rangeOf(). Entries must be added,
 * and captions and flags set, before print() is called, since it builds and runs the report at
 * once.
 */
#include "reports/CustomReport.h"

#include "support/ReportFixture.h"

#include <QStringList>

using namespace vantrel;
using namespace vantrel::reports;

namespace {

using Fill = std::function<void(EntryRecord &)>;

class CustomReportTest : public ReportFixture {
protected:
    // The report over `caption` from `low` to `high`, with the title line ticked.
    int print(const QString &caption, const QString &low = {}, const QString &high = {})
    {
        // All three are assigned on every call, so a bound left out clears the one from an earlier
        // print() in the same test. The flags are left as they stand.
        options.CUSTOMKEY = caption;
        options.RANGELOW = low;
        options.RANGEHIGH = high;
        // Kept in the fixture so that a test can still look at the chosen key after the run.
        member = customReport(options, captions);
        return run(member);
    }

    // The titles printed, in print order.
    QStringList titles() const
    {
        QStringList found;
        // Captions use arial(8, true), so the third argument is what tells a title from them. The
        // height limits drop text placed above 1000 or from 9000 down.
        for (const MadePage &m : made)
            for (const PageText *t : m.page.texts())
                if (t->font == arial(8, true, true) && t->rect.top() >= 1000 &&
                    t->rect.top() < 9000)
                    found << t->text;
        return found;
    }

    std::vector<QString> rangeOf(const QString &caption)
    {
        const SortFieldRow *row = sortFieldOf(caption, captions);
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. The test
        // therefore runs on, and the next line has to handle null.
        EXPECT_NE(row, nullptr) << caption.toStdString();
        return row ? rangeList(KESTRUM.path(), *row) : std::vector<QString>{};
    }

    void SetUp() override { options.flags[printFlagIndex(QStringLiteral("PRINTTITLE"))] = 1; }

    CustomReportOptions options;
    ReportMember member;
};

// With the default field the value is ignored, so the empty default cannot overwrite the title.
// The lambda copies the pointers and not the characters: pass literals, or text that outlives the
// Fill.
Fill entry(const char *title, Field field = Field::TITLE, const char *value = "")
{
    return [=](EntryRecord &r) {
        r.setText(Field::TITLE, title);
        if (field != Field::TITLE)
            r.setText(field, value);
    };
}

// The amount is in hundredths: 5000 is listed as 50.00.
Fill valued(const char *title, Hundredths value)
{
    return [=](EntryRecord &r) {
        r.setText(Field::TITLE, title);
        r.setDecimal(Field::VALUE, value);
    };
}

Fill deleted(Fill fill)
{
    return [fill](EntryRecord &r) {
        // The mark is set after the inner fill, so nothing the fill writes can undo it.
        fill(r);
        r.setByte(Field::DELETED, 1);
    };
}

TEST_F(CustomReportTest, CategoryBoundsBToDTakeTheCategoriesBetweenThem)
{
    addEntries({entry("Anthology", Field::CATEGORY, "Art"),
                entry("Novel", Field::CATEGORY, "Books"),
                entry("Knitting", Field::CATEGORY, "crafts"), entry("Dee", Field::CATEGORY, "D"),
                entry("Sketch", Field::CATEGORY, "Drawing"),
                deleted(entry("Old", Field::CATEGORY, "Books"))});
    // Both ends are inclusive: "D" equals the upper bound and prints. "Old" has a category within
    // the bounds, so only its deleted mark keeps it out.
    ASSERT_EQ(print(QStringLiteral("Category"), QStringLiteral("B"), QStringLiteral("D")), 1);
    // In category order; upper-cased texts compare, so "crafts" is in; "Drawing" sorts above D.
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Novel"), QStringLiteral("Knitting"),
                                     QStringLiteral("Dee")}));
    // Bounds are typed in any case.
    ASSERT_EQ(print(QStringLiteral("Category"), QStringLiteral("b"), QStringLiteral("d")), 1);
    EXPECT_EQ(titles().size(), 3);
}

TEST_F(CustomReportTest, NoBoundsPrintEveryLiveEntryWhateverItsFirstCharacter)
{
    // The literal is split after \xFF because b and e are hex digits too and would be read as part
    // of the escape.
    addEntries({entry("Middle"), entry("~Tilde"),
                entry("\xFF"
                      "ber"),
                entry("!Bang"), entry(" Blank first"), deleted(entry("Superseded"))});
    // Text, date and amount fields are tried, then a caption that matches no field, which still
    // prints every live entry.
    for (const char *caption :
         {"Title", "Supplier", "Install Date", "Value", "Nothing of that name"}) {
        SCOPED_TRACE(caption);
        ASSERT_EQ(print(QString::fromLatin1(caption)), 1);
        QStringList printed = titles();
        // The print order differs with the caption, so sorting gives the failure message a steady
        // order.
        printed.sort();
        EXPECT_EQ(printed.size(), 5) << printed.join('|').toStdString();
        EXPECT_FALSE(printed.contains(QStringLiteral("Superseded")));
    }
    // Only a low bound: no upper limit.
    ASSERT_EQ(print(QStringLiteral("Title"), QStringLiteral("N")), 1);
    // The y-umlaut one sorts with Y; ~Tilde, a sign, before every letter.
    EXPECT_EQ(titles(), QStringList{QStringLiteral("\u00ffber")});
}

TEST_F(CustomReportTest, TwoSlotsWithOneCaptionTakeTheEarlierInTheSortOrder)
{
    // Location (slot 4) and Supplier (slot 3) both called "Where": slot 3 comes first.
    captions.FIELD[2] = QStringLiteral("Where");
    // FIELD counts from zero, so index 2 is slot 3 and index 3 is slot 4.
    captions.FIELD[3] = QStringLiteral("Where");
    addEntries({[](EntryRecord &r) {
                    r.setText(Field::TITLE, "One");
                    r.setText(Field::ARTIST, "Zeta");
                    r.setText(Field::LOCATION, "Attic");
                },
                [](EntryRecord &r) {
                    r.setText(Field::TITLE, "Two");
                    r.setText(Field::ARTIST, "Alpha");
                    r.setText(Field::LOCATION, "Cellar");
                }});
    EXPECT_EQ(rangeOf(QStringLiteral("Where")),
              (std::vector<QString>{QStringLiteral("Alpha"), QStringLiteral("Zeta")}));
    // The bounds tell the two fields apart: by supplier only "Alpha" fits, giving "Two", while by
    // location only "Attic" would fit, giving "One".
    ASSERT_EQ(print(QStringLiteral("Where"), QStringLiteral("A"), QStringLiteral("B")), 1);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Two")});
    EXPECT_EQ(member.key, KeyId::ARTISTKEYKEY);
}

TEST_F(CustomReportTest, AllFlagsClearedPrintOnlyTheSeparators)
{
    addEntries({entry("One"), entry("Two"), entry("Three")});
    // Also clears the title flag that SetUp() ticked.
    options.flags = {};
    ASSERT_EQ(print(QStringLiteral("Title")), 1);
    ASSERT_EQ(made.size(), 1u);
    int lines = 0;
    // Each test for a line adds 0 or 1; three entries leave three lines.
    for (const PageItem &item : made[0].page.items)
        lines += std::holds_alternative<PageLine>(item);
    EXPECT_EQ(lines, 3);
    for (const PageText *t : made[0].page.texts())
        EXPECT_TRUE(t->text == QStringLiteral("Vantrel - Custom Report") ||
                    t->text == QStringLiteral("Page #") || t->text == QStringLiteral("1"))
            << t->text.toStdString();
}

TEST_F(CustomReportTest, LinesPrintInTheFlagsOrderWithTheirCaptions)
{
    addEntries({[](EntryRecord &r) {
        r.setText(Field::TITLE, "Writer");
        r.setText(Field::CATEGORY, "Office");
        r.setText(Field::ARTIST, "Acme");
        // 123456 hundredths, expected on the page as $1,234.56.
        r.setDecimal(Field::VALUE, 123456);
        r.setText(Field::COPYDATE, "72680");
        r.setText(Field::CONTENTS, "First note\r\nSecond note");
        r.setText(Field::SONGS, "Disk");
    }});
    options.flags = {};
    // Ticked out of order: they print in the table's order all the same.
    for (const char *flag : {"PRINTCAST", "PRINTDATE", "PRINTVALUE", "PRINTCATEGORY", "PRINTSTAR1",
                             "PRINTTITLE", "PRINTBIGREVIEW"})
        options.flags[printFlagIndex(QString::fromLatin1(flag))] = 1;
    ASSERT_EQ(print(QStringLiteral("Title")), 1);
    std::vector<const PageText *> texts = made.at(0).page.texts();
    // Puts the texts in reading order from the top down. The sort is stable, so texts at the same
    // height, such as a caption and its value, keep the order they have on the page.
    std::stable_sort(texts.begin(), texts.end(), [](const PageText *a, const PageText *b) {
        return a->rect.top() < b->rect.top();
    });
    QStringList order;
    for (const PageText *t : texts)
        order << t->text;
    // Seven ticked flags give seven pairs of caption and value, hence 14 texts. The one text above
    // them is skipped and whatever follows is ignored.
    EXPECT_EQ(order.mid(1, 14),
              (QStringList{"Title", "Writer", "Supplier", "Acme", "Category", "Office", "Value",
                           "$1,234.56", "Install Date", "12/25/1999",
                           "Notes:", "First note\nSecond note", "System Requirements:", "Disk"}))
        << order.join('|').toStdString();
    const PageText *caption = made[0].page.findText(QStringLiteral("Supplier"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->rect.left(), 1100);
    EXPECT_EQ(caption->font, arial(8, true));
    EXPECT_EQ(made[0].page.findText(QStringLiteral("Acme"))->rect.left(), 2500);
    EXPECT_EQ(made[0].page.findText(QStringLiteral("First note\nSecond note"))->rect.left(), 1400);
}

TEST_F(CustomReportTest, DateRangeOf1999TakesExactlyThatYear)
{
    // 31 Dec 1998 (72321), 1 Jan 1999 (72322), 25 Dec 1999 (72680), 31 Dec 1999 (72686),
    // 1 Jan 2000.
    addEntries({entry("Before", Field::COPYDATE, "72321"), entry("First", Field::COPYDATE, "72322"),
                entry("Christmas", Field::COPYDATE, "72680"),
                entry("Last", Field::COPYDATE, "72686"), entry("After", Field::COPYDATE, "72687"),
                entry("Undated")});
    // "Undated" adds nothing to the list. Listed dates are year first, the form the bounds below
    // use, while the page prints 12/25/1999.
    EXPECT_EQ(rangeOf(QStringLiteral("Install Date")),
              (std::vector<QString>{"1998/12/31", "1999/01/01", "1999/12/25", "1999/12/31",
                                    "2000/01/01"}));
    // Days 72321 and 72687 lie one outside the bounds on either side, and both end days are
    // included.
    ASSERT_EQ(print(QStringLiteral("Install Date"), QStringLiteral("1999/01/01"),
                    QStringLiteral("1999/12/31")),
              1);
    EXPECT_EQ(titles(), (QStringList{"First", "Christmas", "Last"}));
    // A blank bound is no limit on its side.
    ASSERT_EQ(print(QStringLiteral("Install Date"), {}, QStringLiteral("1999/01/01")), 1);
    // An entry without a date sorts before the dated ones, so it prints when there is no low bound
    // and drops out once there is one.
    EXPECT_EQ(titles(), (QStringList{"Undated", "Before", "First"}));
    ASSERT_EQ(print(QStringLiteral("Install Date"), QStringLiteral("1999/12/31")), 1);
    EXPECT_EQ(titles(), (QStringList{"Last", "After"}));
}

TEST_F(CustomReportTest, AmountsCompareAsNumbers)
{
    addEntries(
        {valued("Cheap", 200), valued("Middle", 5000), valued("Dear", 15050), valued("Free", 0)});
    // The zero amount of "Free" is not listed. Compared as text, "150.50" would come before
    // "2.00".
    EXPECT_EQ(rangeOf(QStringLiteral("Value")), (std::vector<QString>{"2.00", "50.00", "150.50"}));
    ASSERT_EQ(print(QStringLiteral("Value"), QStringLiteral("25"), QStringLiteral("100")), 1);
    EXPECT_EQ(titles(), QStringList{"Middle"});
    // As the report prints amounts, too.
    ASSERT_EQ(print(QStringLiteral("Value"), QStringLiteral("$2.00"), QStringLiteral("$1,000")), 1);
    // The dollar sign and thousands comma are accepted in a bound: $2.00 is 200 hundredths and
    // takes in "Cheap", while "Free" at 0 falls below it.
    EXPECT_EQ(titles(), (QStringList{"Cheap", "Middle", "Dear"}));
    // Nothing in range: nothing printed.
    EXPECT_EQ(print(QStringLiteral("Value"), QStringLiteral("200"), QStringLiteral("300")), 2);
}

TEST_F(CustomReportTest, RangeListHoldsEachLiveValueOnceInAscendingOrder)
{
    // "Shelf" occurs twice but is listed once, "E" has no location to list, and "attic" comes
    // before "Cellar" because case does not count in the order.
    addEntries({entry("A", Field::LOCATION, "Shelf"), entry("B", Field::LOCATION, "attic"),
                entry("C", Field::LOCATION, "Shelf"), entry("D", Field::LOCATION, "Cellar"),
                entry("E"), deleted(entry("F", Field::LOCATION, "Garage"))});
    EXPECT_EQ(rangeOf(QStringLiteral("Location")),
              (std::vector<QString>{"attic", "Cellar", "Shelf"}));
    // The header record's values never appear: a header that holds one.
    freshCollection();
    KESTRUM.buffer().clear();
    // Record 1 is the header. It is read into the buffer first, so that put() writes it back with
    // only the location changed.
    ASSERT_EQ(KESTRUM.get(1), 0);
    KESTRUM.buffer().setText(Field::LOCATION, "Header");
    ASSERT_EQ(KESTRUM.put(), 0);
    addEntries({entry("A", Field::LOCATION, "Shelf")});
    EXPECT_EQ(rangeOf(QStringLiteral("Location")), std::vector<QString>{"Shelf"});
    StoreError error;
    // A file that cannot be found gives an empty list, and the reason comes back through the error
    // argument.
    EXPECT_TRUE(
        rangeList(folder.file(QStringLiteral("Missing.vtl")), sortFieldRows()[0], &error).empty());
    EXPECT_EQ(error.code, StoreCode::FileNotFound);
}

TEST_F(CustomReportTest, FetchErrorNamesTheCustomReport)
{
    addEntries({entry("One"), entry("Two"), entry("Three")});
    // The fault is set once the report has opened its cursor and strikes while it steps through
    // the entries. In title order "One" comes first and is already on the page by then.
    session.cursorOpened = [](RecordFile &file) {
        file.failNext(StoreOp::Next, StoreCode::FileSystemError, 1);
    };
    // The run still returns 1, as a page was made; the failure shows up in the recorded faults.
    EXPECT_EQ(print(QStringLiteral("Title")), 1);
    ASSERT_EQ(lastRun.faults.size(), 1u);
    const QString text = standardBox(lastRun.faults[0].message)->box.text;
    EXPECT_TRUE(text.contains(QStringLiteral("Custom Report-Record Fetch Error")))
        << text.toStdString();
    EXPECT_EQ(titles(), QStringList{"One"});
}

} // namespace
