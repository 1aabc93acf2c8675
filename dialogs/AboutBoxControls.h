#pragma once

// Use names of the About box's controls (their objectName), written once so that the
// compiler checks every use of them.

namespace vantrel::aboutbox {

inline constexpr char Version[] = "?STRING12";
inline constexpr char WrittenBy[] = "?STRING14";
inline constexpr char Link[] = "?LINK"; // opens the maker's web site
inline constexpr char Ok[] = "?OK";

} // namespace vantrel::aboutbox
