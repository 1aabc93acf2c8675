/*
 * Runs the preview's two dialogs on the layouts of PreviewLayout, each with its numbers bound to
 * spin boxes and a procedure that posts the close when a button is pressed. JUMPTOPAGE edits a
 * copy and hands it back only after OK, while SELECTDISPLAY binds the caller's own variables.
 */
#include "reports/gui/PreviewDialogs.h"

#include "platform/gui/Window.h"
#include "reports/gui/PreviewLayout.h"
#include "reports/gui/ReportWindowNames.h"
#include "reports/gui/StatusMessages.h"

#include <QSpinBox>

namespace vantrel::reports::gui::preview {

namespace {

using namespace vantrel::gui;

// The focus in a spin box with its value selected: typing replaces it.
void focusAndSelect(Window &window, const char *box)
{
    window.focus(box);
    if (auto *spin = window.controlAs<QSpinBox>(box))
        spin->selectAll();
}

} // namespace

int JUMPTOPAGE(int currentPage, int totalPages, QWidget *parent)
{
    using namespace jumptopage;
    Window window(jumpToPageLayout(totalPages), parent);
    std::int32_t page = currentPage;
    window.bind(JumpPage, bindNumber(page));
    showStatusMessages(window, {JumpPage, OkButton, CancelButton});
    // Only OK sets this, so leaving in another way returns currentPage even when the number in the
    // box was changed. With page 3 shown and 8 entered, OK gives 8 and Cancel gives 3.
    bool jumped = false;
    window.setProcedure([&](const Event &event) {
        if (event.kind != EventKind::Accepted)
            return;
        if (event.control == OkButton) {
            jumped = true;
            window.post(EventKind::CloseWindow);
        } else if (event.control == CancelButton) {
            window.post(EventKind::CloseWindow);
        }
    });
    window.display();
    window.open(); // centred on the preview
    focusAndSelect(window, JumpPage);
    window.run();
    return jumped ? page : currentPage;
}

void SELECTDISPLAY(std::int32_t &pagesAcross, std::int32_t &pagesDown, QWidget *parent)
{
    using namespace selectdisplay;
    Window window(selectDisplayLayout(), parent);
    window.bind(PagesAcross, bindNumber(pagesAcross));
    window.bind(PagesDown, bindNumber(pagesDown));
    window.setProcedure([&](const Event &event) {
        // There is nothing to copy back here, as the boxes are bound to the caller's numbers.
        if (event.kind == EventKind::Accepted && event.control == Ok) {
            window.post(EventKind::CloseWindow);
        }
    });
    window.display();
    window.open();
    focusAndSelect(window, PagesAcross);
    window.run();
}

} // namespace vantrel::reports::gui::preview
