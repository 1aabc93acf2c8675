/*
 * Edits one long text of an entry in a modal window. Both public functions pass a label, a
 * caption, a field and a control name to runTextPage, which builds the window, binds its controls
 * to the entry and runs it. What is typed goes into the caller's record through the binding, with
 * no copy kept to go back to.
 */
#include "dialogs/NotesPages.h"

#include "data/record/EntryRecord.h"
#include "dialogs/NotesPagesControls.h"
#include "platform/gui/RecordBinding.h"
#include "platform/gui/Window.h"

namespace vantrel {

namespace {

using namespace gui;

void runTextPage(EntryRecord &MOV, QWidget *parent, const QString &label, const QString &caption,
                 Field field, const QString &boxName)
{
    WindowSpec windowLayout;
    windowLayout.label = label;
    windowLayout.caption = caption;
    windowLayout.width = 230;
    windowLayout.height = 147;
    windowLayout.font = font("MS Sans Serif", 8);
    windowLayout.icon = "dareveda.ico";
    // The box's limit comes from the field's own width, so one function serves texts of different
    // lengths.
    const int length = static_cast<int>(fieldInfo(field).width);
    windowLayout.controls = {
        Control::text(notespages::TitleKey, 10, 5, kAuto, kAuto, {})
            .shows(Picture::text(80))
            .withFont(font("MS Sans Serif", 10, true, kNavy)),
        Control::panel({}, 5, 20, 220, 105, Bevel::Raised),
        Control::textBox(boxName, 10, 25, 210, 95, length).withFont(font("MS Sans Serif", 8, true)),
        Control::button(notespages::Ok, 100, 129, kAuto, kAuto, "OK"),
    };

    Window window(windowLayout, parent);
    window.bind(notespages::TitleKey, bindField(MOV, Field::TITLEKEY));
    window.bind(boxName, bindField(MOV, field));
    // boxName is held by reference, which works because run() returns before the caller's string
    // goes away.
    window.setProcedure([&window, &boxName](const Event &event) {
        window.setIcon(QStringLiteral("dareveda.ico"));
        if (event.kind == EventKind::Accepted && event.control == notespages::Ok)
            window.post(EventKind::CloseWindow);
        // Closed from the close box: what was typed is kept too, as OK keeps it.
        if (event.kind == EventKind::CloseWindow)
            window.update(boxName);
    });
    window.display();
    window.open();
    window.focus(boxName);
    window.run();
    // Commits the box once more after the loop, so that MOV holds the last typed text before the
    // caller saves it, whichever event ended the window.
    window.update(boxName);
}

} // namespace

void COMMENTWINDOW(EntryRecord &MOV, QWidget *parent)
{
    runTextPage(MOV, parent, QStringLiteral("P1$COMMENT"), QStringLiteral("Vantrel Notes Page"),
                Field::CONTENTS, notespages::Contents);
}

void SONGSWINDOW(EntryRecord &MOV, QWidget *parent)
{
    runTextPage(MOV, parent, QStringLiteral("P1$SONGS"),
                QStringLiteral("Vantrel System Requirements Page"), Field::SONGS,
                notespages::Songs);
}

} // namespace vantrel
