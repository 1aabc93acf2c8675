#pragma once

#include "platform/gui/Layout.h"

#include <QString>

#include <optional>

// Entry pictures on the Binding texts of Window.h: text as it is, numbers
// (currency in hundredths, standard dates) as decimal digits, empty for zero.
// The formats themselves are the program's display pictures (data/record/DisplayFormats.h).

namespace vantrel::gui {

QString formatPicture(const Picture &picture, const QString &value);
// The value for what was typed; nothing when the picture refuses it.
std::optional<QString> parsePicture(const Picture &picture, const QString &typed);

} // namespace vantrel::gui
