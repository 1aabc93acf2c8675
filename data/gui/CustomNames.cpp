/*
 * Builds and runs the dialog for changing field captions. The layout places the slots in two
 * halves of nine rows, and each slot's control names are made from a prefix and its number.
 * Running the dialog uses the same names to bind the controls to the caller's captions, so layout
 * and bindings must cover the same slots. The buttons then act on those captions directly, with no
 * separate working copy.
 */
#include "data/gui/CustomNames.h"

#include "data/gui/CustomNamesControls.h"
#include "data/services/FieldCaptions.h"
#include "platform/gui/Window.h"

namespace vantrel {

namespace {

using gui::font;
using gui::kAuto;
using gui::Control::button;
using gui::Control::entry;
using gui::Control::text;

constexpr int kFirstRowY = 46;
constexpr int kRowStep = 16;

// Slots 1 to 9 stand in the left half and later ones in the right half, 172 units further on.
int halfX(int slot)
{
    return slot <= 9 ? 0 : 172;
}

int rowY(int slot)
{
    // Slots count from 1, so 1 is taken off before the remainder. Slot 9 gets 46 + 16 * 8 = 174,
    // and slot 10 starts again at 46 beside slot 1.
    return kFirstRowY + kRowStep * ((slot - 1) % 9);
}

QString entryName(int slot)
{
    return QLatin1String(customnames::FieldPrefix) + QString::number(slot);
}

QString defaultName(int slot)
{
    return QLatin1String(customnames::DefaultPrefix) + QString::number(slot);
}

} // namespace

gui::WindowSpec customNamesSpec()
{
    gui::WindowSpec layout;
    layout.label = QStringLiteral("P1$CUSTOMNAMES");
    layout.caption = QStringLiteral("Set Field Names");
    layout.width = 350;
    layout.height = 224;
    layout.font = font(QStringLiteral("MS Sans Serif"), 8);
    layout.icon = QStringLiteral("dareveda.ico");

    auto &c = layout.controls;
    c.push_back(text(customnames::Heading, 0, 8, 350, kAuto, QStringLiteral("Set Field Names"))
                    .aligned(gui::Align::Center)
                    .withFont(font(QStringLiteral("MS Sans Serif"), 14, true, gui::kNavy)));
    // The suffix gives the two halves' headings different names. The offsets 14 and 94 are the
    // ones the slots below use, which lines the headings up with their columns.
    for (int half : {0, 172}) {
        const QString suffix = half == 0 ? QStringLiteral("1") : QStringLiteral("2");
        c.push_back(text(QLatin1String(customnames::DefaultHeading) + suffix, half + 14, 32, kAuto,
                         kAuto, QStringLiteral("Default Name"))
                        .withFont(font(QString(), 0, true)));
        c.push_back(text(QLatin1String(customnames::CustomHeading) + suffix, half + 94, 32, kAuto,
                         kAuto, QStringLiteral("Custom Name"))
                        .withFont(font(QString(), 0, true)));
    }
    for (int slot = 1; slot <= kCaptionSlots; ++slot) {
        c.push_back(text(defaultName(slot), halfX(slot) + 14, rowY(slot) + 2, kAuto, kAuto,
                         defaultCaption(slot)));
        // The entry accepts as many characters as captionWidth() gives for the slot, the same
        // limit the binding uses later.
        c.push_back(entry(entryName(slot), halfX(slot) + 94, rowY(slot), 60, 12,
                          gui::Picture::text(captionWidth(slot))));
    }
    // The last slot row ends at 174 + 12 = 186, which leaves the buttons at 198 clear of it. More
    // rows would need both the buttons and the window height moved.
    c.push_back(button(customnames::CancelButton, 60, 198, 60, 16, QStringLiteral("Cancel")));
    c.push_back(
        button(customnames::ResetButton, 140, 198, 70, 16, QStringLiteral("Reset to Defaults")));
    c.push_back(
        button(customnames::OkButton, 230, 198, 60, 16, QStringLiteral("OK")).defaultButton());
    return layout;
}

void CUSTOMNAMES(FieldCaptions &names, QWidget *parent)
{
    gui::Window window(customNamesSpec(), parent);
    for (int slot = 1; slot <= kCaptionSlots; ++slot) {
        // Slots count from 1 but the caption arrays from 0, hence slot - 1. The bindings refer to
        // names itself, so it must outlive the window.
        window.bind(entryName(slot), gui::bindText(names.FIELD[slot - 1], captionWidth(slot)));
        window.bind(defaultName(slot),
                    gui::bindReadOnly([&names, slot] { return names.DEF[slot - 1]; }));
    }
    window.setProcedure([&](const gui::Event &event) {
        if (event.kind == gui::EventKind::OpenWindow || event.kind == gui::EventKind::GainFocus) {
            // Also done on regaining focus, so the controls show the current captions again.
            window.display();
            return;
        }
        if (event.kind != gui::EventKind::Accepted)
            return;
        if (event.control == customnames::ResetButton) {
            // All captions are replaced in memory only; the settings file changes when OK is
            // pressed. The display() call is needed to bring the restored values into the entries.
            names.FIELD = names.DEF;
            window.display();
        } else if (event.control == customnames::OkButton) {
            // Saved before the close is posted. The close itself is an event handled after this
            // procedure returns, and it ends run().
            names.save(QString::fromLatin1(kSettingsFileName));
            window.post(gui::EventKind::CloseWindow);
        } else if (event.control == customnames::CancelButton) {
            window.post(gui::EventKind::CloseWindow);
        }
    });
    window.run();
}

} // namespace vantrel
