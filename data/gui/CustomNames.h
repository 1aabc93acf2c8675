#pragma once

#include "platform/gui/Layout.h"

class QWidget;

// "Set Field Names": the user's captions for the eighteen labelled fields beside
// their defaults. What is typed is in effect as soon as an entry is left; OK also
// writes all eighteen to the settings file, Cancel only closes; "Reset to Defaults"
// puts every default back and stays open.

namespace vantrel {

struct FieldCaptions;

gui::WindowSpec customNamesSpec();

void CUSTOMNAMES(FieldCaptions &names, QWidget *parent = nullptr);

} // namespace vantrel
