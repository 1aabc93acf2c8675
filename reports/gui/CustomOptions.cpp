/*
 * Builds the options window from the field captions, binds its boxes to the caller's options and
 * runs it until it closes. The procedure set on the window steers it: a choice in the sort box
 * refills the range lists, Print runs the report and then closes, and Cancel marks the options as
 * cancelled. The list sources and the procedure refer to local variables of CUSTOMOPTIONS, so
 * those must live until window.run() returns.
 */
#include "reports/gui/CustomOptions.h"

#include "platform/gui/BuiltInPictures.h"
#include "platform/gui/Window.h"
#include "reports/gui/ReportWindowNames.h"

#include <QAbstractButton>

namespace vantrel::reports::gui {

namespace {

using namespace vantrel::gui;
using namespace customoptions;

// The two columns of check boxes: each box with the slot of the caption beside it.
struct Tick {
    const char *box;
    int slot;
};
// The slot picks the caption and has nothing to do with the place in the column: PrintStar1 stands
// second but takes the caption of slot 3. The order of the rows is the order down the window.
// Between them the two columns use slots 1 to 18 once each.
constexpr Tick kLeftColumn[] = {{PrintTitle, 1},    {PrintStar1, 3},    {PrintStar2, 4},
                                {PrintStar3, 5},    {PrintCategory, 2}, {PrintReview, 6},
                                {PrintRating, 15},  {PrintLocation, 9}, {PrintDirector, 13},
                                {PrintProducer, 12}};
constexpr Tick kRightColumn[] = {{PrintLength, 7},     {PrintValue, 8},    {PrintDate, 10},
                                 {PrintCondition, 11}, {PrintCustom1, 17}, {PrintCustom2, 18},
                                 {PrintField14, 14},   {PrintField16, 16}};

// Serves list rows straight from a vector that belongs to the caller. Only a reference is kept, so
// the vector must outlive this object, and rows added to it later are seen without setting the
// source again.
class TextRows : public ListSource {
public:
    explicit TextRows(const std::vector<QString> &rows) : m_rows(rows) {}
    std::int64_t rowCount() const override { return static_cast<std::int64_t>(m_rows.size()); }
    QString rowText(std::int64_t row) const override
    {
        // The row is not checked here: it must lie between 0 and rowCount() - 1.
        return m_rows[static_cast<std::size_t>(row)];
    }

private:
    const std::vector<QString> &m_rows;
};

// The box of a print flag of the options (printFlagRows): its use name is the flag's name.
QString boxOf(const char *flag)
{
    return QLatin1Char('?') + QLatin1String(flag);
}

// Needs only the captions; the values are bound later by use name. The static texts have an empty
// use name, as nothing refers to them afterwards.
WindowSpec customOptionsLayout(const FieldCaptions &captions)
{
    WindowSpec layout;
    layout.label = QStringLiteral("CUSTOMOPTIONS");
    layout.caption = QStringLiteral("Set Custom Report Options");
    layout.width = 320;
    layout.height = 215;
    layout.font = font(QStringLiteral("MS Sans Serif"), 8);
    const FontSpec bold = font(QStringLiteral("MS Sans Serif"), 8, true);
    const FontSpec heading = font(QStringLiteral("MS Sans Serif"), 8, true, kNavy);
    layout.controls = {
        Control::text({}, 80, 5, kAuto, kAuto, QStringLiteral("Select Options for Printing"))
            .withFont(font(QStringLiteral("MS Sans Serif"), 14, true, kNavy)),
        Control::text({}, 15, 33, kAuto, kAuto, QStringLiteral("Select Fields to print:"))
            .withFont(heading),
    };
    // Each box without a text of its own, its caption beside it: the caption names the box.
    auto column = [&](const auto &ticks, int boxX) {
        // Rows are 15 apart from 50 on. The ten boxes on the left reach 185 and the eight on the
        // right reach 155, which leaves 170 and 185 in the right column for the Notes and System
        // boxes placed below. One more row on the right would land on Notes.
        int y = 50;
        for (const Tick &tick : ticks) {
            const QString caption = captions.caption(tick.slot);
            layout.controls.push_back(
                Control::checkBox(tick.box, boxX, y, 12, 10, QString()).named(caption));
            // The box is 12 wide, so 17 leaves a gap of 5 before its caption. A caption in the
            // left column starts at 32 and has 48 units before the boxes of the right column at
            // 80.
            layout.controls.push_back(
                Control::text({}, boxX + 17, y + 1, kAuto, kAuto, caption).withFont(bold));
            y += 15;
        }
        return y;
    };
    column(kLeftColumn, 15);
    column(kRightColumn, 80);
    FontSpec boldItalic = bold;
    boldItalic.makeItalic();
    layout.controls.push_back(
        Control::checkBox(PrintBigReview, 80, 170, 60, 10, QStringLiteral("Notes"))
            .withFont(boldItalic));
    layout.controls.push_back(
        Control::checkBox(PrintCast, 80, 185, 60, 10, QStringLiteral("System"))
            .withFont(boldItalic));
    layout.controls.push_back(
        Control::text({}, 170, 33, kAuto, kAuto, QStringLiteral("Sort By:")).withFont(bold));
    layout.controls.push_back(Control::combo(SortKey, 170, 45, 130, 12, Picture::text(40)).rows(8));
    layout.controls.push_back(
        Control::text({}, 170, 70, kAuto, kAuto, QStringLiteral("Select printing Range"))
            .withFont(heading));
    layout.controls.push_back(
        Control::text({}, 170, 88, kAuto, kAuto, QStringLiteral("Print from:")).withFont(bold));
    layout.controls.push_back(
        Control::combo(RangeLow, 170, 100, 130, 12, Picture::text(80)).rows(8));
    layout.controls.push_back(
        Control::text({}, 170, 118, kAuto, kAuto, QStringLiteral("To:")).withFont(bold));
    layout.controls.push_back(
        Control::combo(RangeHigh, 170, 130, 130, 12, Picture::text(80)).rows(8));
    layout.controls.push_back(
        Control::button(Print, 180, 165, 40, 15, QStringLiteral("Print")).defaultButton());
    layout.controls.push_back(Control::button(Cancel, 250, 165, 40, 15, QStringLiteral("Cancel")));
    return layout;
}

} // namespace

void CUSTOMOPTIONS(ReportSession &session, CustomReportOptions &options,
                   const std::vector<QString> &sortFields, QWidget *parent,
                   const ReportOutput &output)
{
    Window window(customOptionsLayout(session.captions), parent);
    // Cleared on entry, so that a 1 left by an earlier cancelled use is not taken for a cancel of
    // this one.
    options.CANCELPRINT = 0;
    options.RANGELOW.clear();
    options.RANGEHIGH.clear();
    // Row i of printFlagRows() goes with options.flags[i], so both must keep the same order, and
    // flags needs an entry for each row.
    for (std::size_t i = 0; i < printFlagRows().size(); ++i)
        window.bind(boxOf(printFlagRows()[i].flag), bindFlag(options.flags[i]));
    window.bind(SortKey, bindText(options.CUSTOMKEY, 40));
    window.bind(RangeLow, bindText(options.RANGELOW, 100));
    window.bind(RangeHigh, bindText(options.RANGEHIGH, 100));

    TextRows sortRows(sortFields);
    std::vector<QString> CUSTOMQUEUE;
    // Both range boxes draw on this one queue, so they offer the same values. It is empty until
    // rebuildRangeList fills it.
    TextRows rangeRows(CUSTOMQUEUE);
    window.setListSource(SortKey, &sortRows);
    window.setListSource(RangeLow, &rangeRows);
    window.setListSource(RangeHigh, &rangeRows);

    // The values of the field now in the sort box, read from the collection as saved.
    QString listedFor;
    // Tells the first build from a repeat. A sort text that names no field gives an empty key,
    // which would otherwise match the initial listedFor and look like an unchanged field.
    bool listed = false;
    // Refills the range lists for the field named in the sort box. The box is brought into
    // CUSTOMKEY first, since the lookup reads it from there. The slot number serves as the key to
    // compare, and text that matches no field leaves the lists empty.
    auto rebuildRangeList = [&] {
        window.update(SortKey);
        const reports::SortFieldRow *row = sortFieldOf(options.CUSTOMKEY, session.captions);
        const QString key = row ? QString::number(row->slot) : QString();
        if (listed && key == listedFor)
            return; // the same field: the list stands
        CUSTOMQUEUE.clear();
        if (row)
            CUSTOMQUEUE = rangeList(session.KESTRUM.path(), *row);
        listedFor = key;
        listed = true;
        window.refreshList(RangeLow);
        window.refreshList(RangeHigh);
    };

    bool printed = false;
    window.setProcedure([&](const Event &event) {
        // One choice may be reported by more than one of these events. All of them can lead to the
        // rebuild, because it returns early while the field is the same and so reads the
        // collection once.
        if (event.control == SortKey &&
            (event.kind == EventKind::Selected || event.kind == EventKind::NewSelection ||
             event.kind == EventKind::Accepted)) {
            rebuildRangeList();
            return;
        }
        if (event.kind == EventKind::Accepted && event.control == Print) {
            // customReport works from options, so the sort key and both ends of the range are
            // brought in from their boxes before it is called.
            for (const char *box : {SortKey, RangeLow, RangeHigh})
                window.update(box);
            // Set before the close is posted; otherwise the CloseWindow branch below would count a
            // printed report as cancelled.
            printed = true;
            const ReportMember member = customReport(options, session.captions);
            // The window stays open as the parent of the report's own windows, and its close is
            // posted only once runReport has returned.
            runReport(session, member, &window, output);
            window.post(EventKind::CloseWindow);
            return;
        }
        if (event.kind == EventKind::Accepted && event.control == Cancel) {
            options.CANCELPRINT = 1;
            window.post(EventKind::CloseWindow);
            return;
        }
        // Closed by Escape or the window's frame: as Cancel, nothing was printed.
        if (event.kind == EventKind::CloseWindow && !printed)
            options.CANCELPRINT = 1;
    });
    // Each button shows its picture beside its text.
    for (const auto &[button, picture] :
         {std::pair{Print, "print.ico"}, std::pair{Cancel, "cancel.ico"}})
        if (auto *push = window.controlAs<QAbstractButton>(button))
            push->setIcon(pictureIcon(picture));
    // The sort fields stay the same while the window runs, so one refresh is enough. The range
    // lists are refreshed by rebuildRangeList, which waits for an event of the sort box.
    window.refreshList(SortKey);
    window.display();
    window.open();
    window.setIcon(QStringLiteral("dareveda.ico"));
    window.run();
}

} // namespace vantrel::reports::gui
