/*
 * Checks how a filter text is parsed, given values for the names in it and tried on a record,
 * first directly and then through a view that reads a record file. The direct tests go from parse
 * to bind to matches, and a refused text must also give a reason. The view tests share a fixture
 * in which one record is the buffer of the file: a successful read leaves its row there, and the
 * titles are taken from it. A view is opened again after its key, filter or bound values change,
 * before it is read.
 */
#include "platform/store/ViewFilter.h"

#include "data/record/EntryRecord.h"
#include "platform/store/RecordStore.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace vantrel;

namespace {

// Every filter the reports and labels use.
const char *const kProgramFilters[] = {
    "MOV:Deleted = 0",
    "MOV:Deleted = 0 AND MOV:TITLE <> ''",
    "MOV:Deleted = 0 AND MOV:ARTIST <> ''",
    "MOV:Deleted = 0 AND MOV:CATEGORY <> ''",
    "MOV:Deleted = 0 AND MOV:CUSTOM1 <> ''",
    "MOV:Deleted = 0 AND MOV:CUSTOM2 <> ''",
    "MOV:Deleted = 0 AND MOV:LABEL <> ''",
    "MOV:Deleted = 0 AND MOV:LENDDATE <> ''",
    "MOV:Deleted = 0 AND MOV:LENTTO <> ''",
    "MOV:Deleted = 0 AND MOV:LOCATION <> ''",
    "MOV:Deleted = 0 AND MOV:MEDIA <> ''",
    "MOV:Deleted = 0 AND MOV:COPYDATE <> ''",
    "MOV:Deleted = 0 AND MOV:VALUE <> ''",
    "MOV:Deleted = 0 AND MOV:LENGTH <> ''",
    "UPPER(MOV:Title) >= UPPER(RangeLow) AND UPPER(MOV:Title) <= UPPER(RangeHigh)",
    "UPPER(MOV:artist) >= UPPER(RangeLow) AND UPPER(MOV:artist) <= UPPER(RangeHigh)",
    "UPPER(MOV:location) >= UPPER(RangeLow) AND UPPER(MOV:location) <= UPPER(RangeHigh)",
    "UPPER(MOV:Media) >= UPPER(RangeLow) AND UPPER(MOV:Media) <= UPPER(RangeHigh)",
    "UPPER(MOV:Category) >= UPPER(RangeLow) AND UPPER(MOV:Category) <= UPPER(RangeHigh)",
    "UPPER(MOV:rating) >= UPPER(RangeLow) AND UPPER(MOV:rating) <= UPPER(RangeHigh)",
    "UPPER(MOV:lentto) >= UPPER(RangeLow) AND UPPER(MOV:lentto) <= UPPER(RangeHigh)",
    "UPPER(MOV:Label) >= UPPER(RangeLow) AND UPPER(MOV:Label) <= UPPER(RangeHigh)",
    "UPPER(MOV:Condition) >= UPPER(RangeLow) AND UPPER(MOV:Condition) <= UPPER(RangeHigh)",
    "UPPER(MOV:Producer) >= UPPER(RangeLow) AND UPPER(MOV:Producer) <= UPPER(RangeHigh)",
    "UPPER(MOV:Length) >= UPPER(RangeLow) AND UPPER(MOV:Length) <= UPPER(RangeHigh)",
    "UPPER(MOV:Value) >= UPPER(RangeLow) AND UPPER(MOV:Value) <= UPPER(RangeHigh)",
    "UPPER(MOV:CopyDate) >= UPPER(RangeLow) AND UPPER(MOV:CopyDate) <= UPPER(RangeHigh)",
    "UPPER(MOV:Engineer) >= UPPER(RangeLow) AND UPPER(MOV:Engineer) <= UPPER(RangeHigh)",
    "UPPER(MOV:Custom1) >= UPPER(RangeLow) AND UPPER(MOV:Custom1) <= UPPER(RangeHigh)",
    "UPPER(MOV:Custom2) >= UPPER(RangeLow) AND UPPER(MOV:Custom2) <= UPPER(RangeHigh)",
    "UPPER(MOV:buyprice) >= UPPER(RangeLow) AND UPPER(MOV:buyprice) <= UPPER(RangeHigh)",
    "UPPER(MOV:Lenddate) >= UPPER(RangeLow) AND UPPER(MOV:Lenddate) <= UPPER(RangeHigh)",
};

// The names are in upper case although the filters write RangeLow and RangeHigh: a ViewFilter is
// given its names in that form, and reports a missing one the same way.
const std::map<QString, QString> kRange = {{"RANGELOW", "0"}, {"RANGEHIGH", "zzzzzzzzzzzz"}};

// Hands a fresh record to fill, so a table row states just the fields it is about. The others stay
// as constructed, with DELETED at 0, which is why an empty fill passes "MOV:Deleted = 0".
EntryRecord entry(const std::function<void(EntryRecord &)> &fill)
{
    EntryRecord r;
    fill(r);
    return r;
}

// One row of the evaluation table. The bounds are Latin-1 bytes and are bound for every row, also
// where the filter names no range and they are empty, so a value that goes unused must not make
// bind fail.
struct Case {
    const char *filter;
    const char *low;
    const char *high;
    std::function<void(EntryRecord &)> fill;
    bool passes;
};

// Case keeps the bare pointer from c_str(), so these two texts are strings at namespace scope. A
// temporary string in the table would leave that pointer dangling.
const std::string kRangeTitle =
    "UPPER(MOV:Title) >= UPPER(RangeLow) AND UPPER(MOV:Title) <= UPPER(RangeHigh)";
const std::string kRangeValue =
    "UPPER(MOV:Value) >= UPPER(RangeLow) AND UPPER(MOV:Value) <= UPPER(RangeHigh)";

// The text is passed on as single bytes: accented letters are written in the cases as one escape
// each, not as UTF-8.
void title(EntryRecord &r, const char *t)
{
    r.setText(Field::TITLE, t);
}

} // namespace

// One set of values serves all the filters, both those that test for blank fields and those that
// compare with a range. The assertion on parse ends the test at the first refused text, because
// the lines after it dereference the result.
TEST(ViewFilter, EveryFilterOfTheProgramParsesAndBinds)
{
    for (const char *text : kProgramFilters) {
        QString why;
        auto filter = ViewFilter::parse(text, &why);
        ASSERT_TRUE(filter) << text << ": " << why.toStdString();
        EXPECT_TRUE(filter->bind(kRange)) << text;
        filter->matches(EntryRecord()); // evaluates on a cleared record without trouble
    }
}

TEST(ViewFilter, EvaluatesAsTheReportsExpect)
{
    // Decimals are set in hundredths. 1500 is 15 and its text begins with "15", which lies between
    // "100" and "25" letter by letter, while 3000 begins with "30" and lies above. 123450 is the
    // text "1234.50", so it does not equal the bound "1234.5". Against a number the comparison is
    // by value: 1051 is 10.51 and exceeds 10.5, 1050 does not.
    const std::vector<Case> cases = {
        {"MOV:Deleted = 0", "", "", [](EntryRecord &) {}, true},
        {"MOV:Deleted = 0", "", "", [](EntryRecord &r) { r.setByte(Field::DELETED, 1); }, false},
        {"mov:deleted = 0 and mov:location <> ''", "", "",
         [](EntryRecord &r) { r.setText(Field::LOCATION, "Shelf 2"); }, true},
        {"MOV:Deleted = 0 AND MOV:LOCATION <> ''", "", "",
         [](EntryRecord &r) { r.setText(Field::LOCATION, "   "); }, false},
        {"MOV:Deleted = 0 AND MOV:LOCATION <> ''", "", "",
         [](EntryRecord &r) {
             // The location is filled in, so the text half of the AND holds and the false result
             // can come from the deleted mark alone.
             r.setText(Field::LOCATION, "Shelf");
             r.setByte(Field::DELETED, 1);
         },
         false},
        // A decimal against '' is "not zero".
        {"MOV:Deleted = 0 AND MOV:VALUE <> ''", "", "", [](EntryRecord &) {}, false},
        {"MOV:Deleted = 0 AND MOV:VALUE <> ''", "", "",
         [](EntryRecord &r) { r.setDecimal(Field::VALUE, 1); }, true},
        {"MOV:Deleted = 0 AND MOV:VALUE <> ''", "", "",
         [](EntryRecord &r) { r.setDecimal(Field::VALUE, -500); }, true},
        // Ranges compare upper-cased texts, trailing blanks not significant.
        {kRangeTitle.c_str(), "b", "d", [](EntryRecord &r) { title(r, "apple"); }, false},
        {kRangeTitle.c_str(), "b", "d", [](EntryRecord &r) { title(r, "B"); }, true},
        {kRangeTitle.c_str(), "b", "d", [](EntryRecord &r) { title(r, "cherry"); }, true},
        {kRangeTitle.c_str(), "b", "d  ", [](EntryRecord &r) { title(r, "D"); }, true},
        {kRangeTitle.c_str(), "b", "d", [](EntryRecord &r) { title(r, "da"); }, false},
        {kRangeTitle.c_str(), "0", "zzzzzzzzzzzz", [](EntryRecord &r) { title(r, "123"); }, true},
        {kRangeTitle.c_str(), "0", "zzzzzzzzzzzz", [](EntryRecord &r) { title(r, "Zzz"); }, true},
        {kRangeTitle.c_str(), "0", "zzzzzzzzzzzz", [](EntryRecord &r) { title(r, ""); }, false},
        // An accented letter is in the range of its base letter, as the keys sort it.
        {kRangeTitle.c_str(), "0", "zzzzzzzzzzzz", [](EntryRecord &r) { title(r, "\xE9t\xE9"); },
         true},
        {kRangeTitle.c_str(), "a", "f",
         [](EntryRecord &r) {
             // The literal is split because a hex escape takes in every hex digit that follows it:
             // unsplit, the d of "ditions" would become part of the escape.
             title(r, "\xC9"
                      "ditions");
         },
         true},
        {kRangeTitle.c_str(), "p", "z",
         [](EntryRecord &r) {
             // The same title as above, now outside the range: it sorts as EDITIONS, which comes
             // before P.
             title(r, "\xC9"
                      "ditions");
         },
         false},
        {kRangeTitle.c_str(), "n", "p", [](EntryRecord &r) { title(r, "\xD6mega"); }, true},
        {kRangeTitle.c_str(), "\xC9", "\xC9zzz", [](EntryRecord &r) { title(r, "\xE9t\xE9"); },
         true},
        // Decimals take part as their plain number text: "100" sorts before "25".
        {kRangeValue.c_str(), "100", "25", [](EntryRecord &r) { r.setDecimal(Field::VALUE, 1500); },
         true},
        {kRangeValue.c_str(), "100", "25", [](EntryRecord &r) { r.setDecimal(Field::VALUE, 3000); },
         false},
        {kRangeValue.c_str(), "1234.50", "1234.50",
         [](EntryRecord &r) { r.setDecimal(Field::VALUE, 123450); }, true},
        {kRangeValue.c_str(), "1234.5", "1234.5",
         [](EntryRecord &r) { r.setDecimal(Field::VALUE, 123450); }, false},
        // Beyond the program's own filters: OR, parentheses, numbers and quotes.
        {"MOV:Title = 'It''s' OR (MOV:Value > 10.5 AND MOV:Deleted = 0)", "", "",
         [](EntryRecord &r) { title(r, "It's"); }, true},
        {"MOV:Title = 'It''s' OR (MOV:Value > 10.5 AND MOV:Deleted = 0)", "", "",
         [](EntryRecord &r) { r.setDecimal(Field::VALUE, 1051); }, true},
        {"MOV:Title = 'It''s' OR (MOV:Value > 10.5 AND MOV:Deleted = 0)", "", "",
         [](EntryRecord &r) { r.setDecimal(Field::VALUE, 1050); }, false},
        {"MOV:CreatedDate >= -3", "", "", [](EntryRecord &r) { r.setLong(Field::CREATEDDATE, -3); },
         true},
        // AND binds before OR; parentheses group first.
        {"MOV:Deleted = 1 OR MOV:Deleted = 0 AND MOV:Value > 5", "", "",
         [](EntryRecord &r) { r.setByte(Field::DELETED, 1); }, true},
        {"(MOV:Deleted = 1 OR MOV:Deleted = 0) AND MOV:Value > 5", "", "",
         [](EntryRecord &r) { r.setByte(Field::DELETED, 1); }, false},
        {"MOV:Value > 5 AND MOV:Deleted = 0 OR MOV:Deleted = 1", "", "",
         [](EntryRecord &r) { r.setByte(Field::DELETED, 1); }, true},
    };
    for (const Case &c : cases) {
        auto filter = ViewFilter::parse(c.filter);
        ASSERT_TRUE(filter) << c.filter;
        // Latin-1 is Windows-1252 for every letter used here.
        ASSERT_TRUE(filter->bind({{"RANGELOW", QString::fromLatin1(c.low)},
                                  {"RANGEHIGH", QString::fromLatin1(c.high)}}));
        // The record is built anew for each row, so no field set by one case can reach the next.
        EXPECT_EQ(filter->matches(entry(c.fill)), c.passes)
            << c.filter << " [" << c.low << ", " << c.high << "]";
    }
}

TEST(ViewFilter, TextThatIsNoFilterIsRefused)
{
    // Each text breaks the grammar in its own way: an operand without a comparison, an unknown
    // field or function, an open quote or parenthesis, a number with two points, a minus without
    // digits. Text left over after a complete comparison, such as a closing parenthesis or "; DROP
    // TABLE entry", must refuse the whole filter and not be ignored.
    for (const char *text : {"",
                             "   ",
                             "MOV:Deleted =",
                             "MOV:Nope = 0",
                             "UPPER(MOV:Title",
                             "UPPER(MOV:Title) >= UPPER(RangeLow",
                             "MOV:Title <> 'x",
                             "AND",
                             "MOV:Title = 0 AND",
                             "LOWER(MOV:Title) = 'a'",
                             "MOV:Title == 'a'",
                             "1.2.3 = 1",
                             "MOV:Title = 'a' XOR MOV:Title = 'b'",
                             "(MOV:Title = 'a'",
                             "MOV:Title = 'a')",
                             "@",
                             "MOV:Deleted",
                             "MOV:Title <> ''; DROP TABLE entry",
                             "- = 1",
                             "UPPER() = 'a'"}) {
        // Declared inside the loop so that it starts empty for each text. A reason left by the
        // text before would otherwise satisfy the check below.
        QString why;
        EXPECT_FALSE(ViewFilter::parse(text, &why)) << text;
        EXPECT_FALSE(why.isEmpty()) << text;
    }
}

TEST(ViewFilter, DeepNestingIsRefusedNotAStackOverflow)
{
    // The parentheses are balanced and the comparison inside is good, so the depth is the one
    // thing that can get this text refused.
    const QString deep = QString(100000, QLatin1Char('(')) + QStringLiteral("MOV:Deleted = 0") +
                         QString(100000, QLatin1Char(')'));
    QString why;
    EXPECT_FALSE(ViewFilter::parse(deep, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("nested"))) << why.toStdString();
    // Calls of UPPER nest inside an operand, not around a comparison, so they need a bound of
    // their own kind of nesting as well.
    const QString upper = QStringLiteral("UPPER(").repeated(100000) + QStringLiteral("MOV:Title") +
                          QString(100000, QLatin1Char(')')) + QStringLiteral(" = 'A'");
    EXPECT_FALSE(ViewFilter::parse(upper, &why));
    // Groups as deep as anyone writes them still parse.
    const QString fine = QString(20, QLatin1Char('(')) +
                         QStringLiteral("UPPER(UPPER(MOV:Title)) = 'A'") +
                         QString(20, QLatin1Char(')'));
    EXPECT_TRUE(ViewFilter::parse(fine, &why)) << why.toStdString();
}

TEST(ViewFilter, AnUnboundNameIsReported)
{
    auto filter = ViewFilter::parse(kRangeTitle.c_str());
    ASSERT_TRUE(filter);
    QString missing;
    // RANGELOW is given and RANGEHIGH is not, so the name reported must be the one that is absent.
    EXPECT_FALSE(filter->bind({{"RANGELOW", "a"}}, &missing));
    EXPECT_EQ(missing, "RANGEHIGH");
}

namespace {

// The order of the members matters. The file is built on the record, so the record must come
// first; as members are destroyed in reverse order, the file also goes before the record and the
// folder it uses.
class View : public ::testing::Test {
protected:
    TestFolder folder;
    EntryRecord rec;
    RecordFile file{rec};

    void SetUp() override
    {
        file.setPath(folder.file("v.vtl"));
        ASSERT_EQ(file.create(), 0);
        ASSERT_EQ(file.open(), 0);
        rec.clear(); // the header record: blank, live
        ASSERT_EQ(file.add(), 0);
        // The titles are added out of alphabetical order, so that reading by key and reading in
        // file order give different lists. The one marked deleted, charlie, shows whether a filter
        // on DELETED was applied.
        for (auto [t, deleted] : std::vector<std::pair<const char *, int>>{
                 {"delta", 0}, {"Alpha", 0}, {"charlie", 1}, {"bravo", 0}, {"echo", 0}}) {
            // The buffer still holds the record added before, so it is cleared first and no field
            // carries over.
            rec.clear();
            rec.setText(Field::TITLE, t);
            rec.setByte(Field::DELETED, static_cast<std::uint8_t>(deleted));
            ASSERT_EQ(file.add(), 0);
        }
    }

    // Reads an open view to its end and returns the titles in the order they came. The end shows
    // as an error too, RecordNotAvailable; checking for that code keeps a read that broke off
    // halfway from passing as a short list.
    std::vector<std::string> read(FilteredView &view)
    {
        std::vector<std::string> out;
        while (view.next() == 0)
            out.emplace_back(rec.text(Field::TITLE));
        EXPECT_EQ(view.error().code, StoreCode::RecordNotAvailable);
        return out;
    }
};

} // namespace

TEST_F(View, ReadsTheKeysOrderThroughTheFilter)
{
    FilteredView view(file);
    view.setKey(KeyId::TITLEKEYKEY);
    ASSERT_EQ(view.setFilter("MOV:Deleted = 0"), 0);
    ASSERT_EQ(view.open(), 0);
    // The blank header is not in the optional key.
    EXPECT_EQ(read(view), (std::vector<std::string>{"Alpha", "bravo", "delta", "echo"}));
    view.close();

    // This filter does not look at DELETED, so charlie comes back into the list. With the bounds
    // "B" and "d", delta stays out, because DELTA sorts after D.
    ASSERT_EQ(view.setFilter(
                  "UPPER(MOV:Title) >= UPPER(RangeLow) AND UPPER(MOV:Title) <= UPPER(RangeHigh)"),
              0);
    view.bind("RangeLow", "B");
    view.bind("RangeHigh", "d");
    ASSERT_EQ(view.open(), 0);
    EXPECT_EQ(read(view), (std::vector<std::string>{"bravo", "charlie"}));

    // Without a key: file order, the header included.
    view.setKey(std::nullopt);
    // New values are bound to the filter already set; it need not be set again, but the view is
    // reopened. The header is now among the records read, yet its blank title sorts below "0" and
    // so it is not listed.
    view.bind("RangeLow", "0");
    view.bind("RangeHigh", "zzzzzzzzzzzz");
    ASSERT_EQ(view.open(), 0);
    EXPECT_EQ(read(view), (std::vector<std::string>{"delta", "Alpha", "charlie", "bravo", "echo"}));
}

TEST_F(View, AFilterThatCannotBeUsedIsReportedAndLeftOut)
{
    FilteredView view(file);
    view.setKey(KeyId::TITLEKEYKEY);
    EXPECT_EQ(view.setFilter("MOV:Deleted = = 0"), StoreCode::InvalidFilter);
    EXPECT_EQ(view.error().code, StoreCode::InvalidFilter);
    EXPECT_EQ(view.error().text, "Invalid Filter Expression");
    // A refused filter does not keep the view from opening. It then reads unfiltered: five titles,
    // the deleted charlie among them.
    ASSERT_EQ(view.open(), 0);
    EXPECT_EQ(read(view).size(), 5u);

    EXPECT_EQ(view.setFilter("UPPER(MOV:Title) >= UPPER(RangeLow)"), 0);
    // A name without a value is found out at open, not at setFilter, which has just returned 0.
    // The view can still be read after this error, again without the filter.
    EXPECT_EQ(view.open(), StoreCode::InvalidFilter); // RangeLow was never bound
    EXPECT_EQ(read(view).size(), 5u);
}

TEST_F(View, TheViewKeepsTheErrorOfItsOwnLastCall)
{
    FilteredView view(file);
    EXPECT_EQ(view.setFilter("MOV:Deleted = = 0"), StoreCode::InvalidFilter);
    // The file's own calls, failing or not, are not the view's.
    EXPECT_EQ(file.get(999), StoreCode::RecordNotAvailable);
    // One call on the file has failed and this one succeeds; neither may replace the error the
    // view holds.
    ASSERT_EQ(file.get(1), 0);
    EXPECT_EQ(view.error().code, StoreCode::InvalidFilter);

    // A failed read of the file, met through the view, is the view's error with its cause.
    ASSERT_EQ(view.setFilter("MOV:Deleted = 0"), 0);
    ASSERT_EQ(view.open(), 0);
    // The last argument is the number of reads let through first: with 1, the next read succeeds
    // and the one after it fails.
    file.failNext(StoreOp::Next, StoreCode::FileSystemError, 1);
    ASSERT_EQ(view.next(), 0);
    EXPECT_EQ(view.next(), StoreCode::FileSystemError);
    ASSERT_EQ(file.get(1), 0);
    EXPECT_EQ(view.error().code, StoreCode::FileSystemError);
    EXPECT_EQ(view.error().fileCode, SQLITE_IOERR);

    view.close();
    // The file is closed under the view, so opening the view again must fail with an error of its
    // own.
    ASSERT_EQ(file.close(), 0);
    EXPECT_EQ(view.open(), StoreCode::FileNotOpen);
    EXPECT_EQ(view.error().text, "File Not Open");
}

// Found by fuzzing: a text nested deeper than any filter of the program ran the recursive
// parser out of stack. Deep nesting (UPPER too) and very long chains are refused instead.
TEST(ViewFilterLimits, HostileNestingAndLengthAreRefusedNotOverflowed)
{
    // Here why is a part of the expected reason, so a text refused on some other ground fails the
    // test.
    struct Case {
        const char *what;
        QString text;
        const char *why;
    };
    const QString comparison = QStringLiteral("MOV:Deleted = 0");
    // The chain has no nesting at all, so it is the number of comparisons that must stop it, not
    // the depth.
    QStringList many(5000, comparison);
    // The two nested texts are never closed. The reason must still be the nesting and not a
    // missing parenthesis, which shows that the parser gives up on the way down, before it reaches
    // the end of the text.
    const Case cases[] = {
        {"parentheses", QString(100000, QLatin1Char('(')) + comparison, "nested"},
        {"UPPER", QStringLiteral("UPPER(").repeated(100000) + QStringLiteral("MOV:Title) = 'A'"),
         "nested"},
        {"a long chain", many.join(QStringLiteral(" AND ")), "too many comparisons"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(ViewFilter::parse(c.text, &why).has_value());
        EXPECT_TRUE(why.contains(QLatin1String(c.why))) << why.toStdString();
    }
    // Within the bounds, as deep as a person would write it, still a filter.
    EXPECT_TRUE(ViewFilter::parse(QString(20, QLatin1Char('(')) + comparison +
                                  QString(20, QLatin1Char(')')))
                    .has_value());
}
