#pragma once

#include "data/record/EntryRecord.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Display pictures: how record values are shown in the form and in reports,
// and how typed text is turned back into values. Amounts are whole hundredths
// throughout; nothing here uses floating point.
//
//   s<n>     text cut to its first n characters
//   d2, D2   standard date as month/day/four-digit year, the month padded with a
//            blank instead of a zero: "12/25/1999", " 1/05/2000"
//   D10B     standard date as yyyy/mm/dd: "2000/01/05"
//   N$14.2B  amount with a leading dollar sign, comma thousands separators and two
//            decimals, right-aligned in 14 places: "     $1,234.50"
// A zero date or amount shows as an empty string, and so does a day number that
// is no date.

namespace vantrel::picture {

// Text without its trailing blanks: the padding of a field, or of a fixed-width text
// a caller passes.
QString trimBlanks(const QString &text);

// s<n>: at most n characters, trailing blanks removed.
QString cutText(std::string_view cp1252, int n);
QString cutText(const QString &text, int n);

// d2 / D2.
QString formatMdy(std::int32_t day);
// D10B.
QString formatYmd(std::int32_t day);
// Reads year/month/day text back (four-digit year, "/" or "-" between the parts):
// 0 for blank text, nothing when it is not a date.
std::optional<std::int32_t> parseYmd(const QString &text);

// The date picture of the entry form: the d2 text without its padding ("1/05/2000").
QString formatEntryDate(std::int32_t day);
// What the user typed: month/day/four-digit year, or four-digit year/month/day (as in
// 2024-03-15), "/", "-" or "." between the parts, surrounding blanks ignored. 0 for blank
// text, nothing when it is not a date (day/month/year, "15.03.2024", is refused, not misread).
std::optional<std::int32_t> parseEntryDate(const QString &typed);

// N$14.2B. Longer amounts are shown in full rather than cut.
inline constexpr int kCurrencyWidth = 14;
QString formatCurrency(Hundredths value);
// The currency picture of the entry form: the N$14.2B text without its padding.
QString formatCurrencyEntry(Hundredths value);
// What the user typed: optional sign, optional "$", digits with or without commas between
// the thousands, a point and at most two decimals that are not zero. 0 for blank text;
// nothing when it is no amount ("12,50", "€19.99") or does not fit 15 digits.
std::optional<Hundredths> parseCurrency(const QString &typed);

// The plain number text used by filters and comma-delimited files: exactly two
// decimals, a minus sign when negative, no "$", no separators: "1234.50", "0.00", "-3.00".
std::string plainNumber(Hundredths value);

// The two typed date fields (LENDDATE, COPYDATE) hold the day number as decimal
// digits, left-aligned: "72687". A field that holds anything else gives day 0.
std::int32_t dayFromField(std::string_view fieldText);
// Digits of the day; empty (a blank field) for day 0 or less.
std::string fieldFromDay(std::int32_t day);
// The field as the entry form shows it.
QString displayDateField(std::string_view fieldText);
// Typed text to field text: digits of the day, empty for blank text, nothing when the
// text is not a date (the entry refuses it).
std::optional<std::string> dateFieldFromTyped(const QString &typed);

// A picture as report layouts write it, with or without the leading "@":
// "s45", "d2", "D2", "D10B", "N$14.2B".
enum class PictureKind : std::uint8_t { Text, DateMdy, DateYmd, Currency };
struct Picture {
    PictureKind kind = PictureKind::Text;
    int width = 0; // s<n>: n; the others: their display width
};
std::optional<Picture> parsePicture(std::string_view pictureText);

// A field of a record through a picture. Dates come from the digits of a text field
// or from a number field; amounts from a decimal field.
QString format(const Picture &picture, const EntryRecord &record, Field field);

} // namespace vantrel::picture
