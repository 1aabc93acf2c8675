#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The entry record: one fixed 9354-byte layout shared by the collection file,
// the converters' buffers and the scratch buffer. Text is blank-padded
// Windows-1252, decimals are 8-byte packed decimal (15 digits, 2 after the
// point), longs are 32-bit, bytes 8-bit. Copying a record is one block copy.

namespace vantrel {

enum class FieldType : std::uint8_t { Text, Decimal, Long, Byte };

// Fields in stored order (CSV column order with the two groups split).
enum class Field : std::uint8_t {
    TITLE,
    LENDDATE,
    BUYPRICE,
    GIVENTO,
    DATEGIVEN,
    CATEGORY,
    ARTIST,
    LENTTO,
    LOCATION,
    LENGTH,
    MEDIA,
    VALUE,
    LABEL,
    COPYDATE,
    ENGINEER,
    CUSTOM1,
    PRODUCER,
    CUSTOM2,
    CONDITION,
    GRAPHICFILE,
    DELETED,
    CREATEDDATE,
    CREATEDTIME,
    CHANGEDDATE,
    CHANGEDTIME,
    ARTISTKEY,
    TITLEKEY,
    LISTBYSTARS,
    CONTENTS,
    RATING,
    SONGS,
};

inline constexpr int kFieldCount = 31;
inline constexpr std::size_t kRecordSize = 9354;

struct FieldInfo {
    Field field;
    const char *name;   // upper-case system name without prefix: "TITLE"
    const char *column; // SQLite column name: "title"
    FieldType type;
    std::size_t offset; // byte offset inside the record
    std::size_t width;  // bytes
};

// The field table, in stored order. fieldInfo(f).offset + width never exceeds kRecordSize.
const std::array<FieldInfo, kFieldCount> &fieldTable();
const FieldInfo &fieldInfo(Field f);
// Case-insensitive lookup by system name ("Title", "MOV:TITLE" and "title" all work).
const FieldInfo *findField(std::string_view name);
// Whether `name` as code or a user writes it names `systemName` (upper case, no prefix):
// a record prefix ("MOV:") is dropped and ASCII letters match in either case.
bool isSystemName(std::string_view name, std::string_view systemName);

// Money and other 15,2 decimals are carried as whole hundredths: exact, no floating point.
using Hundredths = std::int64_t;
inline constexpr Hundredths kDecimalMax = 999'999'999'999'999; // 15 digits

// Text without its trailing blanks, the padding of a fixed-width field.
std::string_view trimBlanks(std::string_view text);

// 8-byte packed decimal: 15 BCD digits then the sign nibble (0xC plus, 0xD minus).
void encodePacked(Hundredths value, std::uint8_t out[8]);
Hundredths decodePacked(const std::uint8_t in[8]);

class EntryRecord {
public:
    EntryRecord() { clear(); }

    // Blanks in every text field, zero in every number.
    void clear();

    // Text as stored: Windows-1252 bytes, blank-padded to the field's width.
    std::string_view raw(Field f) const;
    // Text without trailing blanks.
    std::string_view text(Field f) const;
    // Sets a text field from Windows-1252 bytes: cut to the width, blank-padded.
    void setText(Field f, std::string_view cp1252);
    bool isBlank(Field f) const;

    Hundredths decimal(Field f) const;
    void setDecimal(Field f, Hundredths value); // clamped to 15 digits

    std::int32_t longValue(Field f) const;
    void setLong(Field f, std::int32_t value);
    // Created and last changed at one moment: a standard date and time.
    void setMade(std::int32_t date, std::int32_t time);

    std::uint8_t byteValue(Field f) const;
    void setByte(Field f, std::uint8_t value);

    // Any numeric field as a 64-bit integer (decimals as hundredths).
    std::int64_t number(Field f) const;
    void setNumber(Field f, std::int64_t value);

    // The labelled fields under what they hold, as their default captions say it: the field
    // names come from an older layout and mislead (ARTIST holds the supplier, SONGS the
    // system requirements; docs/FIELDS.md lists them all). Text without trailing blanks.
    std::string_view supplier() const { return text(Field::ARTIST); }
    void setSupplier(std::string_view cp1252) { setText(Field::ARTIST, cp1252); }
    std::string_view serialNumber() const { return text(Field::MEDIA); }
    void setSerialNumber(std::string_view cp1252) { setText(Field::MEDIA, cp1252); }
    std::string_view revisionLevel() const { return text(Field::RATING); }
    void setRevisionLevel(std::string_view cp1252) { setText(Field::RATING, cp1252); }
    std::string_view support() const { return text(Field::LENGTH); }
    void setSupport(std::string_view cp1252) { setText(Field::LENGTH, cp1252); }
    std::string_view email() const { return text(Field::LABEL); }
    void setEmail(std::string_view cp1252) { setText(Field::LABEL, cp1252); }
    std::string_view media() const { return text(Field::ENGINEER); }
    void setMedia(std::string_view cp1252) { setText(Field::ENGINEER, cp1252); }
    std::string_view warranty() const { return text(Field::PRODUCER); }
    void setWarranty(std::string_view cp1252) { setText(Field::PRODUCER, cp1252); }
    std::string_view user() const { return text(Field::LENTTO); }
    void setUser(std::string_view cp1252) { setText(Field::LENTTO, cp1252); }
    // The two typed dates: a standard date as decimal digits ("72687").
    std::string_view installDate() const { return text(Field::COPYDATE); }
    void setInstallDate(std::string_view digits) { setText(Field::COPYDATE, digits); }
    std::string_view buyDate() const { return text(Field::LENDDATE); }
    void setBuyDate(std::string_view digits) { setText(Field::LENDDATE, digits); }
    // The two pages: notes, and the system requirements; lines end in CR LF.
    std::string_view notes() const { return text(Field::CONTENTS); }
    void setNotes(std::string_view cp1252) { setText(Field::CONTENTS, cp1252); }
    std::string_view systemRequirements() const { return text(Field::SONGS); }
    void setSystemRequirements(std::string_view cp1252) { setText(Field::SONGS, cp1252); }

    const std::uint8_t *data() const { return m_bytes.data(); }
    std::uint8_t *data() { return m_bytes.data(); }

    bool operator==(const EntryRecord &other) const { return m_bytes == other.m_bytes; }

private:
    std::array<std::uint8_t, kRecordSize> m_bytes;
};

static_assert(sizeof(EntryRecord) == kRecordSize);

// BUILDKEYS: rebuilds the two list strings, TITLEKEY (title + " (" + supplier + ")", cut
// to 50) and ARTISTKEY (supplier + " (" + title + ")", cut to 80; blank when the supplier
// is blank).
void buildKeys(EntryRecord &rec);

} // namespace vantrel
