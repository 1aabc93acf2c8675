#pragma once

#include "data/record/EntryRecord.h"
#include "platform/gui/Window.h"

// Controls bound to a field of a record buffer (MOV:TITLE, MOV:VALUE, ...). Text
// fields read and write Windows-1252 text, refusing what the field cannot hold;
// decimals are whole hundredths, longs and bytes whole numbers.

namespace vantrel::gui {

Binding bindField(EntryRecord &record, Field field);

} // namespace vantrel::gui
