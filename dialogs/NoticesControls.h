#pragma once

// Use names of the controls of the first-use notices (their objectName), written once so
// that the compiler checks every use of them.

namespace vantrel::notices {

inline constexpr char Ok[] = "?OK";

} // namespace vantrel::notices
