#pragma once

// Use names of the controls of the CSV conversions' progress window (their objectName),
// written once so that the compiler checks every use of them.

namespace vantrel::csvconversion {

inline constexpr char ConvertPrompt[] = "?CONVERTPROMPT";
inline constexpr char RecordCount[] = "?RECORDCOUNT";

} // namespace vantrel::csvconversion
