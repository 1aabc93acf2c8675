/*
 * Builds the start-label dialog, runs it and turns its fields into a StartChoice. Remembered
 * settings fill local variables, which are bound to the controls and read again after the event
 * loop. The number box and the miniature sheet mirror each other through signals. Only OK sets the
 * chosen flag, and only then are the values clamped, written back to the settings file and
 * returned.
 */
#include "labels/gui/StartLabel.h"

#include "data/services/FieldCaptions.h"
#include "labels/LabelSettings.h"
#include "labels/gui/CellGridView.h"
#include "labels/gui/StartLabelControls.h"
#include "platform/gui/Window.h"

#include <QLineEdit>
#include <QShortcut>
#include <QSpinBox>

namespace vantrel::labels::gui {

namespace {

using namespace vantrel::gui;

// The cell count is both the upper limit of the number box and the figure shown beside it, as in
// "of 30 on a sheet of address labels". The sunken panel only reserves the place that
// askStartLabel covers with the grid.
WindowSpec startLayout(const LabelLayout &layout, int cells)
{
    WindowSpec windowLayout;
    windowLayout.label = QStringLiteral("STARTLABEL");
    windowLayout.caption = QStringLiteral("Start at Label");
    windowLayout.width = 262;
    windowLayout.height = 200;
    windowLayout.icon = QStringLiteral("dareveda.ico");
    const QString kind = layout.stock.kind;
    windowLayout.controls = {
        Control::text({}, 10, 10, kAuto, kAuto, QStringLiteral("Start at label:")),
        Control::spin(startlabel::Start, 62, 8, 36, 12, 1, cells),
        Control::text(startlabel::Cells, 102, 10, kAuto, kAuto,
                      QStringLiteral("of %1 on a sheet of %2").arg(cells).arg(kind)),
        Control::panel(startlabel::CellGrid, 10, 26, 138, 164, Bevel::Sunken),
        Control::text({}, 156, 28, kAuto, kAuto, QStringLiteral("Grey labels are used already."))
            .withFont(font(QString(), 0, false, QColor(64, 64, 64))),
        Control::text({}, 156, 40, kAuto, kAuto, QStringLiteral("Click the label to start at."))
            .withFont(font(QString(), 0, false, QColor(64, 64, 64))),
        Control::checkBox(startlabel::Outlines, 156, 72, kAuto, kAuto,
                          QStringLiteral("Print cell &outlines")),
        Control::optionGroup(startlabel::Offset, 156, 88, 98, 64,
                             QStringLiteral("Printer offset (1/1000 in)"))
            .withBox(),
        Control::text({}, 164, 104, 34, 10, QStringLiteral("&Right:")),
        Control::spin(startlabel::OffsetX, 200, 102, 44, 12, -kMaxOffsetThou, kMaxOffsetThou),
        Control::text({}, 164, 122, 34, 10, QStringLiteral("&Down:")),
        Control::spin(startlabel::OffsetY, 200, 120, 44, 12, -kMaxOffsetThou, kMaxOffsetThou),
        Control::text({}, 164, 138, 86, 10, QStringLiteral("Moves printed pages only")),
        Control::button(startlabel::Ok, 156, 174, 46, 14, QStringLiteral("OK")).defaultButton(),
        Control::button(startlabel::Cancel, 208, 174, 46, 14, QStringLiteral("Cancel")),
    };
    return windowLayout;
}

} // namespace

std::optional<StartChoice> askStartLabel(const LabelLayout &layout, QWidget *parent)
{
    const QString ini = QString::fromLatin1(kSettingsFileName);
    // One placement gives both the cell count and the grid's rectangles, so the number box and the
    // grid agree on the last cell.
    const reports::CellPlacement placement(cellSheet(layout.stock));
    const int cells = placement.perSheet();
    std::int32_t START = rememberedStart(layout.procedure, cells, ini);
    // Outlines start off in every run; unlike the start and the offset, they are not remembered.
    std::uint8_t OUTLINES = 0;
    const QPoint offset = printerOffset(ini);
    std::int32_t OFFSETX = offset.x();
    std::int32_t OFFSETY = offset.y();

    // Declared after the variables bound to it, so it is destroyed before them.
    Window window(startLayout(layout, cells), parent);
    window.bind(startlabel::Start, bindNumber(START));
    window.bind(startlabel::Outlines, bindFlag(OUTLINES));
    window.bind(startlabel::OffsetX, bindNumber(OFFSETX));
    window.bind(startlabel::OffsetY, bindNumber(OFFSETY));

    // Owned by its Qt parent, first the window and after cover the panel's parent, so nothing
    // deletes it here.
    auto *grid = new CellGridView(placement, layout.stock.paper, &window);
    grid->setObjectName(startlabel::CellGridCells);
    grid->cover(window.control(startlabel::CellGrid));
    grid->setStart(START);
    auto *spin = window.controlAs<QSpinBox>(startlabel::Start);
    // The grid follows the number as it is typed or stepped, and the number the grid.
    QObject::connect(spin, &QSpinBox::valueChanged, grid, &CellGridView::setStart);
    // This does not loop: picked sets the spin box, its valueChanged calls setStart with the cell
    // the grid already has, and setStart returns without a signal.
    QObject::connect(grid, &CellGridView::picked, spin, &QSpinBox::setValue);

    // Escape anywhere in the dialog is Cancel.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(escape, &QShortcut::activated, &window,
                     [&window] { window.post(EventKind::CloseWindow); });

    bool chosen = false;
    window.setProcedure([&](const Event &event) {
        if (event.kind != EventKind::Accepted)
            return;
        if (event.control == startlabel::Ok) {
            // The number fields are updated before the window closes, since START, OFFSETX and
            // OFFSETY are read once the loop has ended.
            for (const char *control :
                 {startlabel::Start, startlabel::OffsetX, startlabel::OffsetY})
                window.update(control);
            chosen = true;
            window.post(EventKind::CloseWindow);
        } else if (event.control == startlabel::Cancel) {
            window.post(EventKind::CloseWindow);
        }
    });
    window.display();
    window.open();
    window.focus(startlabel::Start);
    // With the number selected, the first digit typed replaces it.
    if (auto *edit = spin ? spin->findChild<QLineEdit *>() : nullptr)
        edit->selectAll();
    window.run();
    // Leaving without OK ends here, ahead of the writes below, so a cancelled dialog changes no
    // remembered value.
    if (!chosen)
        return std::nullopt;

    StartChoice choice;
    // Clamped to the ranges the settings readers accept, so that what is saved reads back
    // unchanged: on a sheet of 30, 45 becomes 30, and an offset of 700 becomes 500, where a stored
    // 700 would read back as 0.
    choice.start = std::clamp<int>(START, 1, cells);
    choice.outlines = OUTLINES != 0;
    choice.offsetThou = QPoint(std::clamp<int>(OFFSETX, -kMaxOffsetThou, kMaxOffsetThou),
                               std::clamp<int>(OFFSETY, -kMaxOffsetThou, kMaxOffsetThou));
    // A settings file that cannot be written costs only the defaults of the next run.
    static_cast<void>(rememberStart(layout.procedure, choice.start, ini));
    static_cast<void>(setPrinterOffset(choice.offsetThou, ini));
    return choice;
}

} // namespace vantrel::labels::gui
