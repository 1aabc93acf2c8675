#pragma once

#include "app/MainControls.h"
#include "data/record/EntryRecord.h"
#include "platform/gui/Layout.h"

#include <QString>

#include <array>
#include <vector>

// The main window's layout: menus, tool buttons, letter bar, list and entry form.

namespace vantrel {

// One field of the entry form: its caption slot, its place and its picture.
struct FormField {
    int slot;    // caption slot 1 .. 18: the caption ?FC<slot> beside it
    Field field; // bound to MOV:<field>, use name "?MOV:<FIELD>"
    int row;     // y of the entry
    bool right;  // right column
    int x;       // x of the entry
    int width;
    gui::Picture picture;
    bool combo; // drop-down combo over a list (category, supplier)
};

// The form in keyboard order: row by row, left before right.
const std::vector<FormField> &formFields();
QString fieldUseName(Field field);    // "?MOV:TITLE"
QString captionUseName(int slot);     // "?FC1"
int captionX(const FormField &field); // 203 left, 317 right

// The eight tool buttons, left to right.
struct ToolButton {
    const char *useName;
    const char *picture;
    const char *tip;
    const char *label;    // the fixed text under the button
    const char *labelUse; // its use name
    int labelX;
    int largeLabelX; // where the large-screen layout puts the text
    // The menu item whose command the button gives (one command, greyed together); nullptr
    // for a command of its own: Add and Duplicate stay offered in the menu while a copy is
    // pending, and Notes and System have no menu item.
    const char *command;
};
const std::array<ToolButton, 8> &toolButtons();

// Use names of the letter bar's buttons: "?A" ... "?Z", with K named "?KA".
QString letterUseName(int letter);

gui::WindowSpec mainWindowSpec();

} // namespace vantrel
