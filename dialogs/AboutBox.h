#pragma once

#include "platform/services/WebLinks.h"

class QWidget;

// The About box: product name and version, the maker's logo and a button that
// opens the maker's web site (it may be pressed any number of times).

namespace vantrel {

// The maker's web site as the About box shows it, and the address it opens, unless the
// settings file names another (platform/services/WebLinks.h).
inline constexpr const char *kMakerSiteText = "www.brimwell.example";
inline constexpr const char *kMakerSiteUrl = kDefaultMakerPage;
inline constexpr const char *kCopyright = "Copyright \u00a9 2024 Brimwell Software";

void ABOUTKESTRUM(QWidget *parent = nullptr);

} // namespace vantrel
