/*
 * Runs the short reports over small collections and checks the pages they make: where each text,
 * line and box stands, which entries are listed and in what order, and what the totals come to. A
 * test fills the collection with addEntries, calls run on a report looked up by its procedure
 * name, then reads the pages from `made`, which comes from the fixture like keptCount and
 * captions. Most checks find a text by its content. The helpers for the detail area go by position
 * instead, so they depend on the header ending above 2000 and the footer starting at 10000 or
 * below.
 */
#include "support/ReportFixture.h"

#include "reports/ShortReports.h"

#include <QStringList>

using namespace vantrel;
using namespace vantrel::reports;

namespace {

using ShortReportsTest = ReportFixture;

// ASSERT_NE would not compile here, as it returns without a value and this function returns a
// reference. The name must therefore be one that findShortReport knows.
const ReportMember &member(const char *procedure)
{
    const ReportMember *found = findShortReport(QString::fromLatin1(procedure));
    EXPECT_NE(found, nullptr) << procedure;
    return *found;
}

// Texts of the detail area (below the page header, above the footer), top to bottom.
QStringList detailTexts(const Page &page, double left = 0, double right = 1e9)
{
    std::vector<const PageText *> texts;
    // Only the top left corner decides. Both ranges take in their lower bound and leave out the
    // upper one, so neighbouring columns can be read without counting a text twice.
    for (const PageText *t : page.texts())
        if (t->rect.top() >= 2000 && t->rect.top() < 10000 && t->rect.left() >= left && t->rect.left() < right)
            texts.push_back(t);
    // Texts of one printed line share the same top. The stable sort leaves them in the order of
    // the page's items, so the expected lists do not vary from run to run.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const PageText *a, const PageText *b) { return a->rect.top() < b->rect.top(); });
    QStringList found;
    for (const PageText *t : texts)
        found << t->text;
    return found;
}

// Counts the line items of the whole page, which works because a detail band draws one separator
// line and the other bands of these reports draw none. A line added to a header or footer would be
// counted as an entry.
int detailBands(const Page &page)
{
    int lines = 0;
    for (const PageItem &item : page.items)
        lines += std::holds_alternative<PageLine>(item);
    return lines;
}

// Each coordinate may be off by 1, so rounding while a layout is scaled does not fail a test.
// `what` names the rectangle in the failure message.
void expectRect(const QRectF &actual, const QRectF &wanted, const char *what)
{
    EXPECT_NEAR(actual.x(), wanted.x(), 1) << what;
    EXPECT_NEAR(actual.y(), wanted.y(), 1) << what;
    EXPECT_NEAR(actual.width(), wanted.width(), 1) << what;
    EXPECT_NEAR(actual.height(), wanted.height(), 1) << what;
}

// Every field the short reports print, filled.
void fillAll(EntryRecord &r, const char *title)
{
    r.setText(Field::TITLE, title);
    // Each text carries its field's own name, CUSTOM1 giving "CUSTOM1 text", so a value printed
    // from the wrong field shows up in a test.
    for (Field f : {Field::CATEGORY, Field::ARTIST, Field::LENTTO, Field::LOCATION, Field::LENGTH, Field::MEDIA,
                    Field::LABEL, Field::ENGINEER, Field::CUSTOM1, Field::CUSTOM2})
        r.setText(f, std::string(fieldInfo(f).name) + " text");
    // Dates are set as day numbers in text form: 72680 prints as 12/25/1999, and 72687, seven days
    // later, as 1/01/2000.
    r.setText(Field::COPYDATE, "72680");
    r.setText(Field::LENDDATE, "72687");
    // Decimals are held in hundredths, so 1234 prints as $12.34. The amount must not be zero, or
    // the value report would leave the entry out.
    r.setDecimal(Field::VALUE, 1234);
    r.setDecimal(Field::BUYPRICE, 99);
}

// Uses one report to check the positions, fonts and colours of the two-line layout, from the
// header through a single detail band to the footer. One entry is enough, and it keeps each value
// unique on the page.
TEST_F(ShortReportsTest, TwoLineLayoutStandsWhereItsTableSays)
{
    addEntries({[](EntryRecord &r) { fillAll(r, "Accounts Plus"); }});
    ASSERT_EQ(run(member("JUSTCUSTOM1REPORT")), 1);
    ASSERT_EQ(made.size(), 1u);
    const Page &page = made[0].page;

    const PageText *heading = page.findText(QStringLiteral("Vantrel sorted by -"));
    ASSERT_NE(heading, nullptr);
    expectRect(heading->rect, QRectF(2052, 913, 2771, 292), "heading");
    EXPECT_EQ(heading->font, arial(14, true, true, kMaroon));
    EXPECT_EQ(heading->font.face, QStringLiteral("Arial"));
    EXPECT_EQ(heading->font.color, QColor(128, 0, 0));

    std::vector<const PageText *> custom1;
    // The matches stay in item order, and the checks below rely on it: index 0 is the caption in
    // the heading, index 1 the one over the column.
    for (const PageText *t : page.texts())
        if (t->text == QStringLiteral("Custom1"))
            custom1.push_back(t);
    ASSERT_EQ(custom1.size(), 2u); // the title caption and the column caption
    expectRect(custom1[0]->rect, QRectF(4854, 913, 1094, 323), "title caption");
    EXPECT_EQ(custom1[1]->rect.topLeft(), QPointF(1063, 1475)); // own size
    EXPECT_EQ(custom1[1]->font, arial(9, true));
    EXPECT_EQ(custom1[1]->background, kLightYellow);

    const PageBox *box = nullptr;
    for (const PageItem &item : page.items)
        if (const auto *b = std::get_if<PageBox>(&item))
            box = b;
    ASSERT_NE(box, nullptr);
    expectRect(box->rect, QRectF(1021, 1413, 5979, 521), "caption box");
    EXPECT_EQ(box->fill, QColor(255, 255, 128));
    EXPECT_EQ(box->border, QColor(Qt::black));

    const PageText *category = page.findText(QStringLiteral("Category"));
    ASSERT_NE(category, nullptr);
    expectRect(category->rect, QRectF(4344, 1465, 854, 208), "second caption");
    const PageText *supplierCaption = page.findText(QStringLiteral("Supplier"));
    ASSERT_NE(supplierCaption, nullptr);
    expectRect(supplierCaption->rect, QRectF(4354, 1704, 844, 198), "line 2 caption");

    // The detail band at the top of the detail area.
    const PageLine *separator = nullptr;
    // The loop keeps the last line it meets. With a single entry that is the separator of the
    // first detail band, 10 below the top of the detail area at 2000.
    for (const PageItem &item : page.items)
        if (const auto *l = std::get_if<PageLine>(&item))
            separator = l;
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->line, QLineF(1010, 2010, 6989, 2010));
    EXPECT_EQ(separator->width, 3);
    const PageText *value = page.findText(QStringLiteral("CUSTOM1 text"));
    ASSERT_NE(value, nullptr);
    expectRect(value->rect, QRectF(1063, 2052, 2719, 198), "line 1 left");
    EXPECT_TRUE(value->font.bold());
    const PageText *categoryValue = page.findText(QStringLiteral("CATEGORY text"));
    ASSERT_NE(categoryValue, nullptr);
    expectRect(categoryValue->rect, QRectF(4344, 2052, 2333, 198), "line 1 right");
    EXPECT_FALSE(categoryValue->font.bold());
    const PageText *title = page.findText(QStringLiteral("Accounts Plus"));
    ASSERT_NE(title, nullptr);
    expectRect(title->rect, QRectF(1063, 2281, 3146, 208), "line 2 left");
    const PageText *supplier = page.findText(QStringLiteral("ARTIST text"));
    ASSERT_NE(supplier, nullptr);
    expectRect(supplier->rect, QRectF(4344, 2281, 2688, 208), "line 2 right");

    // The footer.
    const PageText *pageLabel = page.findText(QStringLiteral("Page #"));
    ASSERT_NE(pageLabel, nullptr);
    EXPECT_EQ(pageLabel->rect.topLeft(), QPointF(6177, 10026));
    EXPECT_EQ(pageLabel->font, arial(8));
    const PageText *number = page.findText(QStringLiteral("1"));
    ASSERT_NE(number, nullptr);
    expectRect(number->rect, QRectF(6552, 10015, 375, 208), "page number");
    EXPECT_EQ(number->justify, Justify::Right);
    EXPECT_EQ(number->font, arial(9));
}

// Runs each report on a new collection of three entries: one filled, one with the report's own
// field blank, one deleted. Only the first may be printed.
TEST_F(ShortReportsTest, EachListsTheLiveEntriesWithItsFieldOnceUnderItsCaption)
{
    struct Expected {
        const char *procedure;
        Field field;
        // Number of the caption slot that names the field, counted from 1.
        int slot;
        const char *shown; // the field as printed
    };
    const std::vector<Expected> all = {
        {"JUSTTITLEREPORT", Field::TITLE, 1, "Listed"},
        {"JUSTARTISTREPORT", Field::ARTIST, 3, "ARTIST text"},
        {"JUSTCATEGORYREPORT", Field::CATEGORY, 2, "CATEGORY text"},
        {"JUSTRATINGREPORT", Field::LENGTH, 7, "LENGTH text"},
        {"JUSTLOCATIONREPORT", Field::LOCATION, 4, "LOCATION text"},
        {"JUSTDATEREPORT", Field::COPYDATE, 10, "12/25/1999"},
        {"JUSTMEDIAREPORT", Field::MEDIA, 5, "MEDIA text"},
        {"JUSTLABELREPORT", Field::LABEL, 9, "LABEL text"},
        {"JUSTCUSTOM1REPORT", Field::CUSTOM1, 17, "CUSTOM1 text"},
        {"JUSTCUSTOM2REPORT", Field::CUSTOM2, 18, "CUSTOM2 text"},
        {"JUSTLENTTOREPORT", Field::LENTTO, 15, "LENTTO text"},
        {"JUSTLENDDATEREPORT", Field::LENDDATE, 16, " 1/01/2000"},
        {"JUSTVALUEREPORT", Field::VALUE, 8, "$12.34"},
    };
    // A short report added without a row in this table fails here, so none goes untested.
    ASSERT_EQ(shortReports().size(), all.size());
    for (const Expected &e : all) {
        SCOPED_TRACE(e.procedure);
        // Without a new collection on each turn, the entries of the reports before would be listed
        // too.
        freshCollection();
        const Field field = e.field;
        addEntries({
            [](EntryRecord &r) { fillAll(r, "Listed"); },
            [field](EntryRecord &r) {
                // For the title report the title is itself the field to be blank. Elsewhere the
                // entry keeps a title, so only the blank field can be the reason it is left out.
                fillAll(r, field == Field::TITLE ? "" : "Blank field");
                // A decimal counts as blank when it is zero, so it is set through setDecimal. Text
                // and date fields are emptied with an empty string.
                if (fieldInfo(field).type == FieldType::Decimal)
                    r.setDecimal(field, 0);
                else
                    r.setText(field, "");
            },
            [](EntryRecord &r) {
                fillAll(r, "Deleted");
                r.setByte(Field::DELETED, 1);
            },
        });
        ASSERT_EQ(run(member(e.procedure)), 1);
        ASSERT_EQ(made.size(), 1u);
        const Page &page = made[0].page;
        // One band for three entries: the blank and the deleted one are both left out.
        EXPECT_EQ(detailBands(page), 1);
        EXPECT_TRUE(detailTexts(page).contains(QString::fromLatin1(e.shown))) << detailTexts(page).join('|').toStdString();
        EXPECT_TRUE(detailTexts(page).contains(QStringLiteral("Listed")));
        // The heading names the report's field by its caption.
        int captionTexts = 0;
        // The comparison adds 0 or 1. Tops below 2000 limit the count to the page header, where
        // the caption stands once in the heading and once over its column.
        for (const PageText *t : page.texts())
            captionTexts += t->text == captions.caption(e.slot) && t->rect.top() < 2000;
        EXPECT_EQ(captionTexts, 2);
        // Captions and the heading come from the current caption slots.
        EXPECT_EQ(member(e.procedure).layout.pageHeader->controls[1].slot, e.slot);
    }
}

TEST_F(ShortReportsTest, ChangedCaptionShowsOnTheNextRun)
{
    addEntries({[](EntryRecord &r) { fillAll(r, "Accounts Plus"); }});
    // FIELD counts from 0 and caption slots from 1, so FIELD[2] is slot 3, the one
    // JUSTARTISTREPORT uses in the table above.
    captions.FIELD[2] = QStringLiteral("Vendor");
    ASSERT_EQ(run(member("JUSTARTISTREPORT")), 1);
    int vendor = 0;
    for (const PageText *t : made[0].page.texts())
        vendor += t->text == QStringLiteral("Vendor");
    // Once in the heading and once over the column. The old caption must be gone from both.
    EXPECT_EQ(vendor, 2);
    EXPECT_EQ(made[0].page.findText(QStringLiteral("Supplier")), nullptr);
}

// Categories are compared without regard to case. "accounting" and "Accounting" tie, so the titles
// decide and Beta comes before Zeta. A plain byte comparison would put the capital letter, and
// with it Zeta, first.
TEST_F(ShortReportsTest, CategoryReportListsByCategoryThenTitle)
{
    auto entry = [](const char *category, const char *title) {
        return [=](EntryRecord &r) {
            r.setText(Field::TITLE, title);
            r.setText(Field::CATEGORY, category);
        };
    };
    addEntries({entry("Games", "Alpha"), entry("Accounting", "Zeta"), entry("accounting", "Beta")});
    ASSERT_EQ(run(member("JUSTCATEGORYREPORT")), 1);
    // Both lines of a band start at 1063, so this range reads just the left column: category, then
    // title, for each entry.
    EXPECT_EQ(detailTexts(made[0].page, 1000, 1500),
              (QStringList{"accounting", "Beta", "Accounting", "Zeta", "Games", "Alpha"}));
}

TEST_F(ShortReportsTest, SixtyCharacterTitlePrintsItsFirst45InEveryReport)
{
    const std::string sixty = "Program for keeping the household accounts of the Miller fam";
    ASSERT_EQ(sixty.size(), 60u);
    // All the fields are filled, because a report leaves out an entry whose own field is blank.
    addEntries({[&](EntryRecord &r) { fillAll(r, sixty.c_str()); }});
    // The first 45 characters end right after "of", so the expected text has no blank at its end.
    const QString first45 = QString::fromStdString(sixty.substr(0, 45));
    for (const ReportMember &m : shortReports()) {
        ASSERT_EQ(run(m), 1) << m.procedure.toStdString();
        EXPECT_NE(made[0].page.findText(first45), nullptr) << m.procedure.toStdString();
    }
}

TEST_F(ShortReportsTest, ValueTotalsCountEveryEntryAndFollowTheLast)
{
    auto entry = [](const char *title, Hundredths value, Hundredths price) {
        return [=](EntryRecord &r) {
            r.setText(Field::TITLE, title);
            r.setDecimal(Field::VALUE, value);
            r.setDecimal(Field::BUYPRICE, price);
        };
    };
    // The values add up to 1000 + 250 + 25 = 1275, printed as $12.75, and the prices to 0 + 125000
    // + 5 = 125005, printed as $1,250.05.
    addEntries({entry("Ten", 1000, 0), entry("Two fifty", 250, 125000), entry("Quarter", 25, 5)});
    ASSERT_EQ(run(member("JUSTVALUEREPORT")), 1);
    ASSERT_EQ(made.size(), 1u);
    const Page &page = made[0].page;
    // Entries come in rising order of value, not in the order they were added.
    EXPECT_EQ(detailTexts(page, 1000, 2500),
              (QStringList{"$0.25", "Quarter", "$2.50", "Two fifty", "$10.00", "Ten"}));
    const PageText *label = page.findText(QStringLiteral("Total Value of Software:"));
    ASSERT_NE(label, nullptr);
    // The totals band right under the third detail band (469 high each).
    expectRect(label->rect, QRectF(3969, 2000 + 3 * 469 + 83, 1469, 208), "totals label");
    const PageText *sum = page.findText(QStringLiteral("$12.75"));
    ASSERT_NE(sum, nullptr);
    expectRect(sum->rect, QRectF(5552, 2000 + 3 * 469 + 94, 1083, 167), "value total");
    EXPECT_EQ(sum->justify, Justify::Right);
    EXPECT_TRUE(sum->font.bold());
    EXPECT_NE(page.findText(QStringLiteral("$1,250.05")), nullptr);
    // An amount of zero prints blank.
    EXPECT_EQ(detailTexts(page, 4000, 5500), (QStringList{"$0.05", "$1,250.00"}));
    // The value report's footer stands at 10000.
    EXPECT_EQ(page.findText(QStringLiteral("Page #"))->rect.top(), 10021);
}

TEST_F(ShortReportsTest, TotalsIncludePagesOutsideTheRange)
{
    std::vector<Fill> entries;
    // A band is 469 high, so 17 of them end at 2000 + 7973 = 9973, just above the footer at 10000.
    // The other 3 entries go to the second page.
    for (int i = 0; i < 20; ++i) // 17 two-line entries a page
        entries.push_back([i](EntryRecord &r) {
            // `i` is captured by value, since the entries are filled only after the loop has
            // ended.
            r.setText(Field::TITLE, "Entry " + std::to_string(i));
            r.setDecimal(Field::VALUE, 100);
        });
    addEntries(entries);
    // Asks for page 2 alone. Page 1 is still made, as the totals need its entries, but it is not
    // kept.
    ASSERT_EQ(run(member("JUSTVALUEREPORT"), 2, 2), 1);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_FALSE(made[0].kept);
    EXPECT_EQ(detailBands(made[0].page), 17);
    // 20 entries of $1.00 each. Adding up the requested page alone would give $3.00.
    EXPECT_NE(made[1].page.findText(QStringLiteral("$20.00")), nullptr);
    EXPECT_EQ(keptCount, 1);
}

TEST_F(ShortReportsTest, NoValueAnywhereRunsToNothing)
{
    addEntries({[](EntryRecord &r) { r.setText(Field::TITLE, "Free"); }});
    // The only entry has no value, so nothing is listed. The run then returns 2 instead of 1 and
    // makes no page, not even an empty one.
    EXPECT_EQ(run(member("JUSTVALUEREPORT")), 2);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(keptCount, 0);
}

TEST_F(ShortReportsTest, MenuItemsReachTheirReports)
{
    // This menu item is spelled LENT and its procedure LEND, so removing the question mark is not
    // enough to get from one to the other.
    EXPECT_EQ(shortReportOfMenuItem(QStringLiteral("?JUSTLENTDATEREPORT"))->procedure,
              QStringLiteral("JUSTLENDDATEREPORT"));
    EXPECT_EQ(shortReportOfMenuItem(QStringLiteral("?JUSTVALUEREPORT"))->procedure, QStringLiteral("JUSTVALUEREPORT"));
    // A menu item that belongs to no short report gives null, and so does a procedure name without
    // its leading question mark.
    EXPECT_EQ(shortReportOfMenuItem(QStringLiteral("?TITLEREPORT")), nullptr);
    EXPECT_EQ(shortReportOfMenuItem(QStringLiteral("JUSTVALUEREPORT")), nullptr);
}

} // namespace
