#pragma once

// Use names of the splash window's texts (their objectName), written once so that the
// compiler checks every use of them.

namespace vantrel::splash {

inline constexpr char NameStart[] = "?STRING4"; // "Van"
inline constexpr char NameEnd[] = "?STRING5";   // "trel"
inline constexpr char Version[] = "?STRING3";
inline constexpr char Copyright[] = "?STRING1";

} // namespace vantrel::splash
