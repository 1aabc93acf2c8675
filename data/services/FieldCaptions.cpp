/*
 * Maps caption slots to record fields and keeps their current captions, loading them from the
 * settings file and saving them back. The constructor fills DEF and copies it to FIELD; load()
 * then replaces FIELD, falling back on DEF slot by slot, so DEF has to be filled before it. Slots
 * count from 1 and the arrays from 0, hence the slot - 1 throughout.
 */
#include "data/services/FieldCaptions.h"

#include "data/record/DisplayFormats.h"
#include "platform/store/SettingsFile.h"

#include <algorithm>

namespace vantrel {

namespace {

struct Slot {
    const char *defaultCaption;
    Field field;
};

// The position is the slot number less one, and it also forms the settings section and key, so
// reordering entries would attach saved captions to other fields.
constexpr Slot kSlots[kCaptionSlots] = {
    {"Title", Field::TITLE},         {"Category", Field::CATEGORY},
    {"Supplier", Field::ARTIST},     {"Location", Field::LOCATION},
    {"Serial #", Field::MEDIA},      {"Rev Level", Field::RATING},
    {"Support", Field::LENGTH},      {"Value", Field::VALUE},
    {"Email", Field::LABEL},         {"Install Date", Field::COPYDATE},
    {"Media", Field::ENGINEER},      {"Warranty", Field::PRODUCER},
    {"Condition", Field::CONDITION}, {"Buy Price", Field::BUYPRICE},
    {"User", Field::LENTTO},         {"Buy Date", Field::LENDDATE},
    {"Custom1", Field::CUSTOM1},     {"Custom2", Field::CUSTOM2},
};

} // namespace

int captionWidth(int slot)
{
    return slot == 10 ? 15 : 9;
}

QString defaultCaption(int slot)
{
    return slot >= 1 && slot <= kCaptionSlots ? QString::fromLatin1(kSlots[slot - 1].defaultCaption)
                                              : QString();
}

Field fieldOfSlot(int slot)
{
    // Always gives a field: slot 0 is treated as 1 and slot 25 as 18, whereas defaultCaption gives
    // an empty string for both.
    return kSlots[std::clamp(slot, 1, kCaptionSlots) - 1].field;
}

QString captionSection(int slot)
{
    return QStringLiteral("field%1").arg(slot);
}

QString captionKey(int slot)
{
    return QStringLiteral("f%1").arg(slot);
}

FieldCaptions::FieldCaptions()
{
    setDefaults();
    FIELD = DEF;
}

void FieldCaptions::setDefaults()
{
    for (int slot = 1; slot <= kCaptionSlots; ++slot)
        DEF[slot - 1] = defaultCaption(slot);
}

void FieldCaptions::load(const QString &settingsFile)
{
    const SettingsFile settings(settingsFile);
    for (int slot = 1; slot <= kCaptionSlots; ++slot) {
        QString value =
            settings.value(captionSection(slot), captionKey(slot)).left(captionWidth(slot));
        // Tested after the cut, so a value whose first 9 characters are blank counts as missing.
        if (value.trimmed().isEmpty())
            value = DEF[slot - 1];
        FIELD[slot - 1] = value;
    }
}

bool FieldCaptions::save(const QString &settingsFile) const
{
    SettingsFile settings(settingsFile);
    // A caption the file cannot hold (a line break) fails the save instead of leaving the
    // file's old caption in its place.
    for (int slot = 1; slot <= kCaptionSlots; ++slot)
        if (!settings.setValue(captionSection(slot), captionKey(slot),
                               picture::trimBlanks(FIELD[slot - 1])))
            return false;
    // Reached only when all the captions were accepted.
    return settings.save();
}

QString FieldCaptions::caption(int slot) const
{
    return slot >= 1 && slot <= kCaptionSlots ? picture::trimBlanks(FIELD[slot - 1]) : QString();
}

} // namespace vantrel
