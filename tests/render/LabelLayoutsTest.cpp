/*
 * Prints the label layouts from small collections and checks how many sheets come out, which cell
 * each entry lands in and what text stands there. Most tests add entries, call print, which
 * refills made and keptCount, and then look texts up by content and turn their positions back into
 * cell numbers with cellAt. Expected positions are sums of sheet margin, cell step and the field's
 * offset in its cell, in thousandths of an inch, so letter paper is 8500 by 11000. kStocks states
 * what each sheet holds, and the tests that loop over it cover every layout. Pointers into made
 * last only until the next print.
 */
#include "labels/LabelLayouts.h"

#include "reports/Printouts.h"
#include "reports/ReportFonts.h"
#include "support/CollectionFiles.h"
#include "support/ReportFixture.h"

#include <QStringList>

using namespace vantrel;
using namespace vantrel::reports;
using vantrel::labels::LabelLayout;

namespace {

class LabelLayoutsTest : public ReportFixture {
protected:
    // Returns the run's response: the tests expect 1 when there were entries to print and 2 when
    // there were none. The range from..to decides which sheets are kept, not which are made, so
    // made lists the sheets outside it too, with kept false.
    int print(const char *procedure, CellOptions options = {}, int from = -1, int to = -1)
    {
        // Cleared before the lookup, so that an unknown name cannot leave the sheets of the run
        // before to be checked by mistake.
        made.clear();
        const ReportMember *member = labels::findLabelMember(QString::fromLatin1(procedure));
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        // The 0 returned below matches neither response the tests expect, so the caller fails as
        // well.
        EXPECT_NE(member, nullptr) << procedure;
        if (!member)
            return 0;
        StoredPages pages;
        StoredPagesSink sink(pages);
        const int outcome = runWithoutWindows(
                                session, *member, from, to, sink,
                                [this](const Page &page, bool kept) {
                                    made.push_back({page, kept});
                                },
                                options)
                                .response;
        // Read only after the run, since the sink fills pages while the sheets are made.
        keptCount = pages.count();
        return outcome;
    }

    // The pointers lead into made, so they must not be held over another print.
    std::vector<const Page *> keptPages() const
    {
        std::vector<const Page *> kept;
        for (const MadePage &m : made)
            if (m.kept)
                kept.push_back(&m.page);
        return kept;
    }
};

// Hands back the layout itself and not a copy: the stock test compares its address with what the
// menu lookup returns.
const LabelLayout &layoutOf(const char *procedure)
{
    const LabelLayout *layout = labels::findLabelLayout(QString::fromLatin1(procedure));
    EXPECT_NE(layout, nullptr) << procedure;
    return *layout;
}

// The cell of the sheet (from 0, in filling order) a point of the page lies in; -1 for none.
int cellAt(const LabelLayout &layout, QPointF point)
{
    // Cells come in filling order, so the index found is also the entry's place on the sheet.
    // QRectF::contains counts the edges as inside, so a point on an edge shared by two cells goes
    // to the one filled first.
    const std::vector<QRectF> cells = CellPlacement(labels::cellSheet(layout.stock)).sheetCells();
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i].contains(point))
            return static_cast<int>(i);
    return -1;
}

// Each text but the support one carries the title behind a prefix of its own, so a text found on a
// page tells both its entry and its field. With an empty title the title field alone is blank; the
// others still hold their prefix.
void fillAll(EntryRecord &r, const std::string &title)
{
    r.setText(Field::TITLE, title);
    r.setText(Field::ARTIST, "Supplier of " + title);
    r.setText(Field::MEDIA, "Serial of " + title);
    r.setText(Field::LOCATION, "Shelf of " + title);
    r.setText(Field::RATING, "Rev of " + title);
    r.setText(Field::LENTTO, "User of " + title);
    r.setText(Field::LENGTH, "Phone");
}

// Entries "Entry 0001" ... with every printed field filled.
std::vector<std::function<void(EntryRecord &)>> numbered(int count)
{
    std::vector<std::function<void(EntryRecord &)>> entries;
    // The title is captured by value, because the loop's variable is gone by the time the entries
    // are written.
    for (const std::string &title : vantrel::testing::numberedTitles("Entry ", count, 1, 4))
        entries.push_back([title](EntryRecord &r) { fillAll(r, title); });
    return entries;
}

// Must spell titles just as numbered does: 7 gives "Entry 0007". The leading zeros make title
// order the same as number order, which the cell checks rely on.
QString entryTitle(int i)
{
    return QStringLiteral("Entry %1").arg(i, 4, 10, QLatin1Char('0'));
}

// What one sheet should hold: across cells in a row times rows, so 3 by 10 makes 30 labels.
struct StockCase {
    const char *procedure;
    int across;
    int rows;
};

// The largest sheet here is 4 by 21, or 84 cells; the full-sheet test takes its number of entries
// from it, so a larger stock would need more entries there.
const StockCase kStocks[] = {
    {"AVERY5160", 3, 10},    {"BUSINESSCARDS5371", 2, 5},  {"DISKETTE51961", 3, 3},
    {"DISKETTE51962", 3, 3}, {"DISKETTE51963", 3, 3},      {"FILEFOLDER5066", 2, 15},
    {"NOTECARD5315", 1, 2},  {"RETURNADDRESS5167", 4, 21},
};

TEST(LabelStocks, EachSheetHoldsTheRowsThatLieWhollyOnTheLetterPaper)
{
    // A layout added without a row in kStocks fails here, which keeps the loops over the table
    // complete.
    ASSERT_EQ(labels::labelLayouts().size(), std::size(kStocks));
    for (const StockCase &c : kStocks) {
        const LabelLayout &layout = layoutOf(c.procedure);
        const CellPlacement placement(labels::cellSheet(layout.stock));
        EXPECT_EQ(placement.across(), c.across) << c.procedure;
        EXPECT_EQ(placement.rows(), c.rows) << c.procedure;
        // The stock as described agrees with where the engine puts the cells.
        EXPECT_EQ(layout.stock.across, c.across) << c.procedure;
        EXPECT_EQ(layout.stock.down, c.rows) << c.procedure;
        const std::vector<QRectF> cells = placement.sheetCells();
        // The last cell in filling order is also the lowest, so checking it alone covers the
        // sheet's height.
        EXPECT_LE(cells.back().bottom(), 11000) << c.procedure;
        EXPECT_LE(cells.back().left() + layout.stock.cell.width(), layout.stock.origin.x() + 8500)
            << c.procedure;
        // The printouts are named by their procedures, as the command line names them.
        EXPECT_NE(findPrintout(QString::fromLatin1(c.procedure)), nullptr) << c.procedure;
        // A menu item names a label layout by a question mark and the procedure.
        EXPECT_EQ(
            labels::labelLayoutOfMenuItem(QLatin1Char('?') + QString::fromLatin1(c.procedure)),
            &layout);
    }
    // Both halves are needed: the name without its question mark finds nothing, nor does a
    // question mark before a report that is not a label.
    EXPECT_EQ(labels::labelLayoutOfMenuItem(QStringLiteral("AVERY5160")), nullptr);
    EXPECT_EQ(labels::labelLayoutOfMenuItem(QStringLiteral("?JUSTTITLEREPORT")), nullptr);
}

TEST(CellPlacement, ACellLargerThanTheAreaStillGetsASheetOfItsOwn)
{
    // The arguments are the area, the cell's size and the step from cell to cell. A 2000 by 3000
    // cell does not fit the 1000 by 1000 area even once, yet a sheet must take one, or no entry
    // could be placed.
    const CellPlacement placement({QRectF(100, 100, 1000, 1000), QSizeF(2000, 3000), QSizeF(0, 0)});
    EXPECT_EQ(placement.perSheet(), 1);
    // Places and sheets both count from 0: with one cell a sheet, place 2 is on sheet 2, at the
    // area's corner and in its full size.
    EXPECT_EQ(placement.place(2).sheet, 2);
    EXPECT_EQ(placement.place(2).rect, QRectF(100, 100, 2000, 3000));
    // A pitch wider than the cell leaves a gap between cells, and fewer fit.
    const CellPlacement spaced({QRectF(0, 0, 1000, 1000), QSizeF(300, 500), QSizeF(400, 500)});
    EXPECT_EQ(spaced.across(), 2); // a third at 800 would end at 1100
    // The second cell starts one step along, at 400, and not at the first one's right edge, 300.
    EXPECT_EQ(spaced.place(1).rect.left(), 400);
}

TEST_F(LabelLayoutsTest, FourAddressLabelsFillTheFirstRowAndStartTheSecond)
{
    addEntries(numbered(4));
    ASSERT_EQ(print("AVERY5160"), 1);
    ASSERT_EQ(made.size(), 1u);
    const Page &page = made[0].page;
    const LabelLayout &avery = layoutOf("AVERY5160");
    // Three labels go in a row, 2802 apart from a margin of 150. The fourth returns to 150 and
    // goes down one row, from 500 to 1500.
    const double x[] = {150, 150 + 2802, 150 + 2 * 2802, 150};
    const double y[] = {500, 500, 500, 1500};
    for (int i = 0; i < 4; ++i) {
        const PageText *title = page.findText(entryTitle(i + 1));
        ASSERT_NE(title, nullptr) << i;
        EXPECT_EQ(title->rect, QRectF(x[i] + 73, y[i] + 135, 2573, 198)) << i;
        EXPECT_EQ(title->font, arial(9, true, true));
        EXPECT_EQ(cellAt(avery, title->rect.center()), i);
    }
    // The support field has no font of its own: it prints in the layouts' default, as much of
    // it as its tiny box holds.
    const PageText *support = nullptr;
    // Looked for by its place in the first cell, because the box may cut the text and "Phone"
    // might not be found whole.
    for (const PageText *t : page.texts())
        if (t->rect.topLeft() == QPointF(150 + 78, 500 + 29))
            support = t;
    ASSERT_NE(support, nullptr);
    // Needed beside the next check, since an empty text is a beginning of any text.
    EXPECT_FALSE(support->text.isEmpty());
    EXPECT_TRUE(QStringLiteral("Phone").startsWith(support->text));
    EXPECT_EQ(support->font, labels::defaultFieldFont());
    EXPECT_EQ(support->font, arial(8));
    EXPECT_EQ(support->rect.topLeft(), QPointF(150 + 78, 500 + 29));
}

TEST_F(LabelLayoutsTest, NoteCardsOnePerRowReturnAddressLabelsFour)
{
    addEntries(numbered(5));
    ASSERT_EQ(print("NOTECARD5315"), 1);
    ASSERT_EQ(made.size(), 3u); // two cards a sheet
    EXPECT_EQ(made[0].page.findText(entryTitle(1))->rect.topLeft(), QPointF(250 + 302, 250 + 302));
    EXPECT_EQ(made[0].page.findText(entryTitle(2))->rect.topLeft(),
              QPointF(250 + 302, 250 + 4250 + 302));
    // Entries 1 to 4 fill two sheets, so the fifth is alone on the third, back in the upper cell.
    EXPECT_EQ(made[2].page.findText(entryTitle(5))->rect.topLeft(), QPointF(250 + 302, 250 + 302));

    ASSERT_EQ(print("RETURNADDRESS5167"), 1);
    ASSERT_EQ(made.size(), 1u);
    // With four in a row, i % 4 is the column and i / 4 the row: the fifth label, i = 4, is in
    // column 0 of row 1, at 280 + 73 and 500 + 500 + 73.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(made[0].page.findText(entryTitle(i + 1))->rect.topLeft(),
                  QPointF(280 + (i % 4) * 2063 + 73, 500 + (i / 4) * 500 + 73))
            << i;
}

// A sheet's rows, then one entry more: that one alone starts the next sheet, and every text
// of every sheet stands inside a cell that lies on the paper.
TEST_F(LabelLayoutsTest, AFullSheetThenOneMoreStartsTheNextSheetOnEveryLayout)
{
    // 85 entries, one more than the largest sheet holds, so each layout gets at least two sheets
    // and made[1] exists.
    addEntries(numbered(21 * 4 + 1));
    for (const StockCase &c : kStocks) {
        const LabelLayout &layout = layoutOf(c.procedure);
        const int perSheet = c.across * c.rows;
        ASSERT_EQ(print(c.procedure), 1) << c.procedure;
        // Division rounded up: 30 a sheet gives (85 + 29) / 30 = 3, and 84 a sheet gives (85 + 83)
        // / 84 = 2.
        const int sheets = (21 * 4 + 1 + perSheet - 1) / perSheet;
        ASSERT_EQ(static_cast<int>(made.size()), sheets) << c.procedure;
        const PageText *next = made[1].page.findText(entryTitle(perSheet + 1));
        ASSERT_NE(next, nullptr) << c.procedure;
        // The entry after a full sheet must be in the first cell of the next one, and the check
        // below makes sure it was not squeezed onto the first sheet too.
        EXPECT_EQ(cellAt(layout, next->rect.center()), 0) << c.procedure;
        EXPECT_EQ(made[0].page.findText(entryTitle(perSheet + 1)), nullptr) << c.procedure;
        const PageText *last = made[0].page.findText(entryTitle(perSheet));
        ASSERT_NE(last, nullptr) << c.procedure;
        EXPECT_EQ(cellAt(layout, last->rect.center()), perSheet - 1) << c.procedure;
        int titles = 0;
        for (const MadePage &m : made)
            for (const PageText *t : m.page.texts()) {
                // The top left corner must lie in a cell; the right and bottom edges are held only
                // to the paper.
                EXPECT_GE(cellAt(layout, t->rect.topLeft()), 0)
                    << c.procedure << " " << t->text.toStdString();
                EXPECT_LE(t->rect.bottom(), 11000) << c.procedure;
                EXPECT_LE(t->rect.right(), 8500) << c.procedure;
                // Adds 1 for a title and 0 for another text, as fillAll puts a prefix before
                // "Entry " in the other fields.
                titles += t->text.startsWith(QStringLiteral("Entry "));
            }
        EXPECT_EQ(titles, 21 * 4 + 1) << c.procedure; // every entry got its cell
    }
}

TEST_F(LabelLayoutsTest, TheThirtyFirstAddressLabelStartsSheetTwo)
{
    addEntries(numbered(31));
    ASSERT_EQ(print("AVERY5160"), 1);
    ASSERT_EQ(made.size(), 2u);
    // Page numbers count from 1, while made counts from 0.
    EXPECT_EQ(made[1].page.number, 2);
    EXPECT_EQ(made[1].page.findText(entryTitle(31))->rect.topLeft(), QPointF(150 + 73, 500 + 135));
    // Label 30 fills the last cell, third column and tenth row: two steps across and nine down
    // from the first.
    EXPECT_EQ(made[0].page.findText(entryTitle(30))->rect.topLeft(),
              QPointF(150 + 2 * 2802 + 73, 500 + 9 * 1000 + 135));
}

TEST_F(LabelLayoutsTest, ASixtyCharacterTitlePrintsItsFirstFortyFiveOnEveryLayout)
{
    // Narrow letters, so that the cut is the picture's and not the box's edge; the 45th and the
    // 46th are told apart.
    const std::string title = std::string(44, 'i') + "l" + std::string(15, 'j');
    addEntries({[&title](EntryRecord &r) { r.setText(Field::TITLE, title); }});
    for (const StockCase &c : kStocks) {
        ASSERT_EQ(print(c.procedure), 1) << c.procedure;
        const PageText *printed =
            made.at(0).page.findText(QString::fromStdString(title.substr(0, 45)));
        ASSERT_NE(printed, nullptr) << c.procedure;
        EXPECT_TRUE(printed->font.bold() && printed->font.italic) << c.procedure;
    }
}

TEST_F(LabelLayoutsTest, ABlankTitleLeavesItsLineEmptyAndTheOtherFieldsPrint)
{
    addEntries({[](EntryRecord &r) { fillAll(r, ""); }});
    for (const StockCase &c : kStocks) {
        ASSERT_EQ(print(c.procedure), 1) << c.procedure;
        ASSERT_EQ(made.size(), 1u);
        const std::vector<const PageText *> texts = made[0].page.texts();
        // A blank field makes no text at all, not an empty one, so exactly one text is missing.
        EXPECT_EQ(texts.size(), layoutOf(c.procedure).fields.size() - 1) << c.procedure;
        // The title is the bold field, so with no bold text left the missing one must be the title
        // and not another.
        for (const PageText *t : texts)
            EXPECT_FALSE(t->font.bold()) << c.procedure << " " << t->text.toStdString();
    }
}

TEST_F(LabelLayoutsTest, EntriesMarkedDeletedNeverPrintAndTitlesComeInOrder)
{
    // Added out of order and in mixed case: by plain character codes "Zeta" would come before
    // "alpha", so the order must ignore case.
    addEntries({[](EntryRecord &r) { fillAll(r, "Zeta"); },
                [](EntryRecord &r) {
                    fillAll(r, "Gone");
                    r.setByte(Field::DELETED, 1);
                },
                [](EntryRecord &r) { fillAll(r, "alpha"); }});
    ASSERT_EQ(print("AVERY5160"), 1);
    const Page &page = made.at(0).page;
    EXPECT_EQ(page.findText(QStringLiteral("Gone")), nullptr);
    EXPECT_EQ(page.findText(QStringLiteral("Serial of Gone")), nullptr);
    ASSERT_NE(page.findText(QStringLiteral("alpha")), nullptr);
    // Comparing left edges is enough because both labels stand in the first row, where a later
    // cell is further right.
    EXPECT_LT(page.findText(QStringLiteral("alpha"))->rect.left(),
              page.findText(QStringLiteral("Zeta"))->rect.left());

    // Only deleted entries: nothing to print, no page.
    freshCollection();
    addEntries({[](EntryRecord &r) {
        fillAll(r, "Gone");
        r.setByte(Field::DELETED, 1);
    }});
    // With nothing to print the response is 2 and no page is made, which tells this case from a
    // run whose range merely keeps no sheet.
    EXPECT_EQ(print("AVERY5160"), 2);
    EXPECT_TRUE(made.empty());
}

TEST_F(LabelLayoutsTest, TheThreeDisketteLayoutsDifferOnlyInTheirSecondLine)
{
    addEntries({[](EntryRecord &r) { fillAll(r, "Disk"); }});
    // Gives the first page's texts from top to bottom as text@left,top, so one comparison covers
    // wording, place and order.
    auto lines = [this](const char *procedure) {
        EXPECT_EQ(print(procedure), 1);
        std::vector<const PageText *> texts = made.at(0).page.texts();
        std::stable_sort(texts.begin(), texts.end(), [](const PageText *a, const PageText *b) {
            return a->rect.top() < b->rect.top();
        });
        QStringList found;
        for (const PageText *t : texts)
            found << QStringLiteral("%1@%2,%3").arg(t->text).arg(t->rect.left()).arg(t->rect.top());
        return found;
    };
    // Shared by the three layouts, which print these lines at the same places; the line at 1635 is
    // the one that changes.
    const QString title = QStringLiteral("Disk@255,1396");
    const QString location = QStringLiteral("Shelf of Disk@255,2958");
    const QString serial = QStringLiteral("Serial of Disk@255,1875");
    EXPECT_EQ(lines("DISKETTE51961"),
              QStringList({title, QStringLiteral("Supplier of Disk@255,1635"), serial, location}));
    // This layout has three lines, not four: no serial line stands at 1875.
    EXPECT_EQ(lines("DISKETTE51962"),
              QStringList({title, QStringLiteral("Rev of Disk@255,1635"), location}));
    EXPECT_EQ(lines("DISKETTE51963"),
              QStringList({title, QStringLiteral("User of Disk@255,1635"), serial, location}));
    // The title's box is its text's own extent.
    const PageText *t = made.at(0).page.findText(QStringLiteral("Disk"));
    // made still holds the DISKETTE51963 run, the last one. The width is measured in the title's
    // own font, with 1 allowed for rounding.
    EXPECT_NEAR(t->rect.width(),
                reportMetrics(arial(9, true, true)).horizontalAdvance(QStringLiteral("Disk")), 1);
}

TEST_F(LabelLayoutsTest, FileFolderSupportIsRightJustifiedInItsBox)
{
    addEntries(numbered(2));
    ASSERT_EQ(print("FILEFOLDER5066"), 1);
    std::vector<const PageText *> supports;
    for (const PageText *t : made.at(0).page.texts())
        if (t->text == QLatin1String("Phone"))
            supports.push_back(t);
    ASSERT_EQ(supports.size(), 2u);
    EXPECT_EQ(supports[0]->justify, Justify::Right);
    // The rectangle is the field's whole box, 2083 wide, and not the text's extent; justify tells
    // where in it the text goes.
    EXPECT_EQ(supports[0]->rect, QRectF(750 + 781, 670 + 417, 2083, 188));
    EXPECT_EQ(supports[1]->rect.left(), 750 + 4000 + 781);
    EXPECT_EQ(made[0].page.findText(entryTitle(1))->justify, Justify::Left);
}

TEST_F(LabelLayoutsTest, StartingAtFiveLeavesTheFirstFourCellsEmpty)
{
    addEntries(numbered(27));
    // The first option is the starting cell, counted from 1. Four cells stay empty, so 26 of the
    // 27 entries fit on the first sheet and the last one needs a second.
    ASSERT_EQ(print("AVERY5160", {5, false}), 1);
    ASSERT_EQ(made.size(), 2u);
    const LabelLayout &avery = layoutOf("AVERY5160");
    // cellAt counts from 0, so index 4 is the fifth cell.
    for (const PageText *t : made[0].page.texts())
        EXPECT_GE(cellAt(avery, t->rect.topLeft()), 4) << t->text.toStdString();
    // Cell 5: row 2, column 2.
    EXPECT_EQ(made[0].page.findText(entryTitle(1))->rect.topLeft(),
              QPointF(150 + 2802 + 73, 1500 + 135));
    // Entry 26 is in cell 4 + 26 = 30, the last of the sheet.
    EXPECT_EQ(made[0].page.findText(entryTitle(26))->rect.topLeft(),
              QPointF(150 + 2 * 2802 + 73, 500 + 9 * 1000 + 135));
    // The next sheet is whole again.
    EXPECT_EQ(made[1].page.findText(entryTitle(27))->rect.topLeft(), QPointF(150 + 73, 500 + 135));

    // A start past the sheet's cells takes its last cell; below 1 its first.
    ASSERT_EQ(print("AVERY5160", {31, false}), 1);
    // A start of 31 is taken as 30, index 29, so the first sheet has room for one entry and the
    // second entry opens the next.
    EXPECT_EQ(cellAt(avery, made[0].page.findText(entryTitle(1))->rect.topLeft()), 29);
    EXPECT_EQ(made[1].page.findText(entryTitle(2))->rect.topLeft(), QPointF(150 + 73, 500 + 135));
    ASSERT_EQ(print("AVERY5160", {-3, false}), 1);
    EXPECT_EQ(cellAt(avery, made[0].page.findText(entryTitle(1))->rect.topLeft()), 0);
}

TEST_F(LabelLayoutsTest, OutlinesDrawEveryCellOfEachSheetOnlyWhenAsked)
{
    addEntries(numbered(11));
    auto outlines = [](const Page &page) {
        std::vector<QRectF> boxes;
        for (const PageItem &item : page.items)
            if (const auto *box = std::get_if<PageBox>(&item))
                boxes.push_back(box->rect);
        return boxes;
    };
    ASSERT_EQ(print("BUSINESSCARDS5371"), 1);
    for (const MadePage &m : made)
        EXPECT_TRUE(outlines(m.page).empty());
    // Starting at cell 3, 11 entries reach cell 13 of sheets of 10, so the second sheet holds
    // three labels and seven empty cells.
    ASSERT_EQ(print("BUSINESSCARDS5371", {3, true}), 1);
    ASSERT_EQ(made.size(), 2u);
    const std::vector<QRectF> cells =
        CellPlacement(labels::cellSheet(layoutOf("BUSINESSCARDS5371").stock)).sheetCells();
    // Compared with the full list of cells, so outlines must also be drawn round cells without an
    // entry, and in filling order.
    for (const MadePage &m : made)
        EXPECT_EQ(outlines(m.page), cells);
    EXPECT_EQ(cells[1], QRectF(750 + 3500, 500, 3500, 2000));
}

TEST_F(LabelLayoutsTest, SheetThreeOfFiveAloneIsSheetThree)
{
    // 143 entries: four full sheets of 30 and 23 on the fifth.
    addEntries(numbered(5 * 30 - 7));
    ASSERT_EQ(print("AVERY5160", {}, 3, 3), 1);
    // Sheets outside the range are still made, which keeps the numbering right: the third sheet
    // stays number 3 and holds entries 61 to 90.
    ASSERT_EQ(made.size(), 5u);
    ASSERT_EQ(keptCount, 1);
    const std::vector<const Page *> kept = keptPages();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->number, 3);
    EXPECT_NE(kept[0]->findText(entryTitle(61)), nullptr);
    EXPECT_NE(kept[0]->findText(entryTitle(90)), nullptr);
    EXPECT_EQ(kept[0]->findText(entryTitle(91)), nullptr);
    // Past the last sheet nothing is kept, and never a blank page.
    ASSERT_EQ(print("AVERY5160", {}, 5, 9), 1);
    // A range that runs past the end keeps what exists of it, here sheet 5 alone.
    ASSERT_EQ(keptPages().size(), 1u);
    EXPECT_NE(keptPages()[0]->findText(entryTitle(143)), nullptr);
    // The response is still 1 though no sheet is kept, because there were entries to print.
    ASSERT_EQ(print("AVERY5160", {}, 6, 9), 1);
    EXPECT_EQ(keptCount, 0);
}

} // namespace
