/*
 * Asks for a search text and a case flag in a modal window and hands both back as a FindRequest.
 * GETFINDSTRING builds the window from findSpec(), binds the entry and the check box to the
 * caller's FindState, runs the event loop and then reads the state through request(). The bindings
 * trim the text for the entry and pad it again for the state, so FINDSTRING keeps its fixed width
 * between calls.
 */
#include "dialogs/FindDialog.h"

#include "data/record/DisplayFormats.h"
#include "dialogs/FindDialogControls.h"
#include "platform/gui/Window.h"

#include <QLineEdit>

namespace vantrel {

namespace {

using namespace gui;

// Cuts before it pads, so the result has kFindStringWidth characters for any input: "abc" gains 27
// blanks, 35 characters lose the last 5, and an empty text becomes 30 blanks, which means no
// search.
QString padded(const QString &text)
{
    return text.left(kFindStringWidth).leftJustified(kFindStringWidth, QLatin1Char(' '));
}

WindowSpec findSpec()
{
    WindowSpec windowLayout;
    windowLayout.label = "P1$FIND";
    windowLayout.caption = "Find Matching Entries";
    windowLayout.width = 202;
    windowLayout.height = 72;
    windowLayout.font = font("MS Sans Serif", 8);
    windowLayout.icon = "dareveda.ico";
    windowLayout.controls = {
        Control::text({}, 7, 14, kAuto, kAuto, "&Find what:"),
        Control::entry(finddialog::FindString, 47, 12, 129, 12, Picture::text(kFindEntryLength)),
        Control::checkBox(finddialog::IgnoreCase, 47, 33, kAuto, kAuto, "&Ignore Upper/Lower Case"),
        Control::button(finddialog::Ok, 47, 51, 40, 14, "&OK").defaultButton(),
        Control::button(finddialog::Cancel, 119, 51, 40, 14, "&Cancel"),
    };
    return windowLayout;
}

} // namespace

FindRequest FindState::request() const
{
    return {picture::trimBlanks(FINDSTRING), IGNORECASE != 0};
}

FindRequest GETFINDSTRING(FindState &state, QWidget *parent)
{
    Window window(findSpec(), parent);
    Binding text;
    text.read = [&state] { return picture::trimBlanks(state.FINDSTRING); };
    text.write = [&state](const QString &typed) {
        state.FINDSTRING = padded(typed);
        return true;
    };
    text.capacity = kFindStringWidth;
    window.bind(finddialog::FindString, text);
    window.bind(finddialog::IgnoreCase, bindFlag(state.IGNORECASE));
    // Escape means Cancel here; the close box ends the dialog with the variables as they stand.
    for (const char *control :
         {finddialog::FindString, finddialog::IgnoreCase, finddialog::Ok, finddialog::Cancel})
        window.alertKey(control, Qt::Key_Escape);

    // The close that ends the dialog takes what the entry shows, as any command does:
    // a cancelled search is blanked again once the dialog has closed.
    bool cancelled = false;
    // The procedure below takes a copy of this, but the copy still refers to window, cancelled and
    // state, so all three must outlive window.run().
    auto cancel = [&window, &cancelled, &state] {
        cancelled = true;
        state.FINDSTRING = padded({});
        window.post(EventKind::CloseWindow);
    };
    window.setProcedure([&window, cancel](const Event &event) {
        window.setIcon(QStringLiteral("dareveda.ico"));
        if (event.kind == EventKind::AlertKey && event.key == Qt::Key_Escape)
            cancel();
        else if (event.kind == EventKind::Accepted && event.control == finddialog::Ok)
            window.post(EventKind::CloseWindow);
        else if (event.kind == EventKind::Accepted && event.control == finddialog::Cancel)
            cancel();
    });
    window.display();
    // Typing replaces the previous search rather than adding to it.
    if (auto *entry = window.controlAs<QLineEdit>(finddialog::FindString))
        entry->selectAll();
    window.open();
    window.focus(finddialog::FindString);
    window.run();
    // Only the text is blanked; IGNORECASE stays as its binding left it. request() then trims the
    // 30 blanks to an empty text, which the caller sees as isBlank().
    if (cancelled)
        state.FINDSTRING = padded({});
    return state.request();
}

} // namespace vantrel
