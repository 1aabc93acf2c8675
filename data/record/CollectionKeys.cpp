/*
 * Holds the fixed table that describes the collection's keys, finds entries in it by id or by
 * name, and fills in blank list strings of a record. The table is constant and shared: lookups
 * hand out references or pointers into it, which nobody frees. deriveBlankListKeys() does not use
 * the table; it works on the record it is given.
 */
#include "data/record/CollectionKeys.h"

namespace vantrel {

namespace {

using F = Field;
// This is a real field, so a filler cannot be told from a true TITLE component by its value. Only
// componentCount says where the components end.
constexpr F kNone = F::TITLE; // filler for unused component slots

// Rows must stand in the order of KeyId, because keyInfo() finds them by position: TITLEKEYKEY has
// the value 9 and is read from index 8. A new key needs its row, its enum value and a higher
// kKeyCount together.
constexpr std::array<KeyInfo, kKeyCount> kKeys = {{
    {KeyId::CREATEDKEY, "CREATEDKEY", 3, {F::CREATEDDATE, F::CREATEDTIME, F::DELETED}, true, false, false, false},
    {KeyId::FIELD14KEY, "FIELD14KEY", 2, {F::BUYPRICE, F::TITLE, kNone}, true, true, true, false},
    {KeyId::FIELD16KEY, "FIELD16KEY", 2, {F::LENDDATE, F::TITLE, kNone}, true, true, true, false},
    {KeyId::DELETEKEY, "DELETEKEY", 1, {F::DELETED, kNone, kNone}, true, true, true, false},
    {KeyId::STARSKEY, "STARSKEY", 0, {kNone, kNone, kNone}, true, true, true, true},
    {KeyId::GIVENTOKEY, "GIVENTOKEY", 2, {F::GIVENTO, F::TITLE, kNone}, true, true, true, false},
    {KeyId::DATEGIVENKEY, "DATEGIVENKEY", 2, {F::DATEGIVEN, F::TITLE, kNone}, true, true, true, false},
    {KeyId::STARSKEYKEY, "STARSKEYKEY", 0, {kNone, kNone, kNone}, true, true, true, true},
    {KeyId::TITLEKEYKEY, "TITLEKEYKEY", 3, {F::TITLE, F::CATEGORY, F::ARTIST}, true, true, true, false},
    {KeyId::ARTISTKEYKEY, "ARTISTKEYKEY", 3, {F::ARTIST, F::TITLE, F::CATEGORY}, true, true, true, false},
    {KeyId::LOCATIONKEY, "LOCATIONKEY", 3, {F::LOCATION, F::TITLE, F::CATEGORY}, true, true, true, false},
    {KeyId::MEDIAKEY, "MEDIAKEY", 3, {F::MEDIA, F::TITLE, F::CATEGORY}, true, true, true, false},
    {KeyId::COPYDATEKEY, "COPYDATEKEY", 2, {F::COPYDATE, F::TITLE, kNone}, true, true, true, false},
    {KeyId::CATEGORYKEY, "CATEGORYKEY", 2, {F::CATEGORY, F::TITLE, kNone}, true, true, true, false},
    {KeyId::LENTTOKEY, "LENTTOKEY", 2, {F::LENTTO, F::TITLE, kNone}, true, true, true, false},
    {KeyId::CUSTOM2KEY, "CUSTOM2KEY", 2, {F::CUSTOM2, F::TITLE, kNone}, true, true, true, false},
    {KeyId::LENGTHKEY, "LENGTHKEY", 2, {F::LENGTH, F::TITLE, kNone}, true, true, true, false},
    {KeyId::PRODUCERKEY, "PRODUCERKEY", 2, {F::PRODUCER, F::TITLE, kNone}, true, true, true, false},
    {KeyId::ENGINEERKEY, "ENGINEERKEY", 2, {F::ENGINEER, F::TITLE, kNone}, true, true, true, false},
    {KeyId::LABELKEY, "LABELKEY", 2, {F::LABEL, F::TITLE, kNone}, true, true, true, false},
    {KeyId::CUSTOM1KEY, "CUSTOM1KEY", 2, {F::CUSTOM1, F::TITLE, kNone}, true, true, true, false},
    {KeyId::CONDITIONKEY, "CONDITIONKEY", 2, {F::CONDITION, F::TITLE, kNone}, true, true, true, false},
    {KeyId::RATINGKEY, "RATINGKEY", 3, {F::RATING, F::TITLE, F::ARTIST}, true, true, true, false},
    {KeyId::VALUEKEY, "VALUEKEY", 2, {F::VALUE, F::TITLE, kNone}, true, true, true, false},
}};

} // namespace

const std::array<KeyInfo, kKeyCount> &keyTable()
{
    return kKeys;
}

const KeyInfo &keyInfo(KeyId id)
{
    // KeyId starts at 1 and the array at 0. The id must be a declared one, as no range is checked
    // here.
    return kKeys[static_cast<std::size_t>(id) - 1];
}

const KeyInfo *findKey(std::string_view name)
{
    for (const KeyInfo &key : kKeys) {
        if (isSystemName(name, key.name))
            return &key;
    }
    return nullptr;
}

bool deriveBlankListKeys(EntryRecord &rec)
{
    // Only a live entry is listed; versions kept for undo stay as they were written.
    if (rec.isBlank(Field::TITLE) || rec.byteValue(Field::DELETED) != 0)
        return false;
    // The strings are built in a copy, so anything else buildKeys() changes stays out of the
    // caller's record.
    EntryRecord derived = rec;
    buildKeys(derived);
    bool filled = false;
    for (const Field f : {Field::TITLEKEY, Field::ARTISTKEY}) {
        // A string that comes out blank as well is not counted, so true means the record really
        // changed.
        if (rec.isBlank(f) && !derived.isBlank(f)) {
            rec.setText(f, std::string(derived.text(f)));
            filled = true;
        }
    }
    return filled;
}

} // namespace vantrel
