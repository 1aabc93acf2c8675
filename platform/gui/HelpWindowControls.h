#pragma once

// Object names of the help window and its parts, written once so that the compiler checks
// every use of them.

namespace vantrel::gui::helpwindow {

inline constexpr char Window[] = "HelpWindow";
inline constexpr char Tabs[] = "helpTabs";
inline constexpr char Page[] = "helpPage";
inline constexpr char Contents[] = "helpContents";
inline constexpr char IndexFilter[] = "helpIndexFilter";
inline constexpr char Index[] = "helpIndex";
inline constexpr char SearchQuery[] = "helpSearchQuery";
inline constexpr char SearchResults[] = "helpSearchResults";

} // namespace vantrel::gui::helpwindow
