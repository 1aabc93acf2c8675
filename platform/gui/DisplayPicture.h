#pragma once

#include "platform/gui/Layout.h"

#include <QString>

#include <optional>

// Display pictures: how a variable's value is shown and what typing it takes.
// Values are passed as the Binding texts of Window.h: text as it is, numbers
// (currency in hundredths, standard dates) as decimal digits, empty for zero.

namespace vantrel::gui {

QString formatPicture(const Picture &picture, const QString &value);
// The value for what was typed; nothing when the picture refuses it.
std::optional<QString> parsePicture(const Picture &picture, const QString &typed);

// "$1,234.56" for 123456 hundredths; empty for zero.
QString formatCurrency(qint64 hundredths);
// Month/day/four-digit year of a standard date (day 4 is 1 January 1801); empty for 0.
QString formatStandardDate(qint64 day);

} // namespace vantrel::gui
