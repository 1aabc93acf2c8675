/*
 * Runs the listings over small collections and checks where each entry's band starts, how long
 * notes push the rest down or over to new pages, and which entries and characters print. A test
 * adds entries, calls run, which leaves that run's pages in made, and reads them back: bandTops
 * finds the bands by their separator lines, and detailLines gives the detail texts as one list in
 * reading order. Positions are the area's or band's start plus a field's offset. Heights of grown
 * bands are computed from the report font's metrics, because they depend on the font at hand.
 */
#include "reports/Listings.h"

#include "reports/Printouts.h"
#include "reports/ReportFonts.h"
#include "support/ReportFixture.h"

#include <QStringList>

using namespace vantrel;
using namespace vantrel::reports;

namespace {

using ListingsTest = ReportFixture;

const ReportMember &listing(const char *procedure)
{
    const ReportMember *found = findListing(QString::fromLatin1(procedure));
    EXPECT_NE(found, nullptr) << procedure;
    return *found;
}

// The separator lines that start the entries' bands, top to bottom.
std::vector<double> bandTops(const Page &page)
{
    // A separator is drawn 10 below the top of its band, so 10 is taken off: a line at 2010 means
    // a band at 2000. Every line item on the page is counted, so this works only where separators
    // are the only lines.
    std::vector<double> tops;
    for (const PageItem &item : page.items)
        if (const auto *line = std::get_if<PageLine>(&item))
            tops.push_back(line->line.y1() - 10);
    std::sort(tops.begin(), tops.end());
    return tops;
}

// Every text line of the detail area over the pages made, top to bottom, page by page.
template <typename Made> QStringList detailLines(const std::vector<Made> &pages, double top)
{
    QStringList lines;
    for (const Made &made : pages) {
        std::vector<const PageText *> texts;
        // Texts above the detail area belong to the header and those from 10000 on to the footer;
        // both repeat on each page and would break up the list.
        for (const PageText *t : made.page.texts())
            if (t->rect.top() >= top && t->rect.top() < 10000)
                texts.push_back(t);
        // A stable sort, so texts at the same height keep their order on the page.
        std::stable_sort(texts.begin(), texts.end(), [](const PageText *a, const PageText *b) {
            return a->rect.top() < b->rect.top();
        });
        // One text item can hold several lines, as notes do; splitting gives each its own place in
        // the list, and an empty line stays as an empty string.
        for (const PageText *t : texts)
            lines << t->text.split(QLatin1Char('\n'));
    }
    return lines;
}

// For 3 and "N" this gives N 1, N 2 and N 3 with a line break between them but none after the
// last, which would add an empty line.
std::string numberedLines(int count, const char *prefix)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += std::string(prefix) + " " + std::to_string(i) + (i < count ? "\r\n" : "");
    return text;
}

TEST_F(ListingsTest, EmptyNotesKeepTheDeclaredBandHeight)
{
    const struct {
        const char *procedure;
        // The distance from one band's top to the next: for TITLEREPORT the bands start at 2500
        // and 2500 + 1583 = 4083.
        double height;
        double areaTop;
    } all[] = {{"TITLEREVIEWREPORT", 521, 2000},
               {"TITLEREPORT", 1583, 2500},
               {"PRINTTITLELIST", 302, 2000}};
    for (const auto &l : all) {
        SCOPED_TRACE(l.procedure);
        // Without a new collection the entries of the passes would add up, and the second listing
        // would show four bands.
        freshCollection();
        addEntries({[](EntryRecord &r) { r.setText(Field::TITLE, "Alpha"); },
                    [](EntryRecord &r) { r.setText(Field::TITLE, "Beta"); }});
        ASSERT_EQ(run(listing(l.procedure)), 1);
        ASSERT_EQ(made.size(), 1u);
        const std::vector<double> tops = bandTops(made[0].page);
        ASSERT_EQ(tops.size(), 2u);
        EXPECT_NEAR(tops[0], l.areaTop, 0.01);
        EXPECT_NEAR(tops[1] - tops[0], l.height, 0.01);
        // PRINTTITLELIST is left out because this check is for the listings that print a notes
        // label.
        if (std::string(l.procedure) != "PRINTTITLELIST") {
            // The label stands, with no text lines under it.
            int labels = 0;
            for (const PageText *t : made[0].page.texts()) {
                labels += t->text == QStringLiteral("Notes:");
                // Empty notes must make no text item at all, not one with an empty text.
                EXPECT_FALSE(t->text.isEmpty());
            }
            EXPECT_EQ(labels, 2);
        }
    }
}

TEST_F(ListingsTest, FortyLinesOfNotesGrowTheBandAndMoveItToANewPage)
{
    std::vector<Fill> entries;
    // 8 x 521 = 4168, which leaves 3832. The long band needs more than that but less than a whole
    // area, so it moves to the next page undivided.
    for (int i = 0; i < 8; ++i) // 8 x 521 of the 8000: the room left is less than the long band
        entries.push_back(
            [i](EntryRecord &r) { r.setText(Field::TITLE, "Entry " + std::to_string(i)); });
    // The titles are chosen so that title order is the order they are added in: the eight entries,
    // then the long notes, then "Next".
    entries.push_back([](EntryRecord &r) {
        r.setText(Field::TITLE, "Long notes");
        r.setText(Field::CONTENTS, numberedLines(40, "Note"));
    });
    entries.push_back([](EntryRecord &r) { r.setText(Field::TITLE, "Next"); });
    addEntries(entries);
    ASSERT_EQ(run(listing("TITLEREVIEWREPORT")), 1);
    ASSERT_EQ(made.size(), 2u);
    const Page &second = made[1].page;
    const PageText *title = second.findText(QStringLiteral("Long notes"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->rect.top(), 2000 + 52, 0.01); // the whole band at the top of page 2
    const PageText *notes = nullptr;
    for (const PageText *t : second.texts())
        if (t->text.startsWith(QStringLiteral("Note 1\n")))
            notes = t;
    ASSERT_NE(notes, nullptr);
    // 39 breaks make 40 lines, all in one text, so the notes were not divided between the pages.
    EXPECT_EQ(notes->text.count(QLatin1Char('\n')), 39);
    EXPECT_NEAR(notes->rect.top(), 2000 + 427, 0.01);
    // The band grew by what the 40 lines need beyond the notes box's declared height.
    const QFontMetricsF &metrics = reportMetrics(arial(8, false, true));
    const std::vector<double> tops = bandTops(second);
    ASSERT_EQ(tops.size(), 2u);
    // 427 is where the notes start in the band. Forty lines take 39 line spacings and the height
    // of the last line, and the band ends right there.
    EXPECT_NEAR(tops[1] - tops[0], 427 + 39 * metrics.lineSpacing() + metrics.height(), 0.01);
    // The entry after it starts where the grown band ends, not at the declared height.
    EXPECT_EQ(second.findText(QStringLiteral("Next"))->rect.top(), tops[1] + 52);
    // Nothing of the moved band may be left behind on the first page.
    EXPECT_EQ(made[0].page.findText(QStringLiteral("Long notes")), nullptr);
}

TEST_F(ListingsTest, FourHundredLinesGoOnOverSeveralPagesEachLineOnce)
{
    // Alpha and Gamma stand before and after the long entry, to show that a band running over
    // pages disturbs neither neighbour.
    addEntries({[](EntryRecord &r) { r.setText(Field::TITLE, "Alpha"); },
                [](EntryRecord &r) {
                    r.setText(Field::TITLE, "Beta");
                    r.setText(Field::CONTENTS,
                              numberedLines(400, "N")); // 2,800 of the field's 3,000
                    r.setText(Field::SONGS, numberedLines(30, "Needs"));
                },
                [](EntryRecord &r) { r.setText(Field::TITLE, "Gamma"); }});
    const QFontMetricsF &metrics = reportMetrics(arial(8, false, true));
    for (const char *procedure : {"TITLEREPORT", "TITLEREVIEWREPORT"}) {
        SCOPED_TRACE(procedure);
        const ReportMember &member = listing(procedure);
        const QRectF area = member.layout.detailArea;
        ASSERT_EQ(run(member), 1);
        ASSERT_GE(made.size(), 7u); // 400 lines of 8 points are seven pages and more
        const QStringList lines = detailLines(made, area.top());
        QStringList notes;
        for (const QString &line : lines)
            if (line.startsWith(QStringLiteral("N ")))
                notes << line;
        ASSERT_EQ(notes.size(), 400);
        // Checked in order and by number, so a line lost, repeated or swapped where one page goes
        // over to the next is caught.
        for (int i = 0; i < 400; ++i)
            ASSERT_EQ(notes[i], QStringLiteral("N %1").arg(i + 1));
        const bool extras = std::string(procedure) == "TITLEREPORT";
        if (extras) {
            // The second growing box follows the first, below its label.
            const qsizetype last = lines.indexOf(QStringLiteral("N 400"));
            // The search starts at the last note, so that the same label in an earlier entry is
            // not taken for this one.
            EXPECT_EQ(lines.indexOf(QStringLiteral("Extras:"), last), last + 1);
            EXPECT_EQ(lines.indexOf(QStringLiteral("Needs 1")), last + 2);
            // The thirty lines begin two after the last note, so the thirtieth is at 2 + 29 = 31.
            EXPECT_EQ(lines.indexOf(QStringLiteral("Needs 30")), last + 31);
        }
        // The next entry follows the continued one.
        EXPECT_GT(lines.indexOf(QStringLiteral("Gamma")), lines.indexOf(QStringLiteral("N 400")));
        for (const MadePage &page : made) {
            // Every page has its header and footer; no line stands outside the detail area
            // or is cut in half at its end.
            EXPECT_NE(page.page.findText(QStringLiteral("Vantrel sorted by -")), nullptr);
            EXPECT_NE(page.page.findText(QStringLiteral("Page #")), nullptr);
            for (const PageText *t : page.page.texts()) {
                // Header and footer texts are passed over, as the bottom limit is only for the
                // detail area.
                if (t->rect.top() < area.top() || t->rect.top() >= 10000)
                    continue;
                // The end is worked out from the number of lines in the text, not from its box: n
                // lines take n - 1 spacings and the height of the last.
                const double bottom = t->rect.top() +
                                      t->text.count(QLatin1Char('\n')) * metrics.lineSpacing() +
                                      metrics.height();
                EXPECT_LE(bottom, area.bottom() + 0.01) << t->text.left(20).toStdString();
            }
        }
    }
}

TEST_F(ListingsTest, LongTitleIsCutTo100InTheListAndTo45InTheOthers)
{
    // Narrow letters, so that the boxes hold what the pictures leave.
    std::string title;
    // 120 letters, longer than both limits. Each tenth is an l, so letters dropped from the middle
    // would shift the pattern and the text would not match.
    for (int i = 0; i < 120; ++i)
        title += i % 10 == 9 ? 'l' : 'i';
    addEntries({[&title](EntryRecord &r) { r.setText(Field::TITLE, title); }});
    const QString whole = QString::fromStdString(title);
    for (const auto &[procedure, length] :
         {std::pair{"PRINTTITLELIST", 100}, std::pair{"TITLEREPORT", 45},
          std::pair{"TITLEREVIEWREPORT", 45}}) {
        SCOPED_TRACE(procedure);
        ASSERT_EQ(run(listing(procedure)), 1);
        // The pair of checks fixes the length: the first 100 or 45 letters print, and one letter
        // more is not found.
        EXPECT_NE(made.at(0).page.findText(whole.left(length)), nullptr);
        EXPECT_EQ(made.at(0).page.findText(whole.left(length + 1)), nullptr);
    }
}

TEST_F(ListingsTest, EveryLiveEntryIsListedInTitleOrderAlsoOneWithOnlyATitle)
{
    // Added before "Bare", so the listing has to sort to put it second.
    addEntries({[](EntryRecord &r) {
                    r.setText(Field::TITLE, "Writer");
                    r.setText(Field::ARTIST, "Acme");
                    r.setText(Field::CATEGORY, "Office");
                    r.setDecimal(Field::VALUE, 1250);
                    // A count of days: 72680 prints as 12/25/1999 in the all-fields test, so day 0
                    // falls in the year 1800. That is why 1800 is looked for below.
                    r.setText(Field::COPYDATE, "72680");
                    r.setText(Field::CONTENTS, "Bought in a sale");
                },
                [](EntryRecord &r) { r.setText(Field::TITLE, "Bare"); },
                [](EntryRecord &r) {
                    r.setText(Field::TITLE, "Gone");
                    r.setByte(Field::DELETED, 1);
                }});
    for (const ReportMember &member : listings()) {
        SCOPED_TRACE(member.procedure.toStdString());
        ASSERT_EQ(run(member), 1);
        ASSERT_EQ(made.size(), 1u);
        const QStringList lines = detailLines(made, member.layout.detailArea.top());
        // Index 0 means that nothing else prints above the first entry's title in the detail area.
        EXPECT_EQ(lines.indexOf(QStringLiteral("Bare")), 0);
        EXPECT_GT(lines.indexOf(QStringLiteral("Writer")), 0);
        EXPECT_FALSE(lines.contains(QStringLiteral("Gone")));
        // Two bands for two live entries: the deleted one leaves no empty band either.
        EXPECT_EQ(bandTops(made[0].page).size(), 2u);
        // The bare entry prints its title alone: no zero amount, no date of day 0.
        for (const QString &line : lines) {
            EXPECT_FALSE(line.contains(QStringLiteral("$0.00"))) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("1800"))) << line.toStdString();
        }
        // The listings are known by name to the command line.
        EXPECT_EQ(findPrintout(member.procedure), &member);
        EXPECT_EQ(printoutOfMenuItem(QLatin1Char('?') + member.procedure), &member);
    }
}

TEST_F(ListingsTest, NotesPrintTheirLinesAsTypedAndBlanksAtAWrapAddNoLine)
{
    const std::string pastTheEnd(300, ' '); // more blanks than the notes box holds on a line
    const struct {
        const char *what;
        std::string notes;
        // The lines expected on paper, top to bottom. An empty QString stands for a line that must
        // be kept though nothing is printed on it.
        QStringList lines;
    } cases[] = {
        {"blanks run past the line's end",
         "Short" + pastTheEnd + "\r\nNext",
         {QStringLiteral("Short"), QStringLiteral("Next")}},
        {"blanks past the end of the last line", "Last" + pastTheEnd, {QStringLiteral("Last")}},
        {"an indented line",
         "Plain\r\n    Indented\r\n  - item",
         {QStringLiteral("Plain"), QStringLiteral("    Indented"), QStringLiteral("  - item")}},
        {"empty lines between paragraphs, one of them all blanks",
         "One\r\n\r\nTwo\r\n" + pastTheEnd + "\r\nThree",
         {QStringLiteral("One"), QString(), QStringLiteral("Two"), QString(),
          QStringLiteral("Three")}},
    };
    // The blanks that do fit before the wrap may stay at the line's end; nobody sees them.
    auto withoutTrailingBlanks = [](QStringList lines) {
        // Works on its own copy of the list. Only the ends are trimmed, so the blanks before an
        // indented line still count.
        for (QString &line : lines)
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
        return lines;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        freshCollection();
        addEntries({[&c](EntryRecord &r) {
            r.setText(Field::TITLE, "Typed");
            r.setText(Field::CONTENTS, c.notes);
        }});
        for (const char *procedure : {"TITLEREPORT", "TITLEREVIEWREPORT"}) {
            SCOPED_TRACE(procedure);
            ASSERT_EQ(run(listing(procedure)), 1);
            const PageText *notes = nullptr;
            // Found by its left edge, 208 into the area, and its font, because the text itself is
            // what is being tested.
            for (const PageText *t : made.at(0).page.texts())
                if (t->rect.left() == 1000 + 208 && t->font == arial(8, false, true))
                    notes = t;
            ASSERT_NE(notes, nullptr);
            // Joined with a bar so that empty lines show in a failure message: the last case
            // should read One||Two||Three.
            EXPECT_EQ(withoutTrailingBlanks(notes->text.split(QLatin1Char('\n')))
                          .join(u'|')
                          .toStdString(),
                      c.lines.join(u'|').toStdString());
        }
    }
}

TEST_F(ListingsTest, AllFieldsReportPutsEachCaptionOverItsField)
{
    addEntries({[](EntryRecord &r) {
        r.setText(Field::TITLE, "Writer");
        r.setText(Field::ARTIST, "Acme");
        // The amount is in hundredths: 123456 prints as $1,234.56.
        r.setDecimal(Field::VALUE, 123456);
        r.setText(Field::LENGTH, "Rev 2");
        r.setText(Field::COPYDATE, "72680");
        r.setText(Field::CONTENTS, "One\r\nTwo\r\nThree");
        r.setText(Field::SONGS, "Disk");
    }});
    ASSERT_EQ(run(listing("TITLEREPORT")), 1);
    const Page &page = made.at(0).page;
    // Missing text is reported and an empty rectangle handed back, so the checks that follow still
    // run.
    auto at = [&page](const QString &text) {
        const PageText *t = page.findText(text);
        EXPECT_NE(t, nullptr) << text.toStdString();
        return t ? t->rect : QRectF();
    };
    const PageText *titleCaption = nullptr; // the column's, not the heading's
    for (const PageText *t : page.texts())
        if (t->text == QStringLiteral("Title") && t->background == kLightYellow)
            titleCaption = t;
    ASSERT_NE(titleCaption, nullptr);
    // The caption stands in the page's header and the title in the band, 73 below the area's top
    // at 2500; the two share the left edge 1063.
    EXPECT_EQ(titleCaption->rect.topLeft(), QPointF(1063, 1163));
    EXPECT_EQ(at(QStringLiteral("Writer")).topLeft(), QPointF(1063, 2573));
    EXPECT_EQ(at(QStringLiteral("Supplier")).left(), at(QStringLiteral("Acme")).left());
    // Amounts and the right column end at the same edge as their captions.
    EXPECT_EQ(at(QStringLiteral("Value")).right(), 1000 + 4823 + 1125);
    EXPECT_EQ(page.findText(QStringLiteral("Value"))->justify, Justify::Right);
    EXPECT_EQ(page.findText(QStringLiteral("$1,234.56"))->justify, Justify::Right);
    EXPECT_EQ(at(QStringLiteral("12/25/1999")).topLeft(), QPointF(1063, 3260));
    // Three lines of notes: "Extras:" and the system requirements move down by their growth.
    const QFontMetricsF &metrics = reportMetrics(arial(8, false, true));
    // Three lines take two spacings and one height. The declared box already gives 115 of that, so
    // only the rest moves what is below.
    const double growth = 2 * metrics.lineSpacing() + metrics.height() - 115;
    EXPECT_NEAR(at(QStringLiteral("One\nTwo\nThree")).top(), 2500 + 1135, 0.01);
    // The notes box starts at 1135 and is 115 high, so the label at 1250 comes right below it and
    // must move by the full growth.
    EXPECT_NEAR(at(QStringLiteral("Extras:")).top(), 2500 + 1250 + growth, 0.01);
    EXPECT_NEAR(at(QStringLiteral("Disk")).top(), 2500 + 1479 + growth, 0.01);
    EXPECT_EQ(page.findText(QStringLiteral("Disk"))->font, arial(8, false, true));
}

} // namespace
