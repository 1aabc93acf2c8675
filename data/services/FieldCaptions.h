#pragma once

#include "data/record/EntryRecord.h"

#include <QString>

#include <array>

// The eighteen caption slots: what the user calls each labelled field. Their
// defaults are fixed; the current captions are read from the settings file at
// start-up and changed only by the "Set Field Names" dialog. The form, the menus
// and the reports all show the current caption of a slot, never a field name.

namespace vantrel {

inline constexpr int kCaptionSlots = 18;
inline constexpr const char *kSettingsFileName = "Vantrel.ini";

// Characters a slot's caption holds: 9, or 15 for slot 10.
int captionWidth(int slot);
// The fixed default caption of a slot (1 .. 18).
QString defaultCaption(int slot);
// The record field a slot labels.
Field fieldOfSlot(int slot);
// The settings section and key of a slot: "field3" and "f3".
QString captionSection(int slot);
QString captionKey(int slot);

struct FieldCaptions {
    // Indexed by slot - 1: DEF[0] is slot 1's default, FIELD[0] its current caption.
    std::array<QString, kCaptionSlots> DEF;
    std::array<QString, kCaptionSlots> FIELD;

    FieldCaptions();

    void setDefaults(); // DEF from the fixed defaults, FIELD unchanged
    // FIELD from the settings file, cut to each slot's width; a blank or missing
    // value gives the slot's default.
    void load(const QString &settingsFile = QString::fromLatin1(kSettingsFileName));
    // Writes all 18 current captions without trailing blanks; false when the file
    // could not be written (its old contents stay).
    bool save(const QString &settingsFile = QString::fromLatin1(kSettingsFileName)) const;

    // The current caption of a slot (1 .. 18) without trailing blanks.
    QString caption(int slot) const;
};

} // namespace vantrel
