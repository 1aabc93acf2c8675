#pragma once

#include "data/record/EntryRecord.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// The 24 keys of a collection file, declared once. The record store builds its
// indexes and its key-ordered reads from this table.

namespace vantrel {

enum class KeyId : std::uint8_t {
    CREATEDKEY = 1,
    FIELD14KEY,
    FIELD16KEY,
    DELETEKEY,
    STARSKEY,
    GIVENTOKEY,
    DATEGIVENKEY,
    STARSKEYKEY,
    TITLEKEYKEY,
    ARTISTKEYKEY,
    LOCATIONKEY,
    MEDIAKEY,
    COPYDATEKEY,
    CATEGORYKEY,
    LENTTOKEY,
    CUSTOM2KEY,
    LENGTHKEY,
    PRODUCERKEY,
    ENGINEERKEY,
    LABELKEY,
    CUSTOM1KEY,
    CONDITIONKEY,
    RATINGKEY,
    VALUEKEY,
};

inline constexpr int kKeyCount = 24;
inline constexpr int kMaxKeyComponents = 3;

struct KeyInfo {
    KeyId id;
    const char *name;          // "TITLEKEYKEY" (shown as MOV:TITLEKEYKEY, IN:TITLEKEYKEY)
    int componentCount;        // 0 for a dynamic key
    Field components[kMaxKeyComponents];
    bool duplicates;           // dup
    bool noCase;               // nocase
    bool optional;             // opt: rows whose key fields are all blank or zero are left out
    bool dynamic;              // never built or read
};

const std::array<KeyInfo, kKeyCount> &keyTable();
const KeyInfo &keyInfo(KeyId id);
// Lookup by name, letters in any case, with or without a prefix ("MOV:LocationKey").
const KeyInfo *findKey(std::string_view name);

// The entry list's two strings (TITLEKEY, ARTISTKEY) of a live entry derived as a save
// derives them, each only where it is blank and the title is not: a file made by another
// program may leave them out, and a save would otherwise be the only thing to fill them.
// True when one was filled.
bool deriveBlankListKeys(EntryRecord &rec);

} // namespace vantrel
