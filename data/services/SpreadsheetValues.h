#pragma once

#include "data/record/EntryRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

// Dates and amounts as spreadsheets write them. A sheet made in one country writes
// "1.234,50 €", one made in another "$1,234.50"; dates come as 2024-03-05, 3/5/2024 or
// 5.3.2024. Both are read here, into the forms the entry record holds.

namespace vantrel::sheet {

// Whether a date written with slashes has its month or its day first (3/5/2024).
enum class DateOrder : std::uint8_t { MonthFirst, DayFirst };

// An amount in hundredths: digits with a point or a comma before the decimals, thousands
// separated by the other of the two, a blank, a no-break blank or an apostrophe; a
// currency sign or code before or after ("$", "€", "£", "¥", "EUR", ...); a minus sign
// before or after, or the amount in parentheses. More than two decimals are rounded
// half away from zero. 0 for blank text; nothing when it is no amount or exceeds 15
// digits.
std::optional<Hundredths> parseAmount(const QString &text);

// A date as a standard day number: yyyy-mm-dd (a time after it is ignored), m/d/yyyy or
// d/m/yyyy as `order` says, d.m.yyyy; a two-digit year is 19xx from 70 on, else 20xx.
// 0 for blank text; nothing when it is no date of the calendar or lies before 1801.
std::optional<std::int32_t> parseDate(const QString &text, DateOrder order);

// What a slash date says about the order: it reads only one way when one of its first
// two numbers is above 12.
enum class DateHint : std::uint8_t { None, MonthFirst, DayFirst };
DateHint slashDateHint(const QString &text);

// A date field (the day's digits) as yyyy-mm-dd; blank for a blank field or day 0; a
// field that holds anything but a day number is given as it is.
QString isoDateOfField(std::string_view fieldText);

} // namespace vantrel::sheet
